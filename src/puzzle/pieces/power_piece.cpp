/*
 * Runs the piece that blasts along a line: its axis, the hits it passes on, its idle play, its
 * fuse sound and its flights. `direction` is the axis it was given, while effectiveDirection is
 * that of the coming blast, which EnsureGoodDirection may divert until ResetHitState puts it back.
 * Cascade sends hits both ways along effectiveDirection and OnUpdate eases the picture towards the
 * same value, so what is seen follows what will be hit. Idle play loops on randomAnimationFiber
 * and asks PowerPieceAnimationHelper for an action after an idle pass.
 */
#include "puzzle/pieces/power_piece.h"

#include <algorithm>
#include <array>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/skeleton/animated_rig.h"
#include "engine/skeleton/skeleton.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_constants.h"
#include "puzzle/game_events.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/piece_board.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;

void PowerPiece::Describe(TypeBuilder<PowerPiece>& type) { type.Base<Piece>(); }

namespace {

constexpr std::array<std::string_view, 3> kIdleActions{"Idle_blink", "Idle_crazy", "Idle_laugh"};

}  // namespace

bool PowerPieceAnimationHelper::ShouldShowCustomIdleAction() {
  const double now = Time::RealtimeSinceStartup();
  // The first call just starts the clock. If it comes at 100 s, a call at 110 s still gives false,
  // and one at 111 s gives true and moves the next time to 121 s.
  if (nextTimeBlastPowerIdleAction < 0) {
    nextTimeBlastPowerIdleAction = now + kSecondsBetweenActions;
    return false;
  }
  if (now <= nextTimeBlastPowerIdleAction) return false;
  nextTimeBlastPowerIdleAction = now + kSecondsBetweenActions;
  return true;
}

std::string PowerPieceAnimationHelper::GetNextIdleAnimationForPowerBee() {
  if (!ShouldShowCustomIdleAction()) return std::string(kPlainIdle);
  // Names are drawn from the list without being put back, and it is refilled once it is empty. The
  // last name of one round may still be the first of the next.
  if (idleActionsForPowerBee.empty()) idleActionsForPowerBee.assign(kIdleActions.begin(), kIdleActions.end());
  const auto at = static_cast<size_t>(CosmeticRandom().Range(0, static_cast<int>(idleActionsForPowerBee.size())));
  std::string action = std::move(idleActionsForPowerBee[at]);
  idleActionsForPowerBee.erase(idleActionsForPowerBee.begin() + static_cast<std::ptrdiff_t>(at));
  return action;
}

void PowerPiece::OnCreate() {
  // Starts the picture at its goal, so that a new piece does not swing into place.
  visualRotation = -AngleDegrees(direction);
  ShowAxisOnRig();
}

// The base call comes first because it resets the selection and the looks. The idle play has to be
// started anew here, as despawning ends its fiber.
void PowerPiece::OnSpawned() {
  Piece::OnSpawned();
  canBeRotated = false;
  prevDirection = direction;
  effectiveDirection = direction;
  Loop("idle");
  randomAnimationFiber.Start(PlayRandomAnimationCr());
}

// The blade of the axis turns; the snack and its aura stay upright. A piece without a rig turns as a whole.
void PowerPiece::ShowAxisOnRig() {
  if (!Rig() || !rig->GetSkeleton().FindBone("turn")) return;
  turnsOnRig = true;
  axisTurn = rig->OnUpdateLocal.Subscribe([this] {
    if (Bone* bone = rig->GetSkeleton().FindBone("turn")) {
      // The pose is built from the bone's setup pose each time, so visualRotation is added once
      // and does not pile up from update to update.
      BonePose pose = bone->Data().setup;
      pose.rotation += visualRotation;
      bone->SetPose(pose);
    }
  });
}

