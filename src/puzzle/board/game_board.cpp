/*
 * Builds a playable board from a level and looks after its cells, pieces and monsters until the
 * next showing. Initialize is the way in: it takes down what the last showing left, prepares the
 * spawner, the tutorial and the event subscription, and then lets BuildBoardFromLevel make the
 * cells, masks and starting pieces. The spawn and despawn methods here also keep three lists of
 * monsters up to date. Those are needed because a monster stands over a cell and refers to it by
 * CurrentCell, while the cell's own piece is the one beneath it.
 */
#include "puzzle/board/game_board.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "engine/assets/template.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/piece_spawner.h"
#include "puzzle/board/tutorial_finger.h"
#include "puzzle/cells/board_cell_mesh.h"
#include "puzzle/effects/decorations.h"
#include "puzzle/effects/effect_pool.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/obstacles.h"
#include "ui/common/shown.h"
#include "views/animation/trail_mesh.h"

namespace tobrin::puzzle {
namespace {

// Set by Initialize, so it is null before the first board and afterwards refers to the one
// initialized last.
Ref<GameBoard> instance;

}  // namespace

void GameBoard::Describe(TypeBuilder<GameBoard>& type) {
  type.Base<Component>()
      .Field("cellPrefab", &GameBoard::cellPrefab)
      .Field("maskCell", &GameBoard::maskCell)
      .Field("selectionTrail", &GameBoard::selectionTrail, MayBeEmpty())
      .Field("tutorialFinger", &GameBoard::tutorialFinger, MayBeEmpty())
      .Field("cellBorderSize", &GameBoard::cellBorderSize)
      .Field("cellColors", &GameBoard::cellColors)
      .Field("borderMaterials", &GameBoard::borderMaterials);
}

Ref<GameBoard> GameBoard::Instance() { return instance; }

void GameBoard::Initialize(BoardSetup setupParameters, const Ref<IBoardHost>& boardHost) {
  host = boardHost;
  // Runs ahead of the teardown, so a setup without a proper level throws before any cell or piece
  // of the last showing is touched.
  UpdateData(std::move(setupParameters));
  // A screen is shown again and again; what the last showing left goes first.
  CancelResolving();
  // Reset must precede Clear: it finds the pieces to despawn through boardCells, which Clear
  // empties.
  if (boardIsBuilt) Reset();
  Clear();
  // Made once and kept for later showings; Init below gives it the board and the looks each time.
  if (!gameBoardPieceSpawner) {
    const Ref<SceneObject> spawnerObject = SceneObject::Create("PiecesSpawner", Ref<SceneObject>(&Owner()));
    spawnerObject->SetLayer(Owner().Layer());
    spawnerObject->SetLocalPosition({0, 0, -3});
    gameBoardPieceSpawner = spawnerObject->AddComponent<GameBoardPieceSpawner>();
  }
  gameBoardPieceSpawner->Init(Ref<GameBoard>(this), pieceLooks);
  gameBoardTutorial = GameBoardTutorial(Ref<GameBoard>(this), tutorialFinger);
  if (tutorialFinger) tutorialFinger->StopAnimation();  // what the last level's tutorial showed
  larvasLeftForFreePowerBee = GameConstants::kIntervalForFreePowerPieces;
  AfterWin = false;
  // Kept in a single field, so a new showing replaces the former subscription instead of adding a
  // second one that would count each cascade twice.
  gameEvents =
      GameEventManager::Instance().OnGameEvent.Subscribe([this](const GameEvent& event) { OnGameEvent(event); });
  instance = Ref<GameBoard>(this);
  if (selectionTrail) selectionTrail->Clear();
  // Has to exist before the build, since BuildCells parents the cells to it and copies its layer.
  cellsRoot = SceneObject::Create("BoardCells", Ref<SceneObject>(&Owner()));
  cellsRoot->SetLayer(Owner().Layer());
  BuildBoardFromLevel();
  GrassUpdater::StartUpdate();
}

void GameBoard::UpdateData(BoardSetup setupParameters) {
  setup = std::move(setupParameters);
  // The cast gives null both for a missing asset and for one of another type, so a single test
  // covers the two.
  level = std::dynamic_pointer_cast<const Level>(setup.levelAsset);
  if (!level) {
    throw ArgumentError("Provided level is null! Make sure the LevelAssetBase passed to GameLogic is of type Level!");
  }
}

// Only valid once UpdateData has accepted a level.
const Level& GameBoard::GetLevel() const { return *level; }

void GameBoard::OnGameEvent(const GameEvent& event) {
  if (event.type == GameEventType::PowerPieceCascaded) ++turnState.numPowerPiecesCascadedThisTurn;
}

void GameBoard::OnDestroy() {
  // The subscription's handler captures this board, so it is dropped before the fibers are ended.
  gameEvents = {};
  idlePlayerFiber.Terminate();
  resolveFiber.Terminate();
  GrassUpdater::StopUpdating();
  // The level is over: what its biggest cascades left in the effect pool goes, the prewarmed copies stay.
  if (EffectPool::HasInstance()) EffectPool::Instance().TrimIdleEffects();
}

// The index i ties three things together: the grid point, the level's cell description and the
// place in boardCells. Neighbour lookups and conveyorLoop rely on that same numbering.
void GameBoard::BuildCells() {
  const std::vector<Vec2> points = HexGridUtils::GenerateHexagonGrid(kCellSize, kNumX, kNumY, true);
  for (size_t i = 0; i < points.size(); ++i) {
    // Without a prefab a bare object serves, and GetOrAddComponent below supplies its Hex.
    Ref<SceneObject> object = cellPrefab ? cellPrefab->Instantiate(cellsRoot) : SceneObject::Create("", cellsRoot);
    object->name = std::to_string(boardCells.size());
    object->SetLocalPosition({points[i].x, points[i].y, 0});
    object->SetLayerRecursively(cellsRoot->Layer());
    const Ref<Hex> cell = object->GetOrAddComponent<Hex>();
    cell->SetUp(Ref<GameBoard>(this), static_cast<int>(i), level->cells.at(i));
    boardCells.push_back(cell);
  }
  // Needs a second pass, because a cell's neighbours may have higher indices and not exist during
  // the first. An index of -1 means that the side lies off the grid.
  for (int i = 0; i < static_cast<int>(boardCells.size()); ++i) {
    for (const Direction dir : kAllDirections) {
      const int neighboor = HexGridUtils::GetNeighboor(kNumX, kNumY, i, dir);
      if (neighboor != -1)
        boardCells[static_cast<size_t>(i)]->SetNeighboor(dir, boardCells[static_cast<size_t>(neighboor)]);
    }
  }
}

// Three shades, so that no two cells that touch share one.
void GameBoard::UpdateBoardCellParameters() {
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->cellMesh) continue;
    const Coord at = HexGridUtils::GetCoordFromIndex(kNumY, cell->Index());
    // Shades rise by one along a column, and odd columns are offset by two: (0, 0) gives 0, (0, 1)
    // gives 1, (1, 0) gives 2 and (1, 1) gives 0 again.
    const auto shade = static_cast<size_t>((at.y + 2 * (at.x % 2)) % 3);
    cell->cellMesh->SetBorderSize(cellBorderSize);
    // A shade without an entry in the list leaves the cell's colour as it is; the materials below
    // work the same way.
    if (shade < cellColors.size()) cell->cellMesh->SetColor(cellColors[shade].WithAlpha(1));
    if (shade < borderMaterials.size()) cell->cellMesh->SetBorderMaterial(borderMaterials[shade]);
    cell->cellMesh->MarkAsChanged();
  }
}

