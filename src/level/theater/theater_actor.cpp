/*
 * Chooses and starts the animations of the characters on the stage. While enabled, an actor runs a
 * loop that polls its rig and starts the idle animation when nothing plays; reactions go through
 * PlayAnimation, which can queue, delay or condition them. Tobrin has a second rig for his goal
 * reactions, and CurrentRig() picks the one that shows, so the right rig must be shown before
 * PlayAnimation is called. The friends share SideActor's behaviour and differ in the names and
 * delays they pass to it. Idling and delayed starts use separate fibers, so stopping one leaves
 * the other running.
 */
#include "level/theater/theater_actor.h"

#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::level {

using views::RigExtensions::HasAnimation;

void TheaterActor::Describe(TypeBuilder<TheaterActor>& type) {
  type.Base<Component>().Field("CharacterRig", &TheaterActor::CharacterRig);
}

// The skeleton is checked first because the state is asked only on a rig that has one. Track 0 is
// the track that every animation here plays on.
bool TheaterActor::IsPlaying(AnimatedRig& rig) { return rig.HasSkeleton() && rig.State().GetCurrent(0) != nullptr; }

std::string TheaterActor::CurrentAnimationName() {
  if (!CharacterRig->HasSkeleton()) return "";
  return std::string(CharacterRig->AnimationName());
}

// A rig without a skeleton counts as animated, which keeps the idle loop waiting instead of
// playing on it.
bool TheaterActor::IsCurrentlyAnimated() { return !CharacterRig->HasSkeleton() || IsPlaying(*CharacterRig); }

void TheaterActor::PlayAnimation(const std::string& name, PlayAnimationParams params) {
  AnimatedRig& rig = CurrentRig();
  // A name that the rig lacks is dropped silently, and its OnTrigger never runs.
  if (!HasAnimation(rig, name)) return;
  if (params.InQueue) {
    rig.State().AddAnimation(0, name, params.Loop);
    return;
  }
  // A request for the animation the rig already reports is ignored, so a repeat neither restarts
  // it nor triggers its sound again.
  if (rig.AnimationName() == name) return;
  if (params.Delay > 0) {
    animationFiber.Start(PlayDelayed(name, std::move(params)));
  } else {
    PlayNow(name, params);
  }
}

// Takes its arguments by value, since the caller's references may be gone once the wait is over.
Routine TheaterActor::PlayDelayed(std::string name, PlayAnimationParams params) {
  co_yield FiberHelper::Wait(params.Delay);
  PlayNow(name, params);
}

void TheaterActor::PlayNow(const std::string& name, const PlayAnimationParams& params) {
  // Asked after the delay, not at the request: a chain reaction that waited .25 seconds gives way
  // if another animation has started meanwhile.
  if (params.Conditions && !params.Conditions(name)) return;
  // The rig is looked up again here, as Tobrin may have changed rigs during the wait.
  CurrentRig().State().SetAnimation(0, name, params.Loop);
  if (params.OnTrigger) params.OnTrigger(name);
}

// The one place that starts the idle loop: after StopIdling an actor does not fall back to idle
// until it is enabled again.
void TheaterActor::OnEnable() {
  IsChainAnimationAllowed = true;
  idleFiber.Start(IdleUpdate());
}

void TheaterActor::OnDisable() { idleFiber.Terminate(); }

void TheaterActor::OnDestroy() {
  idleFiber.Terminate();
  // A delayed start has to end here as well, because it uses this actor's members after its wait.
  animationFiber.Terminate();
}

Routine TheaterActor::IdleUpdate() {
  while (true) {
    // One try a pass: a rig that lacks its idle would otherwise keep this loop from ever yielding.
    if (!IsCurrentlyAnimated()) PlayIdle();
    // Asked again, as PlayIdle may have had no effect. A playing rig is polled every .1 seconds,
    // an unanimated one on the next frame.
    if (IsCurrentlyAnimated()) {
      co_yield FiberHelper::Wait(.1f);
    } else {
      co_yield FiberHelper::WaitForFrames(1);
    }
  }
}

// Tobrin

void TobrinActor::Describe(TypeBuilder<TobrinActor>& type) {
  type.Base<TheaterActor>().Field("goalRig", &TobrinActor::goalRig, MayBeEmpty{});
}

// The result becomes the tail of an animation name, such as "Objetive_Banner_Start_Points", so its
// spelling has to match the rig's.
std::string TobrinActor::GetAnimSufix(GoalType goalType) {
  switch (goalType) {
    case GoalType::Points: return "Points";
    case GoalType::CollectDropPieces: return "Drop_Piece";
    case GoalType::RemoveWaffles: return "Special_Tile";
    case GoalType::FreePieces: return "Trapped_Piece";
    case GoalType::CollectPieces: return "Collect_Pieces";
    case GoalType::RemoveJumperMonsters: return "Jumper_Monster";
    default: return "";
  }
}

