// Gravity, and the new pieces that fill the board from the top.
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/level/hex_grid.h"

namespace tobrin::puzzle {

using namespace FiberHelper;
namespace {

// Lets pieces fall into empty cells and fills the columns from the top, first as a calculation and
// then as one animation. DropPieces repeats its passes until one changes nothing; in a pass
// SlidePiecesInColumn moves pieces by one cell and SpawnNewPiece fills the highest one. The cells
// change at once, while the pieces only collect stops in travelRoute, stamped with dropIteration,
// which RunDropAnimations plays afterwards. PerformDropPieceRoutine therefore has to clear the old
// routes and reset dropIteration before the first pass.
bool HoldsUntrappedDropPiece(const Ref<Hex>& cell) {
  return cell && !cell->Trapped() && cell->HasPieceOfType(PieceType::DropPiece);
}

// Needs a piece in the first cell and room in the second. Setting checkForDrops asks DropPieces
// for another pass, since the cell left behind may let a further piece fall.
void MovePiece(const Ref<Hex>& from, const Ref<Hex>& to, int dropIteration, bool& checkForDrops) {
  from->piece->AddTravel(dropIteration, to->LocalPosition(), false);
  to->piece = from->piece;
  from->MarkAsEmpty();
  checkForDrops = true;
}

}  // namespace

Routine GameBoard::PerformDropPieceRoutine(bool withDropWithoutSides) {
  dropIteration = 0;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->piece) continue;
    cell->piece->travelRoute.clear();
    cell->piece->hasBeenDropped = false;
  }
  // In this first round only drop pieces may slip sideways; the others fall straight down. The
  // second round goes on counting dropIteration from where the first stopped, so its stops come
  // later in the routes.
  if (withDropWithoutSides) DropPieces(false);
  DropPieces(true);
  co_yield RunDropAnimations();
}

void GameBoard::DropPieces(bool allowSideDrop) {
  for (bool checkForDrops = true; checkForDrops;) {
    checkForDrops = false;
    std::vector<Ref<Piece>> newNormalPieces;
    for (int x = 0; x < kNumX; ++x) {
      const bool canCollectJar = CanCollectJar(x);
      const Ref<Hex> lastCell = SlidePiecesInColumn(x, allowSideDrop, checkForDrops);
      const Ref<Piece> piece = SpawnNewPiece(lastCell, canCollectJar, checkForDrops);
      if (piece && piece->Type == PieceType::Normal) newNormalPieces.push_back(piece);
    }
    // Only normal pieces spawned in this pass are offered for conversion, so a piece that already
    // lay on the board never turns into a bomb here.
    ConvertNormalPiecesToPieceType(newNormalPieces, PieceType::TimeBomb, level->maxBombsOnBoard,
                                   level->bombSpawnProbabilityPct, level->spawnTimeBombs);
    ++dropIteration;
  }
}

// Returns the highest cell of the column that is not disabled, or null when there is none.
// SpawnNewPiece takes it as the place where a new piece enters.
Ref<Hex> GameBoard::SlidePiecesInColumn(int x, bool allowSideDrop, bool& checkForDrops) {
  Ref<Hex> lastCell;
  // From the bottom up, so that a cell is already vacated when the piece above it is looked at,
  // and a whole stack can move down in one pass.
  for (int y = 0; y < kNumY; ++y) {
    const Ref<Hex>& cell = boardCells[static_cast<size_t>(HexGridUtils::GetIndexFromCoord(kNumY, x, y))];
    if (cell->Disabled()) continue;
    // This refers to the field in the cell, so it no longer names the piece once MovePiece has
    // emptied the cell.
    const Ref<Piece>& piece = cell->piece;
    // A piece moves at most one cell in a pass. Without the check of dropIteration, one that
    // slipped into a column visited later could move again in the same pass.
    if (piece && piece->HasGravity() && !cell->Trapped() && !piece->DidTravelThisIteration(dropIteration)) {
      const Ref<Hex> down = cell->GetActiveNeighboor(Direction::Down);
      const Ref<Hex> downLeft = cell->GetActiveNeighboor(Direction::DownLeft);
      const Ref<Hex> downRight = cell->GetActiveNeighboor(Direction::DownRight);
      if (down && down->IsEmpty()) {
        // In the first round a piece holds back while an untrapped drop piece lies diagonally
        // below it. The free cell is then left to the drop piece, which may slip sideways into it.
        if (allowSideDrop || !(HoldsUntrappedDropPiece(downRight) || HoldsUntrappedDropPiece(downLeft))) {
          MovePiece(cell, down, dropIteration, checkForDrops);
        }
      } else if (allowSideDrop || piece->Type == PieceType::DropPiece) {
        if (downLeft && downLeft->IsEmpty()) {
          MovePiece(cell, downLeft, dropIteration, checkForDrops);
        } else if (downRight && downRight->IsEmpty()) {
          MovePiece(cell, downRight, dropIteration, checkForDrops);
        }
      }
    }
    lastCell = cell;
  }
  return lastCell;
}

