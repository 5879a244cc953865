// What the monsters on the board do, and what defeats them.
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/fridge.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/obstacles.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

// Runs the monsters and fridges of the board: takes golems, spiders and slugs off hit cells, lets
// the remaining ones spread stains, webs and traps, ages the stains, and sends out the pieces that
// fridges make. The TryToRemove methods work on one cell in the middle of ResolveClearingCell. The
// SpreadRandom methods first choose their targets, remembering the cells already taken in this
// move, and only then run the jumps in parallel. A spider or slug spreads only when ComesRound
// finds it lively.
Routine GrowIn(Ref<Piece> piece) {
  co_yield ScaleTransform(Ref<SceneObject>(&piece->Owner()), {0, 0, 0}, {1, 1, 1}, {}, 0.15f);
}

}  // namespace

void GameBoard::TryToRemoveGolem(const Ref<Hex>& cell) {
  // Only a cascade defeats a golem; a drag or a splash on its cell leaves it standing.
  if (cell->hitState.cause != HitCause::Cascade) return;
  // The loop walks a copy, so that a change to allDestroyerMonsters while a golem is despawned
  // cannot upset it.
  const std::vector<Ref<DestroyerMonster>> golems = allDestroyerMonsters;
  for (const Ref<DestroyerMonster>& golem : golems) {
    if (!golem || golem->CurrentCell != cell) continue;
    golem->AnimateHitState();
    GameEventManager& events = GameEventManager::Instance();
    events.Emit(GameEventType::ClearedPiece, ClearedPieceArgs{Ref<Piece>(golem), cell->hitState.cause});
    events.Emit(GameEventType::RemovedStomperMonster, Ref<Piece>(golem));
    // Added to the hit state instead of being given here, because ResolveClearingCell pays out the
    // points of the cell after the removals, and only when its caller wants points awarded.
    cell->hitState.points += GameConstants::kPointsForJumperMonster;
    DespawnPiece(golem);
  }
}

Routine GameBoard::HandleLavaPools() {
  std::vector<Routine> fading;
  Cells healed;
  for (const Ref<Hex>& cell : GetCellsWithPieceType(PieceType::StompMonsterObstacle)) {
    const Ref<KetchupStain> stain = cell->piece->Owner().GetComponent<KetchupStain>();
    if (!stain) continue;
    stain->CountDownLife();
    // Only a stain that has just reached 0 fades. One with 2 turns left goes to 1 here and stays
    // for this move.
    if (stain->TurnsLeftToLive() != 0) continue;
    fading.push_back(stain->AnimateFadeOut());
    healed.push_back(cell);
  }
  if (healed.empty()) co_return;
  // The cells keep their stains until the fading is over, so they do not count as empty while it
  // runs.
  co_yield RunParallel(std::move(fading));
  for (const Ref<Hex>& cell : healed) {
    const Ref<Piece> stain = cell->piece;
    cell->MarkAsEmpty();
    DespawnPiece(stain);
  }
  co_yield kNextFrame;
}

Routine GameBoard::SpreadRandomCracks() {
  if (allDestroyerMonsters.empty()) co_return;
  float delay = 0;
  std::vector<Routine> cracks;
  // Two cracks of one move never land in one cell, whichever golem makes them.
  Cells chosen;
  for (const Ref<DestroyerMonster>& golem : allDestroyerMonsters) {
    if (!golem->CurrentCell) continue;
    for (int n = 0; n < level->spawnWebAmount; ++n) {
      // The golem can reach its neighbours and their active neighbours, so up to two steps. The
      // list may name a cell several times and may include the golem's own cell, which
      // FindCellToMoveTo has to cope with.
      Cells candidates = golem->CurrentCell->GetNeighboors();
      for (const Ref<Hex>& neighboor : golem->CurrentCell->GetNeighboors()) {
        std::ranges::copy(neighboor->GetActiveNeighboors(), std::back_inserter(candidates));
      }
      if (const Ref<Hex> target = golem->FindCellToMoveTo(candidates, allDestroyerMonsters, chosen)) {
        chosen.push_back(target);
        golem->JumpDelay = delay;
        cracks.push_back(SpreadCracks(golem, target));
        delay += 0.2f;
      } else if (const Ref<Piece>& under = golem->CurrentCell->piece) {
        if (const Ref<KetchupStain> stain = under->Owner().GetComponent<KetchupStain>()) stain->RefreshLife();
      }
    }
  }
  co_yield RunParallel(std::move(cracks));
  // The marks are dropped only after the jumps have ended, so the next move starts choosing
  // without old ones.
  for (const Ref<DestroyerMonster>& golem : allDestroyerMonsters) golem->CellToMoveTo = nullptr;
}

