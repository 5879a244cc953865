/*
 * Gives a board piece its looks, its motion and its default rules. Spawning, colouring and
 * selecting all go through UpdateSprites, which sets the sprite and then the rig; the selection
 * movement runs on animFiber and idle play on randomAnimationFiber. The rules ask the board about
 * the piece's cell and take a missing board as neither trapped nor under a slug. A fall has two
 * stages: AddTravel records timed steps, then AnimateDropTravel2 plays a copy of them, so the
 * route has to be complete before playback starts.
 */
#include "puzzle/pieces/piece.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/skeleton/animated_rig.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/piece_board.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

// The seconds that one pass of gravity takes on the screen.
constexpr float kSecondsPerDropPass = 0.1f;

int DragChainLength(const Ref<IPieceBoard>& board) { return board ? board->DragChainLength() : 0; }

}  // namespace

void Piece::Describe(TypeBuilder<Piece>& type) {
  type.Base<Component>()
      .Field("sprite", &Piece::sprite, MayBeEmpty())
      .Field("normalSpritePerColor", &Piece::normalSpritePerColor)
      .Field("selectedSpritePerColor", &Piece::selectedSpritePerColor)
      .Field("rig", &Piece::rig, MayBeEmpty())
      .Field("rigAnimPerColor", &Piece::rigAnimPerColor)
      .Field("previewPoints", &Piece::previewPoints, MayBeEmpty());
}

void Piece::OnSpawned() {
  // The exact type check leaves derived kinds with idleLoop at true. The draw is made once per
  // object and not once per spawn, so a pooled snack keeps its habit when it is reused.
  if (typeid(*this) == typeid(Piece) && firstInstance) {
    idleLoop = CosmeticRandom().Value() < PiecesDatabase::AnimatedPiecesPercentage;
    firstInstance = false;
  }
  const bool initiating = gameBoard && gameBoard->IsBuildingUp();
  interactible = !initiating;
  if (!initiating) animateAtSpawn = true;
  // SetSelected returns early when the value does not change. Setting the flag to true first makes
  // the next call run UpdateSprites even on a piece that was already unselected.
  selected = true;
  SetSelected(false);
  Owner().SetLocalScale({0, 0, 0});
  travelRoute.clear();
  hasBeenDropped = false;
}

void Piece::OnDespawned() {
  interactible = false;
  animateAtSpawn = false;
  StopAnimating();
}

// Both fibers change the scale or the rig, so they have to end before a pooled piece is handed out
// again, or an old routine would go on moving it in its next use.
void Piece::StopAnimating() {
  animFiber.Terminate();
  randomAnimationFiber.Terminate();
}

void Piece::SetPieceColor(PieceColor color) {
  pieceColor = color;
  UpdateSprites();
}

void Piece::SetSelected(bool value) {
  if (value == selected) return;
  selected = value;
  UpdateSprites();
  // The looks change at once in either case; just the movement and its sound are left out while
  // the piece is not yet in play.
  if (interactible) animFiber.Start(value ? AnimateSelected() : AnimateUnSelected());
}

void Piece::UpdateSprites() {
  if (selected) ClearRigTrack();
  // A kind without selected sprites keeps its normal ones while it is in the chain.
  const auto& names = selected && !selectedSpritePerColor.empty() ? selectedSpritePerColor : normalSpritePerColor;
  SetSprite(names);
  ShowRig();
}

// A kind with a rig for each colour shows the one of its colour; a colour without one keeps the rig it had. A selected
// piece wobbles, any other idles.
void Piece::ShowRig() {
  if (!rigAnimPerColor.empty()) {
    const auto at = static_cast<size_t>(pieceColor);
    if (at < rigAnimPerColor.size()) rig = rigAnimPerColor[at];
    for (const Ref<AnimatedRig>& each : rigAnimPerColor) {
      SetShown(each, each == rig);
    }
  }
  // A piece without a usable rig leaves here, so its depth is not touched either.
  if (!Rig()) return;
  if (selected && HasAnimation("selected")) return PlaySelectedExpression();
  // The name check keeps a running idle from starting over each time the sprites are refreshed. A
  // selected piece whose rig has no "selected" also lands here and stays at depth 0.
  if (HasAnimation("idle") && rig->AnimationName() != "idle") RigExtensions::PlayAnimation(*rig, 0, "idle", idleLoop);
  SetDepth(0);
}

