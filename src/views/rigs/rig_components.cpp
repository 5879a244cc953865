/*
 * Starts, offsets or scales rigs from values set in a template. Most of the work happens once, on
 * the first frame, while `RigSetTime` acts on each enabling and `AnimationEventParticlePlayer`
 * goes on listening to its rig's events.
 */
#include "views/rigs/rig_components.h"

#include "engine/scene/random.h"
#include "ui/elements/ui_element.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::views {

void RigAnimationSetup::Describe(TypeBuilder<RigAnimationSetup>& type) {
  type.Base<Component>()
      .Field("initialAnimations", &RigAnimationSetup::initialAnimations)
      .Field("playRandom", &RigAnimationSetup::playRandom)
      .Field("isLooping", &RigAnimationSetup::isLooping)
      .Field("playOnStart", &RigAnimationSetup::PlayOnStart, SerializeProperty{});
}

// Stops at the first unknown name. A rig must sit on the same object once the list has names.
void RigAnimationSetup::CheckContent() const {
  for (const std::string& name : initialAnimations) {
    if (!RigExtensions::HasAnimation(*GetComponent<AnimatedRig>(), name)) {
      throw KeyError("The rig has no animation \"" + name + "\".");
    }
  }
}

void RigAnimationSetup::OnFirstFrame() {
  if (initialAnimations.empty() || !PlayOnStart) return;
  std::span<const std::string> names = initialAnimations;
  // Narrows the list to the one picked name, so the code below treats it as a list of one.
  if (playRandom) names = names.subspan(Random::Range(0, static_cast<int>(names.size())), 1);

  AnimatedRig& rig = *GetComponent<AnimatedRig>();
  // Loops only when nothing follows it in the queue.
  RigExtensions::PlayAnimation(rig, 0, names.front(), isLooping && names.size() == 1);
  for (const std::string& name : names.subspan(1)) {
    // Compares addresses, not text: in "idle", "wave", "idle" only the last entry may loop.
    RigExtensions::AddAnimationInQueue(rig, 0, name, isLooping && &name == &names.back());
  }
  // Names only the first animation; the queued ones raise nothing here.
  onStartPlayAnimation.Raise(names.front());
}

void RigSetTime::Describe(TypeBuilder<RigSetTime>& type) {
  type.FullName("QuorvelModules.Rig2D.Utils.RigSetTime").Base<Component>().Field("startTime", &RigSetTime::startTime);
}

void RigSetTime::OnEnable() {
  const Ref<AnimatedRig> rig = GetComponent<AnimatedRig>();
  if (!rig || !rig->HasSkeleton()) return;
  // A share of 0.25 in an animation that ends at 2 starts it at 0.5. With nothing on track 0 there
  // is nothing to move.
  if (const std::shared_ptr<TrackEntry>& entry = rig->State().GetCurrent(0)) entry->time = startTime * entry->endTime;
}

// Both accessors of "animation" go straight to `RigAnimation`, which must be set before they are
// used.
void RigProps::Describe(TypeBuilder<RigProps>& type) {
  type.Base<Component>()
      .Field("RigAnimation", &RigProps::RigAnimation)
      .Property("animation", &RigProps::Animation, &RigProps::SetAnimation, SerializeProperty{});
}

void AnimationEventParticlePlayer::Describe(TypeBuilder<AnimationEventParticlePlayer>& type) {
  type.Base<Component>()
      .Field("effectToPlay", &AnimationEventParticlePlayer::effectToPlay, MayBeEmpty{})
      .Field("eventName", &AnimationEventParticlePlayer::eventName)
      .Field("animation", &AnimationEventParticlePlayer::animation);
}

void AnimationEventParticlePlayer::OnFirstFrame() {
  animation->State().OnEvent.Add(this, [this](TrackEntry&, const SkeletonEvent& event) {
    // The effect may be left empty, so it is checked at each event.
    if (event.name == eventName && effectToPlay) effectToPlay->Play();
  });
}

void UIRigScaler::Describe(TypeBuilder<UIRigScaler>& type) {
  type.Base<Component>()
      .Field("originalParentHeight", &UIRigScaler::originalParentHeight)
      .Field("originalParentWidth", &UIRigScaler::originalParentWidth);
}

void UIRigScaler::OnFirstFrame() {
  const SceneObject* parent = Owner().Parent();
  const Ref<UIElement> element = parent ? parent->GetComponent<UIElement>() : nullptr;
  if (!element) return;
  // Both sizes are kept from this moment, and the scale is worked out from them alone.
  parentScale = Vec3(element->Size(), 0);
  childScale = Owner().LocalScale();
  CalculateSize();
}

// Once: a later resize of the element leaves the scale as it is.
void UIRigScaler::CalculateSize() {
  // A zero in either divisor leaves the object's scale untouched.
  if (originalParentHeight == 0 || originalParentWidth == 0) return;
  // An element of 200 by 100 with divisors 100 and 50 and an own scale of 1 gives 200 / 100 = 2
  // across and 100 / 50 = 2 up. The depth scale becomes 1 whatever it was.
  Owner().SetLocalScale(
      {parentScale.x * childScale.x / originalParentHeight, parentScale.y * childScale.y / originalParentWidth, 1});
}

void RigInstantiator::Describe(TypeBuilder<RigInstantiator>& type) {
  type.Base<Instantiator>()
      .Field("initialAnimationName", &RigInstantiator::initialAnimationName)
      .Field("isLooping", &RigInstantiator::isLooping);
}

// Does nothing without a template, or when the instance has no rig to play on.
void RigInstantiator::OnFirstFrame() {
  if (!prefab) return;
  if (const Ref<AnimatedRig> rig = GetInstance<AnimatedRig>()) {
    RigExtensions::PlayAnimation(*rig, 0, initialAnimationName, isLooping, false);
  }
}

}  // namespace tobrin::views