void TobrinActor::SetTobrinRig(GoalType type) {
  if (goalTobrin) goalTobrin->Owner().Destroy();
  goalTobrin = nullptr;
  goalType = type;
  // One rig holds the banners and reactions of every goal.
  if (goalRig) {
    const Ref<SceneObject> copy = SceneObject::Create("GoalTobrin", &Owner());
    // Layer, position and scale are copied from the normal rig, so that a change of rigs does not
    // visibly move him.
    copy->SetLayer(CharacterRig->Owner().Layer());
    copy->SetLocalPosition(CharacterRig->Owner().LocalPosition());
    copy->SetLocalScale(CharacterRig->Owner().LocalScale());
    goalTobrin = copy->AddComponent<AnimatedRig>(goalRig);
  }
  SetNormal();
}

void TobrinActor::SetGoalRig(Ref<AnimatedRig> rig) {
  goalTobrin = std::move(rig);
  SetNormal();
}

bool TobrinActor::ShowsGoalRig() const { return goalTobrin && goalTobrin->Owner().IsActiveSelf(); }

void TobrinActor::SetNormal() {
  SetShown(goalTobrin, false);
  CharacterRig->Owner().SetActive(true);
}

// An empty name skips the animation check and shows the goal rig whenever there is one. After
// false the normal rig shows, so the caller should not go on to play the goal animation.
bool TobrinActor::SetCurrent(std::string_view animName) {
  if (!goalTobrin || (!animName.empty() && !HasAnimation(*goalTobrin, animName))) {
    SetNormal();
    return false;
  }
  goalTobrin->Owner().SetActive(true);
  CharacterRig->Owner().SetActive(false);
  return true;
}

AnimatedRig& TobrinActor::CurrentRig() { return ShowsGoalRig() ? *goalTobrin : *CharacterRig; }

// Only a rig that shows is considered. Once the goal rig's track is empty this gives false, the
// idle loop calls PlayIdle, and that brings the normal rig back.
bool TobrinActor::IsCurrentlyAnimated() {
  if (CharacterRig->Owner().IsActiveSelf() && (!CharacterRig->HasSkeleton() || IsPlaying(*CharacterRig))) return true;
  return ShowsGoalRig() && (!goalTobrin->HasSkeleton() || IsPlaying(*goalTobrin));
}

// False while the goal rig shows, since the normal one is then inactive; a dragged chain therefore
// cannot interrupt a goal reaction.
bool TobrinActor::InIdleAnimation() {
  return CharacterRig->Owner().IsActiveSelf() && CharacterRig->HasSkeleton() && CharacterRig->AnimationName() == "Idle";
}

void TobrinActor::PlayIdle() {
  SetNormal();
  PlayAnimation("Idle", {.Loop = true});
}

void TobrinActor::PlayNomwick() {
  SetNormal();
  StopIdling();
  PlayAnimation("Nomwick", {.Loop = true});
}

void TobrinActor::PlayDraggedChain(int piecesOnChain) {
  if (!IsChainAnimationAllowed || !InIdleAnimation()) return;
  SetNormal();
  // With kLongLine at 7, a chain of 6 cells gets the short reaction and one of 7 the long one.
  PlayAnimation(piecesOnChain < kLongLine ? "Short_Line" : "Long_Line",
                {.Conditions = [this](const std::string&) { return InIdleAnimation() && IsChainAnimationAllowed; }});
}

void TobrinActor::PlayOpenBasket() {
  SetNormal();
  PlayAnimation("FTUE_Punch");
}

void TobrinActor::PlayReactBasket() {
  SetNormal();
  StopIdling();
  PlayAnimation("FTUE_Reacts_Pipwick");
}

void TobrinActor::PlayGoalReaction(const std::string& name, std::function<void()> sound) {
  if (!SetCurrent(name)) return;
  // The sound hangs on OnTrigger, so it is heard only when the animation really starts.
  PlayAnimation(name, {.OnTrigger = [sound = std::move(sound)](const std::string&) {
                  if (sound) sound();
                }});
}

void TobrinActor::PlayWaffle() {
  PlayGoalReaction("Special_Tile", [] { Database::Sounds().TobrinWaffleHeart.Play(); });
}

void TobrinActor::PlayIce() {
  PlayGoalReaction("Trapped_Piece", [] { Database::Sounds().TobrinFrozenPieceEat.Play(); });
}

void TobrinActor::PlayCasserole() {
  PlayGoalReaction("Drop_Piece", [] { Database::Sounds().CollectCasserole.Play(); });
}

void TobrinActor::PlayMonsterHit() { PlayGoalReaction("Jumper_Monster_Hit"); }

void TobrinActor::PlayMonsterRemoved() { PlayGoalReaction("Jumper_Monster_Win_1"); }

void TobrinActor::PlayRemoveOnion() {
  if (!SetCurrent("Jumper_Monster_Takes_Off_Ring")) return;
  PlayAnimation("Jumper_Monster_Takes_Off_Ring");
  // Queued, because a direct request would replace the ring animation at once.
  PlayAnimation(Random::Value() > .5f ? "Jumper_Monster_Win_1" : "Jumper_Monster_Win_2", {.InQueue = true});
}