// Collects the places that need covering: those just outside the grid and those of disabled cells.
// The walk starts from disabled cells too, so the ring around the grid is closed even where the
// board's edge is disabled.
std::vector<Coord> GameBoard::GetMaskCellCoords() const {
  std::vector<Coord> coords;
  std::vector<int> used;
  for (int i = 0; i < static_cast<int>(boardCells.size()); ++i) {
    for (const Direction dir : kAllDirections) {
      const Coord at = HexGridUtils::GetNeighboorNoConstraint(kNumY, i, dir);
      const int neighboor = HexGridUtils::GetNeighboor(kNumX, kNumY, i, dir);
      if (neighboor >= 0 && !boardCells[static_cast<size_t>(neighboor)]->Disabled()) continue;
      // Counts two more rows than the board has, because y can run from -1 to kNumY here. With the
      // plain height, a place just off one column could share its key with a cell of the next.
      const int key = HexGridUtils::GetIndexFromCoord(kNumY + 2, at.x, at.y);
      if (std::ranges::find(used, key) != used.end()) continue;
      used.push_back(key);
      coords.push_back(at);
    }
  }
  return coords;
}

void GameBoard::GenerateMaskCells() {
  if (maskCells) maskCells->Destroy();
  maskCells = SceneObject::Create("MaskCells", Ref<SceneObject>(&Owner()));
  maskCells->SetLocalPosition({0, 0, -2});
  // The empty parent stays even without a prefab, so showing and hiding the masks still has an
  // object to act on.
  if (!maskCell) return;
  for (const Coord at : GetMaskCellCoords()) {
    const Vec2 center = HexGridUtils::GetCellCenter(kCellSize, kNumX, kNumY, at, true);
    const Ref<SceneObject> mask = maskCell->Instantiate(maskCells);
    mask->SetLocalPosition({center.x, center.y, 0});
    // Takes the layer from the first cell, so the cells have to be built before the masks.
    if (!boardCells.empty()) mask->SetLayerRecursively(boardCells[0]->Owner().Layer());
  }
}