Routine PowerPiece::PlayRandomAnimationCr() {
  const auto* idle = HasAnimation("idle") ? RigExtensions::GetAnimation(*Rig(), "idle") : nullptr;
  const float loop = idle && idle->duration > 0 ? idle->duration : 1.6f;
  while (true) {
    // Waiting first means that each pass suspends, also those that `continue` below, and that an
    // action is considered after about one idle loop.
    co_yield FiberHelper::Wait(loop);
    // Skipped before the helper is asked, so a selected or hidden piece uses up neither the ten
    // seconds nor a name.
    if (Selected() || !IsShownInPlay() || (gameBoard && gameBoard->IsAfterWin())) continue;
    const std::string next = idleActions.GetNextIdleAnimationForPowerBee();
    if (next == PowerPieceAnimationHelper::kPlainIdle || !HasAnimation(next)) continue;
    PlayThenLoop(next, "idle");
    // The action's own length is waited out, so that the next pass begins counting when the idle
    // is back.
    co_yield FiberHelper::Wait(RigExtensions::GetAnimation(*Rig(), next)->duration);
  }
}

void PowerPiece::OnDespawned() {
  Piece::OnDespawned();
  PutOutWick();
}

void PowerPiece::OnDisable() {
  PutOutWick();
  if (Rig()) RigExtensions::SetToSetupPose(*Rig());
}

// Clearing the reference makes a second call harmless, which matters because both despawning and
// disabling come through here, as do selecting and unselecting.
void PowerPiece::PutOutWick() {
  if (rocketWickAudioSource) rocketWickAudioSource->Owner().Destroy();
  rocketWickAudioSource = nullptr;
}

void PowerPiece::SetPieceColor(PieceColor color) {
  // The base call may switch to another rig for the new colour, so the skin has to be set after
  // it. A colour without a name keeps the present skin.
  Piece::SetPieceColor(color);
  if (const std::string_view skin = ColorName(color); !skin.empty() && Rig()) Rig()->GetSkeleton().SetSkin(skin);
}

int PowerPiece::GetPoints(HitCause) const { return GameConstants::kPowerPiecePoints; }

void PowerPiece::DoActionOnPressed() {
  if (!canBeRotated) return;
  // OnUpdate needs the old direction to choose which way round to turn.
  prevDirection = direction;
  direction = EnsureUpright(Shift(direction, 1));
  effectiveDirection = direction;
}

void PowerPiece::ResetHitState() {
  // Undoes a diversion made for one hit. A piece that the player may rotate keeps its effective
  // axis.
  if (!canBeRotated) effectiveDirection = direction;
}

// Tries the piece's own direction first, then Up, then the diagonals. With UpLeft and Up taken, an
// UpLeft piece gets UpRight; an Up piece whose axis is taken tries UpLeft before UpRight. If
// nothing suitable is free it keeps its own. A trapped piece leaves effectiveDirection alone.
Direction PowerPiece::EnsureGoodDirection(std::span<const Direction> usedDirections) {
  if (IsTrapped()) return direction;
  const auto taken = [&](Direction dir) { return std::ranges::find(usedDirections, dir) != usedDirections.end(); };
  effectiveDirection = direction;
  if (!taken(effectiveDirection)) return effectiveDirection;
  if (effectiveDirection != Direction::Up) {
    if (!taken(Direction::Up)) return effectiveDirection = Direction::Up;
    if (effectiveDirection == Direction::UpLeft) {
      if (!taken(Direction::UpRight)) effectiveDirection = Direction::UpRight;
      return effectiveDirection;
    }
    if (effectiveDirection != Direction::UpRight) return effectiveDirection;
  }
  if (!taken(Direction::UpLeft)) {
    effectiveDirection = Direction::UpLeft;
  } else if (effectiveDirection != Direction::UpRight && !taken(Direction::UpRight)) {
    effectiveDirection = Direction::UpRight;
  }
  return effectiveDirection;
}

void PowerPiece::Cascade(Hex& atCell, const HitInfo& info) {
  if (!info.preview)
    GameEventManager::Instance().Emit(GameEventType::PowerPieceCascaded, info, info.powerbeeMultiplier);
  // When another power piece set this one off, its axis counts as taken, so the two blasts do not
  // run along the same line if another is free.
  if (info.cascadeDirection) {
    const std::array used{*info.cascadeDirection};
    EnsureGoodDirection(used);
  }
  atCell.markedDirections.push_back(effectiveDirection);
  // The piece's own cell is hit first, then the rows on either side of it.
  CascadeHits({Ref<Hex>(&atCell)}, info);
  CascadeHits(atCell.GetRowOfNeighboors(effectiveDirection), info);
  CascadeHits(atCell.GetRowOfNeighboors(Opposite(effectiveDirection)), info);
}

