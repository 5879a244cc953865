/*
 * Picks the cells that monsters go to and plays their hops, falls and laughs. A search such as
 * FindCellForEscape or FindCellToMoveTo returns a cell, or null when none fits, and AnimateJumpTo
 * then carries the monster there. The jump routines write CurrentCell before their first wait, so
 * a search made while a monster is still in the air already counts its new cell as taken. Choices
 * that affect play draw from Random, while delays, laughs and the side of a fall draw from
 * CosmeticRandom; keep the two apart, or a change in looks will shift the outcome of moves.
 */
#include "puzzle/pieces/monsters.h"

#include <numbers>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_events.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece_board.h"
#include "views/animation/small_animations.h"
#include "views/rigs/rig_extensions.h"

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
  // Monsters of one board do not idle in step.
  const auto* idle = HasAnimation("idle") ? RigExtensions::GetAnimation(*Rig(), "idle") : nullptr;
  // The wait is up to three quarters of the clip: an idle of 2 seconds gives 0 to 1.5 seconds.
  // Without an idle clip it is 0, and SetToIdleAnimation then skips its wait.
  idleAnimDelay = idle ? CosmeticRandom().Range(0.0f, 0.75f * idle->duration) : 0;
  animFiber.Start(SetToIdleAnimation());
}

Routine Monster::SetToIdleAnimation() {
  if (idleAnimDelay > 0) co_yield Wait(idleAnimDelay);
  Loop("idle");
}

bool Monster::FeelsLikeLaughing() { return CosmeticRandom().Value() < 0.1f; }

// The sine is 0 at both ends and 1 halfway, so the arc starts and lands exactly on the line
// between the two points. From y 0 to y 100 with height 300, the middle of the hop is at 50 + 300
// = 350. A height of 0 gives a flat slide. The cell's local position is used as the monster's own,
// so both must share a parent space; z stays as it was, which keeps the drawing depth.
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
  // A target left from an earlier life would still be reserved in the searches of the other
  // monsters.
  CellToMoveTo = nullptr;
}

void DestroyerMonster::AnimateHitState() { EffectManager::SpawnKetchupBlast(Owner().Position(), Owner().Layer()); }

// Reservation works through CellToMoveTo: each monster's last answer blocks that cell for whoever
// searches next. If the list includes this monster, its own previous target is ruled out too, so
// it does not pick the same cell twice running.
Ref<Hex> DestroyerMonster::FindCellToMoveTo(const std::vector<Ref<Hex>>& boardCells,
                                            const std::vector<Ref<DestroyerMonster>>& allVolcanoes,
                                            const std::vector<Ref<Hex>>& chosenThisMove) {
  std::vector<Ref<Hex>> tickets;
  for (const Ref<Hex>& cell : boardCells) {
    // A piece with more than one layer is passed over, even when its type is among the targets.
    if (!cell || cell->Disabled() || cell->Trapped() || !cell->piece || cell->piece->layers > 1) continue;
    if (std::ranges::find(kStompTargets, cell->piece->Type) == kStompTargets.end()) continue;
    if (std::ranges::any_of(allVolcanoes,
                            [&](const Ref<DestroyerMonster>& m) { return m && m->CellToMoveTo == cell; })) {
      continue;
    }
    if (std::ranges::find(chosenThisMove, cell) != chosenThisMove.end()) continue;
    tickets.push_back(cell);
  }
  // With no ticket the old target is dropped as well, which frees that cell for the others.
  CellToMoveTo =
      tickets.empty() ? nullptr : tickets[static_cast<size_t>(Random::Range(0, static_cast<int>(tickets.size())))];
  return CellToMoveTo;
}

