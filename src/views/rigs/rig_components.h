#pragma once

#include <string>
#include <vector>

#include "engine/effects/particle_system.h"
#include "engine/skeleton/animated_rig.h"
#include "views/instantiator/instantiator.h"

// Small components with which a template sets a rig going, without code of its own.
namespace tobrin::views {

// Makes a copy of a rig's template and starts an animation on it.
class RigInstantiator : public Instantiator {
 public:
  static void Describe(TypeBuilder<RigInstantiator>& type);

  std::string initialAnimationName;
  bool isLooping = true;

 private:
  void OnFirstFrame() override;
};

// Plays one of a list of animations, or all of them in turn.
class RigAnimationSetup : public Component, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<RigAnimationSetup>& type);

  void CheckContent() const override;

  std::vector<std::string> initialAnimations;
  bool playRandom = true;
  bool isLooping = true;  // the one that is picked, or the last
  bool PlayOnStart = true;
  Event<const std::string&> onStartPlayAnimation;

 private:
  void OnFirstFrame() override;
};

// Starts the animation part of the way in, so that like props do not move in step.
class RigSetTime : public Component {
 public:
  static void Describe(TypeBuilder<RigSetTime>& type);

  float startTime = 0;  // as a share of its length

 private:
  void OnEnable() override;
};

// Offers the animation of a rig further down in a template.
class RigProps : public Component {
 public:
  static void Describe(TypeBuilder<RigProps>& type);

  // Its parameter "animation" for an instantiator.
  std::string Animation() const { return std::string(RigAnimation->AnimationName()); }
  void SetAnimation(std::string name) { RigAnimation->SetAnimationName(name); }

  Ref<AnimatedRig> RigAnimation;
};

// Plays an effect whenever an animation, on any track, passes an event.
class AnimationEventParticlePlayer : public Component {
 public:
  static void Describe(TypeBuilder<AnimationEventParticlePlayer>& type);

  Ref<ParticleSystem> effectToPlay;
  std::string eventName;
  Ref<AnimatedRig> animation;

 private:
  void OnFirstFrame() override;
};

// Scales its object, once, with the size of the element that holds it.
class UIRigScaler : public Component {
 public:
  static void Describe(TypeBuilder<UIRigScaler>& type);

  // Against their names, the first divides the element's width and the second its height.
  float originalParentHeight = 1;
  float originalParentWidth = 1;

 private:
  void OnFirstFrame() override;
  void CalculateSize();

  Vec3 parentScale{0};  // the element's size when it started
  Vec3 childScale{1};   // its own scale then
};

}  // namespace tobrin::views