void GameBoard::ShowMaskCells() { SetShown(maskCells, true); }

void GameBoard::HideMaskCells() { SetShown(maskCells, false); }

void GameBoard::BuildBoardFromLevel() {
  // Stays false if the build throws, and the next Initialize then skips Reset.
  boardIsBuilt = false;
  // Emptied before any piece is placed, since OnSpawnPiece fills these lists during the loop
  // below.
  allCoffees.clear();
  allJumperMonsters.clear();
  allDestroyerMonsters.clear();
  if (level->cells.size() < static_cast<size_t>(Level::kNumCells)) {
    throw ArgumentError("A level describes all 81 cells of the board.");
  }
  BuildCells();
  UpdateBoardCellParameters();
  GenerateMaskCells();
  for (const Ref<Hex>& cell : boardCells) {
    cell->CheckConveyorArrowVisibility();
    if (!cell->Disabled()) cell->UpdateCellMesh();
    if (level->goalType == GoalType::CollectDropPieces && IsDropPiecePickupTarget(*cell)) cell->SetShowArrow(true);
    if (!cell->Disabled() && cell->IsEmpty()) {
      cell->SetGrassBlades();
      PlaceStartingPiece(cell);
    }
  }
  // Follows belts from neighbour to neighbour, so the cells must be linked by now.
  conveyorModule.LevelBegin(Ref<GameBoard>(this));
  boardIsBuilt = true;
  host->SetState(SessionState::Playing);
  // The result is not used here; CheckForDeadBoard is where a board without chains fails the
  // level.
  EnsurePossibleChains(*this);
}

void GameBoard::PlaceStartingPiece(const Ref<Hex>& cell) {
  const Level::CellInfo& info = level->cells.at(static_cast<size_t>(cell->Index()));
  // An unknown type leaves the cell empty.
  if (info.Type() == PieceType::Unknown) return;
  // These monsters take two pieces: one that belongs to the cell, and the monster spawned at a
  // position above it. A coffee stands on a normal piece in the level's colour and traps the cell;
  // a jumper stands on an obstacle of its own.
  if (info.Type() == PieceType::JumperMonster || info.Type() == PieceType::Coffee) {
    const bool coffee = info.Type() == PieceType::Coffee;
    const Ref<Piece> under = coffee
                                 ? SpawnPieceAt(cell, PieceType::Normal, info.Color(), info.direction)
                                 : SpawnPieceAt(cell, PieceType::JumperMonsterObstacle, PieceColor::Red, Direction::Up);
    under->UpdateFromCellInfo(info);
    under->HideDuringBoardBuildup();
    if (coffee) cell->SetTrapped(true);
    const Ref<Piece> monster =
        SpawnPieceAt(cell->LocalPosition() - Vec3(0, 0, 5), info.Type(), PieceColor::Red, Direction::Up);
    // Spawning by position does not tell the monster its cell, so the link is set by hand. The
    // conveyor and the cell queries depend on it.
    monster->Owner().GetComponent<Monster>()->CurrentCell = cell;
    monster->HideDuringBoardBuildup();
    return;
  }
  if (info.Type() == PieceType::StompMonster) {
    SpawnPieceAt(cell, PieceType::StompMonsterObstacle, PieceColor::Red, Direction::Up)->HideDuringBoardBuildup();
    const Ref<Piece> monster =
        SpawnPieceAt(cell->LocalPosition() - Vec3(0, 0, 4.9f), PieceType::StompMonster, PieceColor::Red, Direction::Up);
    monster->Owner().GetComponent<Monster>()->CurrentCell = cell;
    monster->HideDuringBoardBuildup();
    return;
  }
  const Ref<Piece> piece = SpawnPieceAt(cell, info.Type(), info.Color(), info.direction);
  // The spawner may give no piece for a cell, in which case there is nothing to set up.
  if (!piece) return;
  piece->Owner().name = "Piece " + std::to_string(cell->Index());
  piece->UpdateFromCellInfo(info);
  // The hard parameters apply only to levels whose goal is to free pieces, and only to pieces with
  // a FillSpot.
  if (level->goalType == GoalType::FreePieces && setup.isHard) {
    if (const Ref<FillSpot> frozen = piece->Owner().GetComponent<FillSpot>()) {
      frozen->UpdateWithHardLevelInfo(level->hardLevelParameters);
    }
  }
  piece->HideDuringBoardBuildup();
}

