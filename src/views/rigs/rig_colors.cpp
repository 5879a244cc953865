/*
 * Colours a rig through its skeleton and its slots. `RigColorizer` sets either the whole tint or
 * that of the slots, and `RigColorPulsator` drives it every frame and puts the start colour back
 * when disabled. `RigLights` works on numbered slots directly, with a routine that its own update
 * steps.
 */
#include "views/rigs/rig_colors.h"

#include <numbers>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/time.h"

namespace tobrin::views {
namespace {

constexpr float kLightFade = 0.1f;
constexpr float kPauseBetweenChases = 0.5f;
constexpr int kBlinks = 5;

Skeleton* SkeletonBeside(const Component& component) {
  const Ref<AnimatedRig> rig = component.GetComponent<AnimatedRig>();
  return rig && rig->HasSkeleton() ? &rig->GetSkeleton() : nullptr;
}

}  // namespace

void RigColorizer::Describe(TypeBuilder<RigColorizer>& type) {
  type.Base<Component>().Field("color", &RigColorizer::color);
}

void RigColorizer::SetColor(Color tint) {
  if (Skeleton* skeleton = SkeletonBeside(*this)) skeleton->SetColor(tint);
}

void RigColorizer::SetSlotsColor(Color tint, const SlotFilter& filter) {
  Skeleton* skeleton = SkeletonBeside(*this);
  if (!skeleton) return;
  // The rig's tint goes to white so that the slots alone carry the colour. No filter means that
  // every slot gets `tint`.
  skeleton->SetColor(Color::White());
  for (Slot& slot : skeleton->Slots()) slot.SetColor(!filter || filter(slot) ? tint : color);
}

void RigColorizerInstantiator::Describe(TypeBuilder<RigColorizerInstantiator>& type) {
  type.Base<RigColorizer>().Property("Color", &RigColorizerInstantiator::GetInstantiatorColor,
                                     &RigColorizerInstantiator::SetInstantiatorColor, SerializeProperty{});
}

void RigColorPulsator::Describe(TypeBuilder<RigColorPulsator>& type) {
  type.Base<Component>()
      .Field("speed", &RigColorPulsator::speed)
      .Field("bias", &RigColorPulsator::bias)
      .Field("phase", &RigColorPulsator::phase)
      .Field("colorA", &RigColorPulsator::ColorA)
      .Field("colorB", &RigColorPulsator::ColorB);
}

void RigColorPulsator::OnEnable() {
  rigColorizer = GetComponent<RigColorizer>();
  // Overwrites whatever `ColorA` held, on every enabling; `startColor` keeps the value for
  // `OnDisable`.
  startColor = ColorA = rigColorizer->color;
  elapsed = 0;
}

void RigColorPulsator::OnUpdate() {
  if (!rigColorizer) return;
  const float wave = std::sin(2 * std::numbers::pi_v<float> * (phase + elapsed * speed));
  elapsed += Time::DeltaTime();
  // The wave is brought from -1..1 to 0..1 before the power. At its middle the share of `ColorB`
  // is 0.5 with a bias of 1, but 0.25 with a bias of 2.
  rigColorizer->SetSlotsColor(Lerp(ColorA, ColorB, std::pow(0.5f + 0.5f * wave, bias)), slotFilter);
}

void RigColorPulsator::OnDisable() {
  if (!rigColorizer) return;
  // Undoes the slot colours first, then hands the tint back to the rig as a whole.
  rigColorizer->SetSlotsColor(Color::White());
  rigColorizer->SetColor(startColor);
}

void RigLights::Describe(TypeBuilder<RigLights>& type) {
  type.Base<Component>()
      .Field("interval", &RigLights::interval)
      .Field("darkColor", &RigLights::darkColor)
      .Field("brightColor", &RigLights::brightColor)
      .Field("mode", &RigLights::mode);
}

void RigLights::All(Color color) {
  if (!sa) return;
  for (Slot* slot : slots) slot->SetColor(color);
}

void RigLights::Go() {
  sa = GetComponent<AnimatedRig>();
  // The search stops at the first missing number: slots "1", "2" and "4" give two lights. The
  // pointers belong to the rig's skeleton, so a new skeleton needs another `Go`.
  slots.clear();
  if (Skeleton* skeleton = SkeletonBeside(*this)) {
    while (Slot* slot = skeleton->FindSlot(std::to_string(slots.size() + 1))) slots.push_back(slot);
  }
  animFiber.Start(mode == 1 ? Anim2() : Anim());
}

void RigLights::OnUpdate() {
  // `lastMode` starts at -1, so the first update with mode 0 or 1 starts the pattern, and later
  // ones only after a change of mode.
  if (std::exchange(lastMode, mode) != mode) Go();
  if (sa) animFiber.Step();
}

Routine RigLights::Anim() {
  for (;;) {
    // Without lights the chase ends at once, and the pause below is what ends the step.
    co_yield Chase(brightColor, darkColor);
    co_yield FiberHelper::Wait(kPauseBetweenChases);
  }
}

Routine RigLights::Anim2() {
  for (;;) {
    All(darkColor);
    co_yield Chase(darkColor, brightColor);
    // Each blink ends bright, and the next round starts by darkening all again.
    for (int blink = 0; blink < kBlinks; ++blink) {
      co_yield FiberHelper::Wait(interval);
      All(darkColor);
      co_yield FiberHelper::Wait(interval);
      All(brightColor);
    }
    if (interval <= 0) co_yield kNextFrame;  // or a rig without lights would never end its step
  }
}

// One light at a time: each fades back before the next begins. At the default interval a light
// takes 0.1 + 0.25 + 0.1 = 0.45, so eight take 3.6.
Routine RigLights::Chase(Color resting, Color running) {
  for (Slot* slot : slots) {
    co_yield FiberAnimation::Animate(kLightFade, [=](float t) { slot->SetColor(Lerp(resting, running, t)); });
    co_yield FiberHelper::Wait(interval);
    co_yield FiberAnimation::Animate(kLightFade, [=](float t) { slot->SetColor(Lerp(running, resting, t)); });
  }
}

}  // namespace tobrin::views
