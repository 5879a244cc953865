#include "puzzle/pieces/monsters.h"

#include <numbers>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/cells/hex.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

constexpr std::array kStompTargets{PieceType::Normal, PieceType::JumperMonsterObstacle, PieceType::Obstacle,
                                   PieceType::TimeBomb};

}  // namespace

void Monster::OnSpawned() {
  Piece::OnSpawned();
  CurrentCell = nullptr;
  animFiber.Start(SetToIdleAnimation());
}

Routine Monster::SetToIdleAnimation() {
  if (idleAnimDelay > 0) co_yield Wait(idleAnimDelay);
  PlayRigAnimation("idle");
}

bool Monster::FeelsLikeLaughing() { return Random::Value() < 0.1f; }

Routine Monster::Hop(Ref<Hex> cell, float height) {
  const Ref<SceneObject> self(&Owner());
  const Vec3 start = Owner().LocalPosition();
  const Vec3 target{cell->LocalPosition().x, cell->LocalPosition().y, start.z};
  co_yield Animate(0.3f, [self, start, target, height](float t) {
    self->SetLocalPosition(start + (target - start) * t + Vec3(0, height * std::sin(std::numbers::pi_v<float> * t), 0));
  });
}

void DestroyerMonster::OnSpawned() {
  Monster::OnSpawned();
  JumpDelay = 0;
  CellToMoveTo = nullptr;
}

void DestroyerMonster::AnimateHitState() { PlayRigAnimation("hit"); }

Ref<Hex> DestroyerMonster::FindCellToMoveTo(const std::vector<Ref<Hex>>& boardCells,
                                            const std::vector<Ref<DestroyerMonster>>& allVolcanoes,
                                            const std::vector<Ref<Hex>>& chosenThisMove) {
  std::vector<Ref<Hex>> tickets;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell || cell->Disabled() || cell->Trapped() || !cell->piece || cell->piece->layers > 1) continue;
    if (std::ranges::find(kStompTargets, cell->piece->Type) == kStompTargets.end()) continue;
    if (std::ranges::any_of(allVolcanoes,
                            [&](const Ref<DestroyerMonster>& m) { return m && m->CellToMoveTo == cell; })) {
      continue;
    }
    if (std::ranges::find(chosenThisMove, cell) != chosenThisMove.end()) continue;
    tickets.push_back(cell);
  }
  CellToMoveTo =
      tickets.empty() ? nullptr : tickets[static_cast<size_t>(Random::Range(0, static_cast<int>(tickets.size())))];
  return CellToMoveTo;
}

Routine DestroyerMonster::AnimateJumpTo(Ref<Hex> newCell, float delay) {
  randomAnimationFiber.Terminate();
  CurrentCell = newCell;
  if (delay > 0) co_yield Wait(delay);
  PlayRigAnimation("spit out");
  co_yield Hop(newCell, kHopHeight);
  if (FeelsLikeLaughing()) PlayRigAnimation("laugh");
}

}  // namespace tobrin::puzzle