void Piece::PlaySelectedExpression() {
  if (!HasAnimation("selected")) return;
  if (rig->AnimationName() != "selected") RigExtensions::PlayAnimation(*rig, 0, "selected", true);
  SetDepth(-10);
}

std::string_view Piece::ColorName(PieceColor color) {
  // The index is the numeric value of PieceColor, so the order has to follow that enum. A value
  // past the end gives an empty view.
  static constexpr std::array<std::string_view, 5> kNames{"red", "green", "blue", "yellow", "pink"};
  const auto at = static_cast<size_t>(color);
  return at < kNames.size() ? kNames[at] : std::string_view();
}

void Piece::SetDepth(float z) {
  const Vec3 at = Owner().LocalPosition();
  Owner().SetLocalPosition({at.x, at.y, z});
}

void Piece::SetSprite(const std::vector<std::string>& namePerColor) {
  const auto at = static_cast<size_t>(pieceColor);
  // A colour past the end of the list, or one with an empty name, leaves the sprite as it was.
  if (sprite && at < namePerColor.size() && !namePerColor[at].empty()) sprite->SetSpriteName(namePerColor[at]);
}

// The link: up to 1.2 and settling at 1.05, in 140 ms.
Routine Piece::AnimateSelected() {
  PlaySound(&SoundDatabase::foodSelect, ChainPitch(DragChainLength(gameBoard)));
  const Ref<SceneObject> self(&Owner());
  co_yield ScaleTransform(self, self->LocalScale(), {1.2f, 1.2f, kSizeWhenSelected.z}, {}, 0.07f);
  co_yield ScaleTransform(self, self->LocalScale(), {1.05f, 1.05f, kSizeWhenSelected.z}, {}, 0.07f);
  // Selected pieces do not wobble in step.
  if (!HasAnimation("selected")) co_return;
  // Idle play uses track 0 too and could replace the wobble that starts below.
  randomAnimationFiber.Terminate();
  if (const auto entry = RigExtensions::PlayAnimation(*rig, 0, "selected", true))
    entry->time = CosmeticRandom().Range(0.0f, 1.0f);
}

Routine Piece::AnimateUnSelected() {
  // When the last piece leaves the chain its length is 0, and letting go makes no sound.
  if (const int chain = DragChainLength(gameBoard); chain > 0) PlaySound(&SoundDatabase::foodSelect, ChainPitch(chain));
  co_yield ScaleTransform(Ref<SceneObject>(&Owner()), Owner().LocalScale(), {1, 1, 0.987f}, {}, 0.14f);
  co_yield Wait(2 * CosmeticRandom().Value());
  if (!Rig() || rig->AnimationName() != "selected") co_return;
  randomAnimationFiber.Start(PlayRandomAnimationCr());
  Loop("idle");
}

Routine Piece::PlayRandomAnimationCr() { co_return; }

// Lifts the limits that OnSpawned or HideDuringBoardBuildup set for the build-up; from here on
// selecting the piece is animated.
Routine Piece::PlayParticles() {
  interactible = true;
  animateAtSpawn = true;
  co_return;
}

// The clear: a squash that keeps the volume for 60 ms, then the crumbs.
Routine Piece::AnimateRemoval() {
  const Ref<SceneObject> self(&Owner());
  // 1.25 × 0.8 = 1, so what the piece gains in width it loses in height. The blast is spawned
  // between the two scalings, when the squash is at its fullest.
  co_yield ScaleTransform(self, self->LocalScale(), {1.25f, 0.8f, 1}, {}, 0.06f);
  EffectManager::SpawnBlast(InFront(), Owner().Layer(), GetPieceColor(), Type);
  co_yield ScaleTransform(self, self->LocalScale(), {0, 0, 0}, {}, 0.06f);
}

void Piece::PrepareAnimateSpawning() { Owner().SetLocalScale({0, 0, 0}); }