Ref<Piece> GameBoard::SpawnNewPiece(const Ref<Hex>& lastCell, bool canCollectJar, bool& checkForDrops) {
  if (!lastCell || lastCell->Disabled() || !lastCell->IsEmpty() || lastCell->dontSpawn) return nullptr;
  Ref<Piece> piece;
  // The host is asked last, only when the column and the cell would allow a drop piece. It is told
  // of the drop at once, because the next column may ask it again in the same pass.
  if (canCollectJar || lastCell->dontSpawnDrops || !host->WantToDropFlowerThisTurn(*this)) {
    piece = SpawnPiece(PieceType::Normal, PieceColor::Unknown);
  } else {
    piece = SpawnPiece(PieceType::DropPiece, PieceColor::Red);
    host->FlowerDropped();
  }
  lastCell->piece = piece;
  checkForDrops = true;
  const Vec3 at = lastCell->LocalPosition();
  // The piece starts roughly one cell above its place and has the place itself as its first stop,
  // so it is seen falling in.
  piece->Owner().SetLocalPosition({at.x, at.y + kCellSize - 7, 2});
  piece->AddTravel(dropIteration, at, true);
  return piece;
}

// The lowest drop piece of a column passes this test, so the answer is true as soon as an enabled
// cell of the column holds one, trapped or not.
bool GameBoard::CanCollectJar(int x) const {
  for (int y = 0; y < kNumY; ++y) {
    const Ref<Hex>& cell = boardCells[static_cast<size_t>(HexGridUtils::GetIndexFromCoord(kNumY, x, y))];
    if (cell->Disabled() || !cell->HasPieceOfType(PieceType::DropPiece)) continue;
    const Cells below = cell->GetRowOfNeighboors(Direction::Down);
    if (std::ranges::none_of(
            below, [](const Ref<Hex>& c) { return !c->Disabled() && c->HasPieceOfType(PieceType::DropPiece); })) {
      return true;
    }
  }
  return false;
}

Routine GameBoard::RunDropAnimations() {
  std::vector<Routine> drops;
  float depth = 0;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->piece) continue;
    depth = cell->piece->Owner().LocalPosition().z;
    if (!cell->piece->travelRoute.empty()) drops.push_back(cell->piece->AnimateDropTravel2());
  }
  co_yield RunParallel(std::move(drops));
  // New pieces were spawned at their own depth, so after the fall all pieces are brought to one
  // common z, that of the last piece met in the loop above.
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->piece) continue;
    const Vec3 at = cell->piece->Owner().LocalPosition();
    cell->piece->Owner().SetLocalPosition({at.x, at.y, depth});
  }
}

std::vector<Ref<Piece>> GameBoard::ConvertNormalPiecesToPieceType(std::vector<Ref<Piece>>& newNormalPieces,
                                                                  PieceType pieceType, int maxAllowedAmount,
                                                                  int spawnProbability, bool isLevelAllowedToSpawn) {
  std::vector<Ref<Piece>> converted;
  if (maxAllowedAmount <= 0 || !isLevelAllowedToSpawn) return converted;
  // Pieces already on the board count too, so the maximum holds for the whole board: with a
  // maximum of 3 and 2 present, one conversion at most is made. The probability is in percent, so
  // 20 gives a p of 0.2.
  int count = static_cast<int>(GetCellsWithPieceType(pieceType).size());
  const float p = static_cast<float>(spawnProbability) * 0.01f;
  for (size_t j = 0; count < maxAllowedAmount && j < newNormalPieces.size(); ++j) {
    if (Random::Value() > p) continue;
    const size_t pick = static_cast<size_t>(Random::Range(0, static_cast<int>(newNormalPieces.size())));
    const Ref<Piece> old = newNormalPieces[pick];
    const Ref<Hex> cell = FindCellWithPiece(old);
    if (!cell || !cell->CanSpawnPiece(pieceType)) continue;
    newNormalPieces.erase(newNormalPieces.begin() + static_cast<std::ptrdiff_t>(pick));
    cell->MarkAsEmpty();
    const Ref<Piece> piece = SpawnPieceAt(cell, pieceType, PieceColor::Unknown, Direction::Up);
    piece->Owner().SetLocalPosition(old->Owner().LocalPosition());
    // The new piece takes over the position and the stops of the old one, and so falls just as
    // that would have. Its own route is emptied first, and the flag for k == 0 repeats what
    // SpawnNewPiece gives to a first stop.
    piece->travelRoute.clear();
    for (size_t k = 0; k < old->travelRoute.size(); ++k) {
      piece->AddTravel(old->travelRoute[k].time, old->travelRoute[k].pos, k == 0);
    }
    converted.push_back(piece);
    DespawnPiece(old);
    ++count;
  }
  return converted;
}

}  // namespace tobrin::puzzle