// Gives pieces and monsters back to the spawner and destroys the cell objects, but leaves the
// cells' root for Clear. Monsters need a pass of their own, as the cells only lead to the pieces
// beneath them.
void GameBoard::Reset() {
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->piece) DespawnPiece(cell->piece);
    cell->MarkAsEmpty();
  }
  boardCells.clear();
  draggedCellChain.clear();
  if (cellsRoot) {
    for (const Ref<SceneObject>& child : cellsRoot->ChildRefs() | std::views::reverse) child->Destroy();
  }
  if (maskCells) maskCells->Destroy();
  maskCells = nullptr;
  // Takes the list by value on purpose: DespawnPiece erases from the member list, which would
  // upset a loop running over that list itself.
  const auto despawnAll = [this](auto monsters) {
    for (const auto& monster : monsters | std::views::reverse) DespawnPiece(monster);
  };
  despawnAll(allJumperMonsters);
  despawnAll(allDestroyerMonsters);
  despawnAll(allCoffees);
  allJumperMonsters.clear();
  allDestroyerMonsters.clear();
  allCoffees.clear();
}

void GameBoard::Clear() {
  if (cellsRoot) cellsRoot->Destroy();
  cellsRoot = nullptr;
  boardCells.clear();
  if (gameBoardPieceSpawner) gameBoardPieceSpawner->Clear();
}

// Queries

Cells GameBoard::GetCellsWithPieceType(PieceType type) const {
  Cells cells;
  // A monster that is inactive, has no cell because it left the board, or stands on a disabled
  // cell is not counted.
  const auto addMonsters = [&](const auto& monsters) {
    for (const auto& monster : monsters) {
      if (monster && monster->IsActiveAndEnabled() && monster->CurrentCell && !monster->CurrentCell->Disabled()) {
        cells.push_back(monster->CurrentCell);
      }
    }
  };
  if (type == PieceType::JumperMonster) {
    addMonsters(allJumperMonsters);
  } else if (type == PieceType::Coffee) {
    addMonsters(allCoffees);
  } else if (type == PieceType::StompMonster) {
    addMonsters(allDestroyerMonsters);
  } else {
    // Other types are the cells' own pieces, so the cells can be asked directly.
    for (const Ref<Hex>& cell : boardCells) {
      if (!cell->Disabled() && cell->HasPieceOfType(type)) cells.push_back(cell);
    }
  }
  return cells;
}

Ref<Hex> GameBoard::FindCellWithPiece(const Ref<Piece>& piece) const {
  // Without this test a null piece would match the first empty cell, whose piece is null too.
  if (!piece) return nullptr;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->piece == piece) return cell;
  }
  return nullptr;
}

Ref<Hex> GameBoard::FindRandomCellWithUntrappedLarva(const Replacements& ignoreTargetsOf) const {
  Cells candidates;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->HasPieceOfType(PieceType::Normal) || cell->Trapped()) continue;
    // Leaves out pieces that another replacement has already chosen, so two effects do not pick
    // the same target.
    if (std::ranges::any_of(ignoreTargetsOf.Values(), [&](const Ref<Piece>& p) { return p == cell->piece; })) continue;
    candidates.push_back(cell);
  }
  // Null tells the caller that no target is left, and the random pick below gets at least one
  // candidate.
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

