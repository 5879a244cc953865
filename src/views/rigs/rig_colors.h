#pragma once

#include <functional>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/skeleton/animated_rig.h"
#include "views/instantiator/instantiator.h"

// Components that colour the rig on their own object.
namespace tobrin::views {

using SlotFilter = std::function<bool(const Slot&)>;

// Tints the whole rig when enabled.
class RigColorizer : public Component {
 public:
  static void Describe(TypeBuilder<RigColorizer>& type);

  Color GetColor() const { return color; }
  // Tints the rig; `color` stays what it is.
  void SetColor(Color tint);
  // Moves the tint from the rig to its slots: `tint` for those that pass the filter, `color` for the rest.
  void SetSlotsColor(Color tint, const SlotFilter& filter = {});

  Color color = Color::White();

 protected:
  void OnEnable() override { SetColor(color); }
};

// The same, with its colour settable by the instantiator that made it.
class RigColorizerInstantiator : public RigColorizer {
 public:
  static void Describe(TypeBuilder<RigColorizerInstantiator>& type);

  // Its parameter "Color".
  InstantiatorColor GetInstantiatorColor() const { return InstantiatorColor::From(color); }
  void SetInstantiatorColor(InstantiatorColor value) { color = value.ToColor(); }
};

// Swings the slots between the colorizer's colour and `colorB`.
class RigColorPulsator : public Component {
 public:
  static void Describe(TypeBuilder<RigColorPulsator>& type);

  void SetSlotFilter(SlotFilter filter) { slotFilter = std::move(filter); }

  float speed = 1;  // cycles a second
  float bias = 1;   // above 1, it dwells on `ColorA`
  float phase = 0;
  Color ColorA = Color::White();
  Color ColorB = Color::White().WithAlpha(0);

 private:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

  float elapsed = 0;
  Ref<RigColorizer> rigColorizer;
  Color startColor;
  SlotFilter slotFilter;
};

// Marquee lights on the slots "1", "2", "3" and so on.
class RigLights : public Component {
 public:
  static void Describe(TypeBuilder<RigLights>& type);

  void All(Color color);
  // Collects the lights and starts the pattern anew.
  void Go();

  float interval = 0.25f;
  Color darkColor = Color::Black();
  Color brightColor = Color::White();
  int mode = 0;  // 1: a bright light runs, then all blink; otherwise a dark one runs

 private:
  void OnUpdate() override;
  void OnDestroy() override { animFiber.Terminate(); }

  Routine Anim();
  Routine Anim2();
  Routine Chase(Color resting, Color running);

  Ref<AnimatedRig> sa;
  Fiber animFiber{FiberBucket::Manual};
  std::vector<Slot*> slots;  // of `sa`
  int lastMode = -1;
};

}  // namespace tobrin::views