Routine DestroyerMonster::AnimateJumpTo(Ref<Hex> newCell, float delay) {
  // Stopped first, so that a random animation cannot cut into the jump.
  randomAnimationFiber.Terminate();
  CurrentCell = newCell;
  if (delay > 0) co_yield Wait(delay);
  if (Rig()) RigExtensions::SetToSetupPose(*Rig());
  PlayThenLoop("spit out", "idle");
  PlaySound(&SoundDatabase::DestroyerMonsterJump);
  co_yield Hop(newCell, kHopHeight);
  // Spawned after the hop, since the blast takes the monster's position at that moment and has to
  // appear where it lands.
  EffectManager::SpawnKetchupBlast(Owner().Position(), Owner().Layer());
  if (FeelsLikeLaughing()) PlayThenLoop("laugh", "idle");
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

namespace {

// An empty list returns before Random is touched, so a failed search uses up no random number
// here.
template <class T>
Ref<Hex> Draw(const std::vector<T>& candidates) {
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace

void FleeingMonster::Describe(TypeBuilder<FleeingMonster>& type) {
  type.Base<Monster>().Field("dizzyStars", &FleeingMonster::dizzyStars, MayBeEmpty());
}

void FleeingMonster::OnSpawned() {
  Monster::OnSpawned();
  // Written directly, because SetState(Normal) would make the monster laugh as it spawns.
  state = MonsterPieceState::Normal;
  // A pooled monster keeps the stars that it made at its first spawn.
  if (dizzyStars && dizzyStars->sprites.empty()) dizzyStars->Initialize();
  ShowStars(false);
}

// Going to Normal is the recovery: it hides the stars and laughs, even if the monster was Normal
// already. The other states are just stored; their stars and dizzy loop come from AnimateJumpTo.
void FleeingMonster::SetState(MonsterPieceState newState) {
  if (newState == MonsterPieceState::Normal) {
    ShowStars(false);
    Laugh();
  }
  state = newState;
}

void FleeingMonster::JumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) {
  animFiber.Start(AnimateJumpTo(std::move(newCell), wasHit, lastWeb, delay));
}

// Runs after the hop, so the state turns to DizzyEscaped on landing and not at the hit. A jump
// without a hit leaves the state alone.
void FleeingMonster::TakeCell(const Ref<Hex>&, bool wasHit) {
  if (wasHit) state = MonsterPieceState::DizzyEscaped;
}

void FleeingMonster::ShowStars(bool shown) {
  if (!dizzyStars) return;
  dizzyStars->Owner().SetActive(shown);
  // The layer is copied at each showing, as the monster may have changed layers while the stars
  // were hidden.
  if (shown) dizzyStars->Owner().SetLayerRecursively(Owner().Layer());
}

void FleeingMonster::PlayOnce(std::string_view animationName, int track) {
  if (HasAnimation(animationName)) RigExtensions::PlayAnimation(*Rig(), track, animationName, false);
}

void JumperMonsterPiece::Describe(TypeBuilder<JumperMonsterPiece>& type) {
  type.Base<FleeingMonster>()
      .Field("removeMoveCurve", &JumperMonsterPiece::removeMoveCurve)
      .Field("removeMoveHorizontalCurve", &JumperMonsterPiece::removeMoveHorizontalCurve);
}

void JumperMonsterPiece::Laugh() {
  PlayThenLoop("laugh", "idle");
  RecoverSoundSoon();
}

// Started as a routine of its own, apart from animFiber, so a new animation there does not take
// the sound with it. An inactive object starts none.
void JumperMonsterPiece::RecoverSoundSoon() {
  if (Owner().IsActiveInHierarchy()) StartRoutine(PlayRecoverSound());
}

Routine JumperMonsterPiece::PlayRecoverSound() {
  co_yield Wait(0.2f);
  PlaySound(&SoundDatabase::jumperMonsterRecover);
}

// A web qualifies if its obstacle is still there, the move at hand has not touched it, and no
// listed jumper stands on it. With this jumper in the list, its own cell is excluded too. The
// board list must hold no null cells, as they are not tested for.
Ref<Hex> JumperMonsterPiece::FindCellForEscape(const std::vector<Ref<Hex>>& boardCells,
                                               const std::vector<Ref<JumperMonsterPiece>>& allWebSpiders) const {
  std::vector<Ref<Hex>> candidates;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->Disabled() || !cell->HasPieceOfType(PieceType::JumperMonsterObstacle) || cell->hitState.NeedResolving()) {
      continue;
    }
    if (std::ranges::any_of(allWebSpiders, [&](const auto& spider) { return spider && spider->CurrentCell == cell; })) {
      continue;
    }
    candidates.push_back(cell);
  }
  return Draw(candidates);
}

Routine JumperMonsterPiece::AnimateJumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) {
  CurrentCell = newCell;
  if (delay > 0) co_yield Wait(delay);
  if (wasHit) {
    PlaySound(&SoundDatabase::jumperMonsterHit);
    GameEventManager::Instance().Emit(GameEventType::SlapJumperMonster);
  } else {
    PlaySound(&SoundDatabase::pieceJump);
    PlayOnce("laugh");
  }
  co_yield Hop(newCell, kHopHeight);
  TakeCell(newCell, wasHit);
  // The last web wins over the hit: the stars go, though TakeCell has already made a hit monster
  // DizzyEscaped.
  if (lastWeb) {
    ShowStars(false);
    Loop("dizzy", 1);
  } else if (wasHit) {
    ShowStars(true);
    Loop("dizzy");
  } else {
    if (FeelsLikeLaughing()) {
      PlayOnce("laugh");
      RecoverSoundSoon();
    }
    // Queued rather than played, so a laugh that is still running can finish first.
    if (HasAnimation("idle")) RigExtensions::AddAnimationInQueue(*Rig(), 0, "idle", true);
  }
}

Routine JumperMonsterPiece::AnimateRemoval() {
  const Ref<SceneObject> self(&Owner());
  const Vec3 start = Owner().LocalPosition();
  const Vec3 target = start + Vec3(CosmeticRandom().Value() > 0.5f ? -200 : 200, -1000, 0);
  // Registered before the fall begins, so the monster ends at the target even if the routine is
  // stopped halfway. The object may be gone by then, hence the test.
  co_yield Fiber::OnExit{[self, target] {
    if (self) self->SetLocalPosition(target);
  }};
  PlaySound(&SoundDatabase::jumperMonsterDie);
  Loop("dizzy");
  ShowStars(false);
  // Sideways motion is even, while the drop grows with the square of time, as under gravity. At
  // half time the monster has moved 100 of 200 across, fallen 250 of 1000 and turned once of two
  // times.
  co_yield Animate(1, [self, start, target](float f) {
    self->SetLocalPosition({start.x + (target.x - start.x) * f, start.y + (target.y - start.y) * f * f, start.z});
    self->SetLocalEulerAngles({0, 0, 720 * f});
  });
}