Routine Piece::AnimateSpawning() {
  co_yield ScaleTransform(Ref<SceneObject>(&Owner()), {0, 0, 0}, {1, 1, 1}, {}, 0.2f);
}

void Piece::HideDuringBoardBuildup() {
  animateAtSpawn = false;
  PrepareAnimateSpawning();
}

// Rules

bool Piece::IsTrapped() const {
  // The board's lookup takes a Ref to a non-const piece, hence the cast. A piece that lies in no
  // cell counts as free.
  const Ref<Hex> cell = gameBoard ? gameBoard->FindCellWithPiece(Ref<Piece>(const_cast<Piece*>(this))) : Ref<Hex>();
  return cell && cell->Trapped();
}

bool Piece::IsUnderSlug() const { return gameBoard && gameBoard->IsSlugAtPiece(Ref<Piece>(const_cast<Piece*>(this))); }

// A free piece goes with any cause but splash damage. A trapped one is the reverse: it goes with
// splash damage alone, and then just when a slug is on it.
bool Piece::CanBeRemoved(HitCause cause) const {
  if (!Removable()) return false;
  if (IsTrapped()) return cause == HitCause::SplashDamage && IsUnderSlug();
  return cause != HitCause::SplashDamage;
}

// Wider than CanBeRemoved for a free piece: splash damage may hit it, yet does not remove it.
bool Piece::CanBeHit(HitCause cause) const {
  if (IsTrapped()) return cause == HitCause::SplashDamage && IsUnderSlug();
  return true;
}

bool Piece::IsDraggable() const { return !IsUnderSlug(); }

// Falling

void Piece::AddTravel(int time, Vec3 pos, bool inFront) {
  if (inFront) {
    travelRoute.insert(travelRoute.begin(), {time, pos});
    animateSpawn = true;
  } else {
    travelRoute.push_back({time, pos});
  }
  hasBeenDropped = true;
}

bool Piece::DidTravelThisIteration(int dropIteration) const {
  return std::ranges::any_of(travelRoute, [&](const TravelPos& step) { return step.time == dropIteration; });
}

// The speed carries over from segment to segment, so a long fall keeps gathering pace.
struct Piece::MoveTowardsState {
  Vec3 src, dest;
  float speed = 0;
  float acc = 50;
  float maxSpeed = 40;
};

// With frames of 0.02 s, a fall from rest has progress 0, 0.02 and 0.06 in its first three frames,
// as the speed grows by 1 each frame. The finishing step does not yield, so the next segment can
// begin in the same frame; progress beyond 1 is clamped off.
Routine Piece::MoveTowards(std::shared_ptr<MoveTowardsState> state) {
  for (float t = 0; t < 1;) {
    t += state->speed * Time::DeltaTime();
    state->speed = std::min(state->speed + state->acc * Time::DeltaTime(), state->maxSpeed);
    Owner().SetLocalPosition(state->src + (state->dest - state->src) * std::clamp(t, 0.0f, 1.0f));
    if (t < 1) co_yield kNextFrame;
  }
}

Routine Piece::AnimateDropTravel2() {
  // A selection movement still under way would change the scale at the same time as the fall.
  animFiber.Terminate();
  // The copy keeps the walk valid if travelRoute is changed or cleared while this routine is
  // suspended.
  const std::vector<TravelPos> route = travelRoute;
  if (animateSpawn) PrepareAnimateSpawning();
  const auto state = std::make_shared<MoveTowardsState>();
  OnStartDropTravel();
  for (size_t index = 0, iteration = 0; index < route.size(); ++iteration) {
    const TravelPos& step = route[index];
    // Passes in which the piece does not move are waited out. For steps at times 2 and 3, passes 0
    // and 1 cost 0.1 s each, then both moves run without a wait between them.
    if (step.time != static_cast<int>(iteration)) {
      co_yield Wait(kSecondsPerDropPass);
      continue;
    }
    const Vec3 from = Owner().LocalPosition();
    state->src = {from.x, from.y, 2};
    state->dest = {step.pos.x, step.pos.y, 2};
    if (animateSpawn) {
      co_yield Wait(0.2f);
      // Cleared before the growth starts, so later steps of the route are plain moves and do not
      // grow the piece again.
      animateSpawn = false;
      co_yield RunParallel(AnimateSpawning(), MoveTowards(state));
    } else {
      co_yield MoveTowards(state);
    }
    ++index;
  }
  // Pieces that land high sound high.
  const float landedAt = Owner().LocalPosition().y;
  // The second value runs from 2.5 at a height of 650 down to 0.5 at -450; a landing at 100 gives
  // 1.5.
  PlaySound(&SoundDatabase::landAfterDrop, Lerp(2.5f, 0.5f, (650 - landedAt) / 1100));
  OnFinishDropTravel();
  co_yield AnimateLanding();
  SetSelected(false);
}