bool GameBoard::IsSlugAtCell(const Ref<Hex>& cell) const {
  return cell && std::ranges::any_of(allCoffees,
                                     [&](const Ref<Coffee>& coffee) { return coffee && coffee->CurrentCell == cell; });
}

bool GameBoard::IsSlugAtPiece(const Ref<Piece>& piece) const {
  // The first test saves the search through the cells on boards without coffees. A piece that is
  // in no cell gives false.
  return !allCoffees.empty() && IsSlugAtCell(FindCellWithPiece(piece));
}

bool GameBoard::GoalOpen() const { return host->State() == SessionState::Playing && !host->HasReachedGoal(); }

// Pieces

Ref<Piece> GameBoard::SpawnPiece(PieceType type, PieceColor color, bool hideElementsAtSpawn) {
  const Ref<Piece> piece = gameBoardPieceSpawner->SpawnPiece(type, color, hideElementsAtSpawn);
  OnSpawnPiece(piece);
  return piece;
}

Ref<Piece> GameBoard::SpawnPieceAt(const Ref<Hex>& cell, PieceType type, PieceColor color, Direction dir,
                                   bool hideElementsAtSpawn) {
  const Ref<Piece> piece = gameBoardPieceSpawner->SpawnPieceAt(cell, type, color, dir, hideElementsAtSpawn);
  // A null result is returned as it is and put on no list.
  if (piece) OnSpawnPiece(piece);
  return piece;
}

Ref<Piece> GameBoard::SpawnPieceAt(Vec3 position, PieceType type, PieceColor color, Direction dir,
                                   bool hideElementsAtSpawn) {
  const Ref<Piece> piece = gameBoardPieceSpawner->SpawnPieceAt(position, type, color, dir, hideElementsAtSpawn);
  OnSpawnPiece(piece);
  return piece;
}

void GameBoard::OnSpawnPiece(const Ref<Piece>& piece) {
  // Pieces that arrive after the win join in with the expression of those already there.
  if (piece->Type == PieceType::Normal && AfterWin) piece->PlayWinExpression(false);
  if (piece->Type == PieceType::StompMonster) {
    allDestroyerMonsters.push_back(piece->Owner().GetComponent<DestroyerMonster>());
  } else if (piece->Type == PieceType::JumperMonster) {
    allJumperMonsters.push_back(piece->Owner().GetComponent<JumperMonsterPiece>());
  } else if (piece->Type == PieceType::Coffee) {
    allCoffees.push_back(piece->Owner().GetComponent<Coffee>());
  }
}

// Tries the three lists in turn, so the caller need not know the kind; for an ordinary piece
// nothing is erased.
void GameBoard::OnDespawnPiece(const Ref<Piece>& piece) {
  std::erase_if(allJumperMonsters, [&](const auto& p) { return p.Get() == piece.Get(); });
  std::erase_if(allCoffees, [&](const auto& p) { return p.Get() == piece.Get(); });
  std::erase_if(allDestroyerMonsters, [&](const auto& p) { return p.Get() == piece.Get(); });
}

// Takes its own reference, because callers pass fields such as cell->piece that may change during
// the call. The lists let go of the piece before the spawner gets it back.
void GameBoard::DespawnPiece(Ref<Piece> piece) {
  OnDespawnPiece(piece);
  gameBoardPieceSpawner->DespawnPiece(piece);
}

std::vector<Ref<Piece>> GameBoard::GetAllPieces() const { return gameBoardPieceSpawner->PiecesOut(); }

void GameBoard::CancelResolving() { resolveFiber.Terminate(); }

void GameBoard::ResetHitStates() {
  for (const Ref<Hex>& cell : boardCells) cell->ResetHitState();
}

void GameBoard::CheckForDeadBoard() {
  // Only an open level can fail this way; a won or failed one has its own ending under way.
  if (!GoalOpen() || EnsurePossibleChains(*this)) return;
  // Set before the events go out, so a listener that asks the host finds the new state. It also
  // makes GoalOpen false, so a further call does not report the failure again.
  host->SetState(SessionState::NoMovesAvailable);
  GameEventManager::Instance().Emit(GameEventType::NoChainsAvailable);
  GameEventManager::Instance().Emit(GameEventType::LevelFailed, SessionState::NoMovesAvailable, setup.humanNumber);
}

}  // namespace tobrin::puzzle
