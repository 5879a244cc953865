#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "boot/fibers/fiber.h"
#include "engine/skeleton/animated_rig.h"
#include "platform/database/goal_type.h"

namespace tobrin::level {

// How an actor plays an animation that it is asked for.
struct ActorAnimationParams {
  float Delay = 0;
  bool Loop = false;
  bool InQueue = false;  // after what plays; Delay, OnTrigger and Conditions do not apply then
  std::function<void(const std::string&)> OnTrigger;
  std::function<bool(const std::string&)> Conditions;  // asked when it is about to start
};

// A character on the stage above the board. While enabled it falls back into its idle loop whenever nothing plays;
// everything else is a reaction that its scene or the theater asks for.
class TheaterActor : public Component {
 public:
  using PlayAnimationParams = ActorAnimationParams;

  // A chain of this many cells or more gets the long reaction.
  static constexpr int kLongLine = 7;

  static void Describe(TypeBuilder<TheaterActor>& type);

  void PlayAnimation(const std::string& name, PlayAnimationParams params = {});
  std::string CurrentAnimationName();

  virtual bool IsCurrentlyAnimated();
  virtual AnimatedRig& CurrentRig() { return *CharacterRig; }
  virtual bool InIdleAnimation() = 0;
  virtual void PlayDraggedChain(int piecesOnChain) = 0;
  virtual void PlayNomwick() = 0;
  virtual void PlayIdle() = 0;

  virtual void PlayWaffle() {}
  virtual void PlayIce() {}
  virtual void PlayMonsterHit() {}
  virtual void PlayMonsterRemoved() {}
  virtual void PlayRemoveOnion() {}
  virtual void PlayCollectedPiece() {}
  virtual void PlayReactBasket() {}
  virtual void PlayGoalAchieved() {}

  Ref<AnimatedRig> CharacterRig;
  bool IsChainAnimationAllowed = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void StopIdling() { idleFiber.Terminate(); }
  static bool IsPlaying(AnimatedRig& rig);

 private:
  Routine IdleUpdate();
  Routine PlayDelayed(std::string name, PlayAnimationParams params);
  void PlayNow(const std::string& name, const PlayAnimationParams& params);

  Fiber idleFiber, animationFiber;
};

// The walrus. Besides his own rig he wears, for the level's goal, the one that holds the objective banner and his
// reactions to the goal; at most one of the two shows.
class TobrinActor final : public TheaterActor {
 public:
  static void Describe(TypeBuilder<TobrinActor>& type);

  // Empty for a goal that has no banner.
  static std::string GetAnimSufix(platform::GoalType goalType);

  void SetTobrinRig(platform::GoalType goalType);
  // Useful where the goal rig comes from elsewhere than the goals database.
  void SetGoalRig(Ref<AnimatedRig> rig);
  void SetNormal();
  // Shows the goal rig when it can play `animName`; otherwise the normal one, and false.
  bool SetCurrent(std::string_view animName);
  bool ShowsGoalRig() const;
  Ref<AnimatedRig> GoalRig() const { return goalTobrin; }

  void PlayBannerIntro(platform::GoalType goalType);
  void PlayBannerOut(platform::GoalType goalType);
  void PlayCasserole();
  void PlayOpenBasket();

  bool IsCurrentlyAnimated() override;
  AnimatedRig& CurrentRig() override;
  bool InIdleAnimation() override;
  void PlayDraggedChain(int piecesOnChain) override;
  void PlayNomwick() override;
  void PlayIdle() override;
  void PlayWaffle() override;
  void PlayIce() override;
  void PlayMonsterHit() override;
  void PlayMonsterRemoved() override;
  void PlayRemoveOnion() override;
  void PlayCollectedPiece() override;
  void PlayReactBasket() override;
  void PlayGoalAchieved() override;

 private:
  // On the goal rig, once; `sound` names an entry of the sound database, or is empty.
  void PlayGoalReaction(const std::string& name, std::function<void()> sound = {});

 public:
  std::shared_ptr<RigAsset> goalRig;  // for every goal type

 private:
  Ref<AnimatedRig> goalTobrin;
  platform::GoalType goalType = platform::GoalType::Points;
};

// One of Tobrin's friends: the same behaviour for all, told apart by their animation names and chain delay.
class SideActor : public TheaterActor {
 public:
  struct Lines {
    std::string idle, idleBlink;  // idleBlink may be empty
    std::string shortLine, longLine, nomwick;
    float chainDelay = 0;
    bool chainNeedsPermission = false;  // whether the chain reaction also waits for IsChainAnimationAllowed
  };

  static void Describe(TypeBuilder<SideActor>& type);

  explicit SideActor(Lines lines) : lines(std::move(lines)) {}

  bool InIdleAnimation() override;
  void PlayDraggedChain(int piecesOnChain) override;
  void PlayNomwick() override;
  void PlayIdle() override;

 protected:
  Lines lines;
};

class PombleActor final : public SideActor {
 public:
  static void Describe(TypeBuilder<PombleActor>& type);
  PombleActor();
  void PlayReactBasket() override;
};

class DrummetActor final : public SideActor {
 public:
  static void Describe(TypeBuilder<DrummetActor>& type);
  DrummetActor();
  void PlayIce() override;
};

class VelmiraActor final : public SideActor {
 public:
  static void Describe(TypeBuilder<VelmiraActor>& type);
  VelmiraActor();
  void PlayCollectedPiece() override;
};

class FizzetActor final : public SideActor {
 public:
  static void Describe(TypeBuilder<FizzetActor>& type);
  FizzetActor();
  void PlayWaffle() override;
};

class PipwickActor final : public SideActor {
 public:
  static void Describe(TypeBuilder<PipwickActor>& type);
  PipwickActor();
  void PlayMonsterHit() override;
  void PlayMonsterRemoved() override;
  void PlayRemoveOnion() override;
};

}  // namespace tobrin::level
