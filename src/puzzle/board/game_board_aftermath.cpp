// New special pieces flying in, the pieces that are left at the end of a level, and the victory.
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"

namespace tobrin::puzzle {

using namespace FiberHelper;

namespace {

// The flight is skipped for a piece that has no IFlyIn, but the replaced piece goes either way. It
// stays visible under the newcomer until the flight has ended.
Routine FlyInAndReplace(Ref<GameBoard> board, Ref<Piece> bee, Ref<Piece> replaced, Vec3 to, float delay) {
  if (delay > 0) co_yield Wait(delay);
  if (auto* flying = dynamic_cast<IFlyIn*>(bee.Get())) co_yield flying->AnimateFlyin(to);
  co_yield board->RemoveAndDespawn(replaced, 0.5f);
}

Routine PieceVictoryAnimation(Ref<Piece> piece, float delay) {
  co_yield Wait(delay);
  piece->PlayWinExpression(true);
}

}  // namespace

// Despawning comes last because it hands the piece back to the pool, where it could be reused
// while its removal still plays.
Routine GameBoard::RemoveAndDespawn(Ref<Piece> piece, float overrideWait) {
  co_yield piece->AnimateRemoval();
  if (overrideWait > 0) co_yield Wait(overrideWait);
  DespawnPiece(piece);
}

Direction GameBoard::GetDirectionTowardsMiddle(const Hex& cell) const {
  if (Random::Value() <= 0.4f) return Direction::Up;
  const Vec3 at = cell.LocalPosition();
  return ApproximateFromDirVector({at.x, at.y});
}

// Keeping the entries of earlier calls lets several calls share one map without aiming at the same
// piece twice.
void GameBoard::CreateNewPieces(PieceType type, Replacements& bees, bool clearDictionary, int numPieces) {
  if (clearDictionary) bees.Clear();
  for (int n = 0; n < numPieces; ++n) {
    // Never two at one piece: those already aimed at are left out.
    const Ref<Hex> target = FindRandomCellWithUntrappedLarva(bees);
    // With no target left, fewer than numPieces are made.
    if (!target) continue;
    const Ref<Piece> piece = SpawnPieceAt(Vec3{0, 500, 0}, type, target->piece->GetPieceColor(), Direction::Up);
    piece->Owner().SetLocalScale({1, 1, 1});
    bees.Set(piece, target->piece);
  }
}

// The map is taken by value, so it outlives the caller's copy while the flights run.
Routine GameBoard::AttachBees(Replacements bees, bool announce) {
  std::vector<Routine> flights;
  float delay = 0;
  for (const auto& [bee, replaced] : bees) {
    const Ref<Hex> cell = FindCellWithPiece(replaced);
    // The target has left the board since it was chosen, so the new piece has nowhere to land and
    // goes back to the pool.
    if (!cell) {
      DespawnPiece(bee);
      continue;
    }
    // A tutorial step that spawns its own pieces keeps the direction and hit state they already
    // have.
    if (gameBoardTutorial.GetSpawnBeeIndex() < 0) {
      bee->direction = EnsureUpright(GetDirectionTowardsMiddle(*cell));
      bee->ResetHitState();
    }
    flights.push_back(FlyInAndReplace(Ref<GameBoard>(this), bee, replaced, cell->Position() - Vec3(0, 0, 2), delay));
    // The cell changes hands before the flight, which takes the replaced piece out of its cell as
    // RemoveAndDespawn requires.
    cell->piece = bee;
    bee->Owner().SetLocalPosition(cell->LocalPosition());
    // Only pieces that fly add to the delay: the third one sets off after 0.2 seconds, however
    // many were dropped before it.
    delay += 0.1f;
  }
  if (announce && !flights.empty()) PlaySound(&SoundDatabase::powerFoodActivated);
  co_yield RunParallel(std::move(flights));
}

// An empty list returns before the refill, so nothing falls either.
Routine GameBoard::ResolveAndDrop(Cells bees) {
  if (bees.empty()) co_return;
  co_yield ResolvePieces(bees, false, true);
  SpawnTurnPoints();
  co_yield PerformDropPieceRoutine(false);
}

// The cells are gathered first, because resolving them changes the pieces on the board.
Routine GameBoard::ResolveRemainingBeesOfTypes(std::vector<PieceType> types) {
  Cells cells;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->piece && std::ranges::find(types, cell->piece->Type) != types.end()) cells.push_back(cell);
  }
  co_yield ResolveAndDrop(cells);
}

Routine GameBoard::PlayVictoryAnimation() {
  std::vector<Routine> pieces;
  float delay = 0;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->piece || !cell->piece->IsPartOfVictoryAnimation()) continue;
    pieces.push_back(PieceVictoryAnimation(cell->piece, delay));
    // Skipped cells cost no time: the eleventh piece that takes part starts at 0.1 seconds.
    delay += 0.01f;
  }
  co_yield RunParallel(std::move(pieces));
}

}  // namespace tobrin::puzzle