void Coffee::Laugh() {
  PlayThenLoop("laugh", "idle", idleAnimDelay);
  PlaySound(&SoundDatabase::coffeeLaugh);
}

// Does not look at Disabled. FindCellToSpread passes active neighbours, so another caller has to
// leave out disabled cells itself.
bool Coffee::IsCellCandidateForEntrapment(const Ref<Hex>& cell) const {
  if (!cell || !cell->piece || cell->Trapped() || (gameBoard && gameBoard->IsSlugAtPiece(cell->piece))) return false;
  const PieceType type = cell->piece->Type;
  return type == PieceType::Normal || type == PieceType::PowerPiece || type == PieceType::Muffin;
}

// NeedResolving rules out a cell whose trap is coming off in this move, which would leave the slug
// without coffee to stand on.
bool Coffee::IsCellCandidateForEscape(const Ref<Hex>& cell) const {
  return cell && !cell->Disabled() && cell->Trapped() && !cell->hitState.NeedResolving() &&
         !(gameBoard && cell->piece && gameBoard->IsSlugAtPiece(cell->piece));
}

// The shuffle makes the first match in this list a random choice among the matches. A slug without
// a cell gets an empty list.
std::vector<Ref<Hex>> Coffee::ShuffledNeighbours() const {
  if (!CurrentCell) return {};
  std::vector<Ref<Hex>> neighbours = CurrentCell->GetActiveNeighboors();
  Random::Generator().Shuffle(neighbours);
  return neighbours;
}

Ref<Hex> Coffee::FindCellForEscape(const std::vector<Ref<Hex>>& boardCells,
                                   const std::vector<Ref<Coffee>>& allSlugs) const {
  for (const Ref<Hex>& cell : ShuffledNeighbours()) {
    if (IsCellCandidateForEscape(cell)) return cell;
  }
  std::vector<Ref<Hex>> candidates;
  for (const Ref<Hex>& cell : boardCells) {
    if (!IsCellCandidateForEscape(cell)) continue;
    if (std::ranges::any_of(allSlugs, [&](const Ref<Coffee>& slug) { return slug && slug->CurrentCell == cell; }))
      continue;
    candidates.push_back(cell);
  }
  return Draw(candidates);
}

// Two passes over one shuffled order: a fresh snack to trap comes before any cell that is trapped
// already, so the slug merely moves when it cannot spread.
Ref<Hex> Coffee::FindCellToSpread(const std::vector<Ref<Hex>>& occupiedCells) const {
  const std::vector<Ref<Hex>> neighbours = ShuffledNeighbours();
  const auto free = [&](const Ref<Hex>& cell) { return std::ranges::find(occupiedCells, cell) == occupiedCells.end(); };
  for (const Ref<Hex>& cell : neighbours) {
    if (free(cell) && IsCellCandidateForEntrapment(cell)) return cell;
  }
  for (const Ref<Hex>& cell : neighbours) {
    if (free(cell) && IsCellCandidateForEscape(cell)) return cell;
  }
  return nullptr;
}

Routine Coffee::AnimateJumpTo(Ref<Hex> newCell, bool wasHit, bool lastWeb, float delay) {
  // Worked out before CurrentCell is overwritten, or the neighbours would be those of the new
  // cell. A near cell is reached by a flat slide, a far one by a hop.
  const Cells neighbours = CurrentCell ? CurrentCell->GetActiveNeighboors() : Cells{};
  const bool near = std::ranges::find(neighbours, newCell) != neighbours.end();
  CurrentCell = newCell;
  if (delay > 0) co_yield Wait(delay);
  if (wasHit) {
    PlaySound(&SoundDatabase::coffeeHit);
    Loop("dizzy");
    ShowStars(true);
  } else if (near) {
    PlayOnce("move", 1);
    PlaySound(&SoundDatabase::coffeeMove);
  }
  co_yield Hop(newCell, near ? 0 : kHopHeight);
  TakeCell(newCell, wasHit);
  if (lastWeb) {
    ShowStars(false);
    // Loops on track 1, so the routine must return here: the wait for that track below would not
    // end.
    Loop("unhappy", 1);
    co_return;
  }
  // An unhit slug laughs about one time in ten, once the "move" clip on track 1 has run out.
  if (wasHit || !FeelsLikeLaughing()) co_return;
  while (Rig() && Rig()->State().GetCurrent(1)) co_yield kNextFrame;
  PlaySound(&SoundDatabase::coffeeLaugh);
  PlayThenLoop("laugh", "idle");
}

}  // namespace tobrin::puzzle