Routine GameBoard::SpreadCracks(Ref<DestroyerMonster> golem, Ref<Hex> cell) {
  // Noted before the jump, because the cell may hold something else when the golem lands. Only the
  // same normal piece or bomb is removed directly; anything else goes through the usual clearing,
  // without points.
  const Ref<Piece> noted = cell->piece;
  co_yield golem->AnimateJumpTo(cell, golem->JumpDelay);
  cell->CalculateHitState({.cause = HitCause::DragChain});
  if (cell->piece) {
    if (noted && (noted->Type == PieceType::Normal || noted->Type == PieceType::TimeBomb) && cell->piece == noted) {
      cell->MarkAsEmpty();
      co_yield RemoveAndDespawn(noted, 0);
    } else {
      co_yield ResolveClearingCell(cell, false);
    }
  }
  // The hit belongs to this crack alone and must not linger for the next move. A stain then
  // appears only if the cell ended up empty; a piece that withstood the hit keeps its place.
  cell->ResetHitState();
  if (cell->IsEmpty()) {
    const Ref<Piece> stain = SpawnPieceAt(cell, PieceType::StompMonsterObstacle, PieceColor::Red, Direction::Up);
    co_yield GrowIn(stain);
  }
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

namespace {

// Takes its handles by value, since it outlives the call in TryToRemoveSpider that starts it. The
// board is tested after the animation because it may be gone by then.
Routine SpiderRemoval(Ref<GameBoard> board, Ref<Piece> spider) {
  co_yield spider->AnimateRemoval();
  if (board) board->DespawnPiece(spider);
}

// A dizzy monster comes round one step a move, and only a lively one spreads.
bool ComesRound(FleeingMonster& monster) {
  // Asking also moves the state on, so it may be asked only once for a monster in a move. From
  // DizzyEscaped, the first call gives Dizzy, the second Normal, and only the third returns true.
  switch (monster.State()) {
    case MonsterPieceState::DizzyEscaped: monster.SetState(MonsterPieceState::Dizzy); return false;
    case MonsterPieceState::Dizzy: monster.SetState(MonsterPieceState::Normal); return false;
    case MonsterPieceState::Normal: return true;
  }
  return false;
}

bool HoldsUntrappedSnack(const Ref<Hex>& cell) { return cell->HasPieceOfType(PieceType::Normal) && !cell->Trapped(); }

}  // namespace

void GameBoard::TryToRemoveSpider(const Ref<Hex>& cell) {
  // A copy again, since a defeated spider is erased from allJumperMonsters inside the loop.
  const std::vector<Ref<JumperMonsterPiece>> spiders = allJumperMonsters;
  for (const Ref<JumperMonsterPiece>& spider : spiders) {
    if (!spider || spider->CurrentCell != cell) continue;
    turnState.anyWebRemovedThisTurn = true;
    // A spider that finds a cell to flee to stays in play and earns nothing. It is defeated only
    // when there is no escape.
    if (const Ref<Hex> escape = spider->FindCellForEscape(boardCells, allJumperMonsters)) {
      // The piece in this cell has not been cleared yet when ResolveClearingCell calls this, so a
      // web in it still counts, and a count of 1 means the last web.
      const bool lastWeb = GetCellsWithPieceType(PieceType::JumperMonsterObstacle).size() == 1;
      spider->JumpTo(escape, true, lastWeb, static_cast<float>(cell->hitState.timing) * 0.05f);
      continue;
    }
    GameEventManager& events = GameEventManager::Instance();
    events.Emit(GameEventType::ClearedPiece, ClearedPieceArgs{Ref<Piece>(spider), cell->hitState.cause});
    events.Emit(GameEventType::RemovedJumperMonster, Ref<Piece>(spider));
    cell->hitState.points += GameConstants::kPointsForJumperMonster;
    // Off the list at once, so that nothing counts or moves it while it falls.
    std::erase(allJumperMonsters, spider);
    spider->CurrentCell = nullptr;
    // This method cannot wait itself, so the fall runs in the pool and the turn goes on without
    // it.
    FiberCtrl::Pool().Run(SpiderRemoval(Ref<GameBoard>(this), Ref<Piece>(spider)));
  }
}

void GameBoard::TryToRemoveSlug(const Ref<Hex>& cell) {
  const std::vector<Ref<Coffee>> slugs = allCoffees;
  for (const Ref<Coffee>& slug : slugs) {
    if (!slug || slug->CurrentCell != cell) continue;
    turnState.anyIceRemovedThisTurn = true;
    if (const Ref<Hex> escape = slug->FindCellForEscape(boardCells, allCoffees)) {
      const auto trapped =
          std::ranges::count_if(boardCells, [](const Ref<Hex>& c) { return !c->Disabled() && c->Trapped(); });
      slug->JumpTo(escape, true, trapped == 1, static_cast<float>(cell->hitState.timing) * 0.05f);
    } else {
      GameEventManager& events = GameEventManager::Instance();
      events.Emit(GameEventType::ClearedPiece, ClearedPieceArgs{Ref<Piece>(slug), cell->hitState.cause});
      events.Emit(GameEventType::RemovedSlug, Ref<Piece>(slug));
      cell->hitState.points += GameConstants::kPointsForJumperMonster;
      DespawnPiece(slug);
    }
    // The trap is left behind whether the slug fled or was defeated. It has to come after the
    // count above, which would otherwise include it.
    cell->SetTrapped(true);
  }
}

Routine GameBoard::SpreadRandomWeb() {
  float delay = 0;
  Cells picked;
  std::vector<Routine> spreads;
  // Sees picked by reference, so each call leaves out the cells chosen so far, including those of
  // other spiders in this move.
  const auto targetsOf = [&](const Ref<Hex>& web) {
    Cells targets;
    for (const Ref<Hex>& neighboor : web->GetActiveNeighboors()) {
      if (HoldsUntrappedSnack(neighboor) && std::ranges::find(picked, neighboor) == picked.end())
        targets.push_back(neighboor);
    }
    return targets;
  };
  for (const Ref<JumperMonsterPiece>& spider : allJumperMonsters) {
    // An inactive spider is passed over before ComesRound is asked, so its state does not move on.
    if (!spider->Owner().IsActiveInHierarchy() || !ComesRound(*spider)) continue;
    for (int n = 0; n < level->spawnWebAmount; ++n) {
      Cells sources;
      for (const Ref<Hex>& cell : boardCells) {
        if (cell->HasPieceOfType(PieceType::JumperMonsterObstacle) && !targetsOf(cell).empty()) sources.push_back(cell);
      }
      // The cells picked in this move act as webs already, although their webs grow only later.
      // With a spawnWebAmount of 2, the second web may thus border on the first.
      for (const Ref<Hex>& cell : picked) {
        if (!targetsOf(cell).empty()) sources.push_back(cell);
      }
      if (sources.empty()) continue;
      const Ref<Hex>& source = sources[static_cast<size_t>(Random::Range(0, static_cast<int>(sources.size())))];
      const Cells targets = targetsOf(source);
      // There is at least one target, because only cells with a target became sources and picked
      // has not changed since.
      const Ref<Hex> target = targets[static_cast<size_t>(Random::Range(0, static_cast<int>(targets.size())))];
      picked.push_back(target);
      spreads.push_back(SpreadWeb(spider, target, delay));
      delay += 0.15f;
    }
  }
  co_yield RunParallel(std::move(spreads));
}

Routine GameBoard::SpreadWeb(Ref<JumperMonsterPiece> spider, Ref<Hex> cell, float delay) {
  // The cell is emptied before the first wait, so this handle is what still leads to the snack
  // when the spider has landed and it is removed.
  const Ref<Piece> aside = cell->piece;
  cell->MarkAsEmpty();
  if (delay > 0) co_yield Wait(delay);
  co_yield spider->AnimateJumpTo(cell, false, false, 0);
  GameEventManager::Instance().Emit(GameEventType::JumperMonsterMoved, Ref<GameBoard>(this));
  if (aside) co_yield RemoveAndDespawn(aside, 0);
  const Ref<Piece> web = SpawnPieceAt(cell, PieceType::JumperMonsterObstacle, PieceColor::Red, Direction::Up);
  co_yield GrowIn(web);
}

Routine GameBoard::SpreadRandomGoo() {
  float delay = 0;
  Cells occupied;
  std::vector<Routine> spreads;
  for (const Ref<Coffee>& slug : allCoffees) {
    if (!slug->Owner().IsActiveInHierarchy() || !ComesRound(*slug)) continue;
    for (int n = 0; n < level->spawnWebAmount; ++n) {
      // The slug is given the cells chosen so far, because their traps are set only when the jumps
      // land and the board does not show them yet.
      const Ref<Hex> target = slug->FindCellToSpread(occupied);
      if (!target) continue;
      occupied.push_back(target);
      spreads.push_back(SpreadGoo(slug, target, delay));
      delay += 0.15f;
    }
  }
  co_yield RunParallel(std::move(spreads));
}

Routine GameBoard::SpreadGoo(Ref<Coffee> slug, Ref<Hex> cell, float delay) {
  if (delay > 0) co_yield Wait(delay);
  co_yield slug->AnimateJumpTo(cell, false, false, 0);
  // Tested on landing and not when the target was chosen, as the cell may have been trapped in the
  // meantime.
  if (!cell->Trapped()) cell->SetTrapped(true);
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

Routine GameBoard::HandleFactories() {
  std::vector<Routine> travels;
  for (const Ref<Hex>& cell : GetCellsWithPieceType(PieceType::Fridge)) {
    const Ref<Fridge> fridge = cell->piece->Owner().GetComponent<Fridge>();
    if (!fridge) continue;
    const PieceType type = fridge->GetPieceToSpawn(*cell, *this);
    if (type == PieceType::Unknown) continue;
    const bool colourful = type == PieceType::Normal || type == PieceType::PowerPiece || type == PieceType::TimeBomb ||
                           type == PieceType::Present;
    const PieceColor color = colourful ? host->GetRandomColor() : PieceColor::Red;
    const Vec3 at = cell->LocalPosition();
    // Spawned at a position and not in a cell, because the fridge still occupies its own.
    // AnimatePieceTravel takes the piece on from there.
    const Ref<Piece> piece = SpawnPieceAt(Vec3{at.x, at.y, -5}, type, color, Direction::Up, true);
    if (const Ref<Obstacle> obstacle = piece->Owner().GetComponent<Obstacle>()) {
      // An obstacle from a fridge needs just one hit, and its sprite is updated after the change
      // so that it matches.
      obstacle->SetHitsLeft(1);
      obstacle->UpdateSprite();
    }
    travels.push_back(fridge->AnimatePieceTravel(piece));
  }
  // Without a piece on its way the move is not held up by the wait below.
  if (travels.empty()) co_return;
  co_yield Wait(0.5f);
  co_yield RunParallel(std::move(travels));
}

}  // namespace tobrin::puzzle