void TobrinActor::PlayCollectedPiece() { PlayGoalReaction("Collect_Pieces"); }

void TobrinActor::PlayGoalAchieved() {
  if (goalType == GoalType::RemoveJumperMonsters) PlayGoalReaction("Jumper_Monster_Get_Rid_Onion");
}

void TobrinActor::PlayBannerIntro(GoalType type) {
  const std::string suffix = GetAnimSufix(type);
  if (suffix.empty() || !SetCurrent("Objetive_Banner_Start_" + suffix)) return;
  PlayAnimation("Objetive_Banner_Start_" + suffix);
  // This loop keeps Tobrin counted as animated, so the idle loop will not take the banner away;
  // PlayBannerOut does.
  PlayAnimation("Objetive_Banner_Idle_" + suffix, {.Loop = true, .InQueue = true});
}

void TobrinActor::PlayBannerOut(GoalType type) {
  const std::string suffix = GetAnimSufix(type);
  if (!suffix.empty() && SetCurrent("Objetive_Banner_Transition_" + suffix)) {
    PlayAnimation("Objetive_Banner_Transition_" + suffix);
  } else {
    // Also the way out when the rig has no transition: PlayIdle returns to the normal rig, which
    // hides a banner still looping.
    PlayIdle();
  }
}

// The friends

void SideActor::Describe(TypeBuilder<SideActor>& type) { type.Base<TheaterActor>(); }

bool SideActor::InIdleAnimation() {
  if (!CharacterRig->HasSkeleton()) return false;
  const std::string_view name = CharacterRig->AnimationName();
  // The blink counts as idling too. An empty blink name is left out, or it would match a rig that
  // reports an empty animation name.
  return name == lines.idle || (!lines.idleBlink.empty() && name == lines.idleBlink);
}

void SideActor::PlayIdle() { PlayAnimation(lines.idle, {.Loop = true}); }

void SideActor::PlayNomwick() {
  StopIdling();
  PlayAnimation(lines.nomwick, {.Loop = true});
}

void SideActor::PlayDraggedChain(int piecesOnChain) {
  PlayAnimation(piecesOnChain < kLongLine ? lines.shortLine : lines.longLine,
                {.Delay = lines.chainDelay,
                 .Conditions =
                     [this](const std::string&) {
                       // Asked after chainDelay, so a goal reaction that began in the meantime is
                       // not cut off.
                       return InIdleAnimation() && (!lines.chainNeedsPermission || IsChainAnimationAllowed);
                     }});
}

void PombleActor::Describe(TypeBuilder<PombleActor>& type) { type.Base<SideActor>(); }
PombleActor::PombleActor() : SideActor({"idle", "idle_blink", "short_line", "long_line", "nomwick", .25f}) {}
void PombleActor::PlayReactBasket() {
  StopIdling();
  PlayAnimation("FTUE_react_pipwick");
}

void DrummetActor::Describe(TypeBuilder<DrummetActor>& type) { type.Base<SideActor>(); }
// The last value makes his chain reaction wait for permission, which the frozen-snack scene
// withdraws when it sends ice balls flying.
DrummetActor::DrummetActor() : SideActor({"idle", "idle_blink", "short_line", "long_line", "nomwick", .25f, true}) {}
void DrummetActor::PlayIce() { PlayAnimation("ice"); }

void VelmiraActor::Describe(TypeBuilder<VelmiraActor>& type) { type.Base<SideActor>(); }
VelmiraActor::VelmiraActor() : SideActor({"idle", "idle_blink", "short_line", "long_line", "nomwick", .25f}) {}
void VelmiraActor::PlayCollectedPiece() { PlayAnimation("pieces"); }

void FizzetActor::Describe(TypeBuilder<FizzetActor>& type) { type.Base<SideActor>(); }
FizzetActor::FizzetActor()
    : SideActor({"fizzet_idle", "fizzet_idle_blink", "fizzet_short_line", "fizzet_long_line", "fizzet_nomwick", .3f}) {}
void FizzetActor::PlayWaffle() {
  PlayAnimation("fizzet_waffle", {.OnTrigger = [](const std::string&) { Database::Sounds().FizzetWaffle.Play(); }});
}

void PipwickActor::Describe(TypeBuilder<PipwickActor>& type) { type.Base<SideActor>(); }
// No blink, and a delay of 0, so his chain reaction starts within the call itself.
PipwickActor::PipwickActor() : SideActor({"pipwick_idle", "", "short_line", "long_line", "pipwick_nomwick", 0}) {}
void PipwickActor::PlayMonsterHit() { PlayAnimation("pipwick_onion_hit"); }
void PipwickActor::PlayMonsterRemoved() { PlayAnimation("pipwick_onion_win"); }
void PipwickActor::PlayRemoveOnion() { PlayAnimation("pipwick_onion_take_off_ring", {.Delay = .1f}); }

}  // namespace tobrin::level
