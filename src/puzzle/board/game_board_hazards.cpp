// What the monsters on the board do, and what defeats them.
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/obstacles.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

Routine GrowIn(Ref<Piece> piece) {
  co_yield ScaleTransform(Ref<SceneObject>(&piece->Owner()), {0, 0, 0}, {1, 1, 1}, {}, 0.15f);
}

}  // namespace

void GameBoard::TryToRemoveGolem(const Ref<Hex>& cell) {
  if (cell->hitState.cause != HitCause::Cascade) return;
  const std::vector<Ref<DestroyerMonster>> golems = allDestroyerMonsters;
  for (const Ref<DestroyerMonster>& golem : golems) {
    if (!golem || golem->CurrentCell != cell) continue;
    golem->AnimateHitState();
    GameEventManager& events = GameEventManager::Instance();
    events.Emit(GameEventType::ClearedPiece, ClearedPieceArgs{Ref<Piece>(golem), cell->hitState.cause});
    events.Emit(GameEventType::RemovedStomperMonster, Ref<Piece>(golem));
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
    if (stain->TurnsLeftToLive() != 0) continue;
    fading.push_back(stain->AnimateFadeOut());
    healed.push_back(cell);
  }
  if (healed.empty()) co_return;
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
  for (const Ref<DestroyerMonster>& golem : allDestroyerMonsters) golem->CellToMoveTo = nullptr;
}

Routine GameBoard::SpreadCracks(Ref<DestroyerMonster> golem, Ref<Hex> cell) {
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
  cell->ResetHitState();
  if (cell->IsEmpty()) {
    const Ref<Piece> stain = SpawnPieceAt(cell, PieceType::StompMonsterObstacle, PieceColor::Red, Direction::Up);
    co_yield GrowIn(stain);
  }
}

}  // namespace tobrin::puzzle