void PowerPiece::CascadeHits(const std::vector<Ref<Hex>>& cells, const HitInfo& info) {
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i]->CalculateHitState({
        .powerbeeMultiplier = info.powerbeeMultiplier + 1,
        .dragChainIndex = -1,
        .timing = info.timing + 1 + static_cast<int>(i),
        .afterMath = info.afterMath,
        .preview = info.preview,
        .cause = HitCause::Cascade,
        .cascadeDirection = effectiveDirection,
        .dragChainColor = PieceColor::Red,
        .lastCascadingColor = GetPieceColor(),
        .powerPiecesInChain = info.powerPiecesInChain,
    });
  }
}

void PowerPiece::OnUpdate() {
  float target = -AngleDegrees(effectiveDirection);
  // If the previous angle was 300, the picture stands near -300, and going on to -360 is a turn of
  // 60 degrees where going back to 0 would be 300.
  if (effectiveDirection == Direction::Up && AngleDegrees(prevDirection) > 180) target = -360;
  // Closes a share of the gap in each frame: a fifth of it at 0.02 s per frame, so the turn slows
  // as it nears its goal.
  visualRotation += (target - visualRotation) * Time::DeltaTime() * 10;
  if (!turnsOnRig) Owner().SetLocalEulerAngles({0, 0, visualRotation});
}

// The fuse hisses for as long as the piece is in the chain.
Routine PowerPiece::AnimateSelected() {
  // This is a plain function that returns the base routine, so the sound starts when it is called
  // and not when the routine first runs. Any earlier fuse is ended first, or its source would be
  // lost while still playing.
  PutOutWick();
  // A little play of its own gives way to the plain idle while it is in the chain.
  if (Rig() && rig->AnimationName() != "idle") Loop("idle");
  rocketWickAudioSource = PlaySound(&SoundDatabase::rocketWick, 1, true);
  return Piece::AnimateSelected();
}

Routine PowerPiece::AnimateUnSelected() {
  PutOutWick();
  return Piece::AnimateUnSelected();
}

Routine PowerPiece::AnimateRemoval() {
  // The idle play could otherwise replace the flight on track 0.
  randomAnimationFiber.Terminate();
  EffectManager::SpawnPowerBlast(InFront(), Owner().Layer());
  PlaySound(&SoundDatabase::powerPieceRelease);
  if (HasAnimation(flyAnimation)) {
    const auto entry = RigExtensions::PlayAnimation(*Rig(), 0, flyAnimation, false);
    // The removal lasts as long as the flight animation; without an entry there is nothing to wait
    // for.
    co_yield FiberHelper::Wait(entry ? entry->endTime : 0);
  } else {
    co_yield ScaleTransform(Ref<SceneObject>(&Owner()), Owner().LocalScale(), {0, 0, 0}, {}, 0.1f);
  }
  canBeRotated = false;
}

Routine PowerPiece::AnimateFlyin(Vec3 pos) {
  // AnimateFlyout turned the piece Up for the wait; now it swings back to its own axis while it
  // flies.
  effectiveDirection = direction;
  return FlyTo(Ref<SceneObject>(&Owner()), pos);
}

// Up on its line beside the board, pointing up, where it waits for the refill to give it a place.
Routine PowerPiece::AnimateFlyout(int num, float y) {
  effectiveDirection = Direction::Up;
  co_yield FiberHelper::Wait(0.2f);
  const bool portrait = !gameBoard || gameBoard->ScreenAspect() >= 1;
  const float n = static_cast<float>(num);
  // Number 2 goes to (80, y, -16.2) in portrait and to (y, 200, -16.2) on a wide screen. The small
  // step in z gives each one its own depth.
  const Vec3 to = portrait ? Vec3(n * 40, y, -16 - 0.1f * n) : Vec3(y, n * 100, -16 - 0.1f * n);
  const Ref<SceneObject> self(&Owner());
  co_yield MoveTransform(self, self->Position(), to, AnimationCurve{{0, 0}, {1, 1}}, 0.3f);
}

Routine IFlyIn::FlyTo(Ref<SceneObject> piece, Vec3 pos) {
  // The flight starts from wherever the piece is when the routine begins to run.
  co_yield MoveTransform(piece, piece->Position(), pos, {}, 0.2f);
}

}  // namespace tobrin::puzzle
