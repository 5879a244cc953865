#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"

namespace tobrin::engine {
class ParticleSystem;
class Template;
}  // namespace tobrin::engine

// Effects that stand in a scene or a template of their own, outside the effect pool.
namespace tobrin::puzzle {

// Rockets of every colour, one after the other, for as long as it is shown.
class FireworksEffect final : public Component {
 public:
  static void Describe(TypeBuilder<FireworksEffect>& type);

  std::vector<Color> randomColors{Color::FromRgb(0xFF0000), Color::FromRgb(0x0000FF), Color::FromRgb(0x00FF00),
                                  Color::FromRgb(0xFFEB04), Color::FromRgb(0xFF00FF)};

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  Routine AnimationLogic();

  Ref<ParticleSystem> particles, trail, burst, burstTrail;
  std::optional<Fiber> logic;
};

// A flip book: its frames one after the other, in `OverallSpeed` seconds in all, with the sound of a page.
class NextPageEffect final : public Component {
 public:
  static void Describe(TypeBuilder<NextPageEffect>& type);

  float OverallSpeed() const { return overallSpeed; }
  // At least a tenth of a second.
  void SetOverallSpeed(float seconds) { overallSpeed = seconds > 0 ? seconds : 0.1f; }
  void Clean();
  Routine AnimationLogic();

  // Raised once when the book has been leafed through; its listeners are forgotten then.
  Event<> OnComplete;

 private:
  void OnFirstFrame() override { Clean(); }

  std::vector<Ref<SceneObject>> steps;
  float overallSpeed = 0.5f;
};

// Now and then sends a beam from one of its particles, when one lives long enough in the middle of the screen.
class BeamSpammer final : public Component {
 public:
  static void Describe(TypeBuilder<BeamSpammer>& type);

 private:
  void OnFirstFrame() override;
  void OnLateUpdate() override;
  Routine SpawnBeams();

  std::shared_ptr<Template> beam;
  Ref<ParticleSystem> m_System;
};

}  // namespace tobrin::puzzle