Routine Piece::AnimateLanding() {
  const Ref<SceneObject> self(&Owner());
  const Vec3 landed = Owner().LocalPosition();
  // A squash down and back, keeping the volume, over a fifth of a second.
  co_yield Animate(0.16f, [self, landed](float t) {
    // The sine goes from 0 to 1 and back to 0, so the squash is deepest, and the piece 10 units
    // lower, halfway through.
    const float v = std::sin(t * std::numbers::pi_v<float>);
    self->SetLocalScale(Vec3(1, 1, 1) + v * (Vec3(1.15f, 0.85f, 0.987f) - Vec3(1, 1, 1)));
    self->SetLocalPosition(landed + v * Vec3(0, -10, 0));
  });
  // A sine taken at a float pi is not exactly 0, so the rest scale and position are set outright
  // at the end.
  self->SetLocalScale({1, 1, 1});
  self->SetLocalPosition(landed);
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

// Acts on the children and leaves the piece's own object active.
void Piece::SetChildrenShown(bool shown) {
  for (const Ref<SceneObject>& child : Owner().ChildRefs()) child->SetActive(shown);
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

void Piece::PlayRigAnimation(std::string_view animationName) {
  if (HasAnimation(animationName)) RigExtensions::PlayAnimation(*rig, 0, animationName, false);
}

void Piece::ClearRigTrack() {
  if (Rig()) rig->State().ClearTrack(1);
}

// A rig without a skeleton counts as none. HasAnimation goes through here, which is why callers
// may dereference `rig` once it has returned true.
Ref<AnimatedRig> Piece::Rig() { return rig && rig->HasSkeleton() ? rig : nullptr; }

bool Piece::HasAnimation(std::string_view name) { return Rig() && RigExtensions::HasAnimation(*rig, name); }

void Piece::Loop(std::string_view animationName, int track) {
  if (HasAnimation(animationName)) RigExtensions::PlayAnimation(*rig, track, animationName, true);
}

// Without `once` the loop starts straight away and `delay` is not used; without `looped` nothing
// is queued behind `once`.
void Piece::PlayThenLoop(std::string_view once, std::string_view looped, float delay) {
  if (!HasAnimation(once)) return Loop(looped);
  RigExtensions::PlayAnimation(*rig, 0, once, false);
  if (HasAnimation(looped)) RigExtensions::AddAnimationInQueue(*rig, 0, looped, true, delay);
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

void Piece::PlayWinExpression(bool fromStart) {
  // Checked before anything is hidden, so a piece that cannot cheer keeps its sprite.
  if (!HasAnimation("win")) return;
  SetShown(sprite, false);
  rig->Owner().SetActive(true);
  // Otherwise a pending idle play could cut the cheer short on the same track.
  randomAnimationFiber.Terminate();
  if (fromStart) RigExtensions::SetToSetupPose(*rig);
  PlayRigAnimation("win");
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

void Piece::PlayRandomExpression() {
  if (selected || !HasAnimation("random") || (gameBoard && gameBoard->IsAfterWin())) return;
  RigExtensions::PlayAnimation(*rig, 0, "random", false);
  // The queued idle keeps the piece's own habit: it repeats or plays once, as idleLoop says.
  if (HasAnimation("idle")) RigExtensions::AddAnimationInQueue(*rig, 0, "idle", idleLoop);
}

}  // namespace tobrin::puzzle
