#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"

// Things on the board that move by themselves. No rule depends on them. The dizzy stars of a stunned monster are the
// views' `DizzyStars`.
namespace tobrin::puzzle {

// Turns its object with the one swing that all grass shares: from one side to the other and back, 1.5 s each way.
class GrassUpdater final : public Component {
 public:
  static constexpr float kDuration = 1.5f;

  static void Describe(TypeBuilder<GrassUpdater>& type);

  // The swing goes on from where it was stopped.
  static void StartUpdate();
  static void StopUpdating();
  // Degrees about the view axis, anticlockwise.
  static float RotationAngle();

 private:
  void OnUpdate() override;
};

// Keeps the waves of its materials moving, at a twentieth of real time.
class WaterUpdater final : public Component {
 public:
  static void Describe(TypeBuilder<WaterUpdater>& type);

  std::vector<std::shared_ptr<Material>> waterMaterials;  // an empty entry is passed over

 private:
  void OnLateUpdate() override;
};

}  // namespace tobrin::puzzle
