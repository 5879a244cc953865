#pragma once

#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "engine/scene/animation_curve.h"
#include "engine/skeleton/animated_rig.h"

namespace tobrin::level {

// The map's camera, as the first run up the map moves it. The main map view is one.
class IMapFocus {
 public:
  virtual ~IMapFocus() = default;
  // Brings the dot of that level index into view over `duration` seconds, along `curve` (empty: straight).
  virtual Routine FocusOnLevel(int levelIndex, float duration, AnimationCurve curve) = 0;
};

// A path through points, smooth through each of them, that can be walked by distance.
class SmoothPath {
 public:
  explicit SmoothPath(std::vector<Vec2> nodes);
  float FullLength() const { return lengths.empty() ? 0 : lengths.back(); }
  Vec2 PointAtDistance(float distance) const;

 private:
  Vec2 Point(size_t segment, float t) const;

  std::vector<Vec2> nodes;
  std::vector<Vec2> samples;
  std::vector<float> lengths;  // along the samples
};

// Before a new player's first level, Pipwick runs up the map along the first dots, each popping into place as he
// passes, while the camera pans up the path and back.
class FirstPlayAnimation final : public Component {
 public:
  static constexpr float kTimeScale1Speed = .125f;

  static void Describe(TypeBuilder<FirstPlayAnimation>& type);

  // Counted from 1, with the point that a reached dot drops in from.
  static inline Event<int, Ref<SceneObject>> OnLevelDotReached;
  static inline Event<> OnCompleted;

  // `dots` holds at least one position, in the map content's local space.
  Routine StartAnimation(std::vector<Vec2> dots, int cameraFocusLevelIndex, float cameraFocusSpeed, float pipwickSpeed);
  // The running animation for the way to the next dot; none between the limits.
  static const char* RunningAnimation(float targetX, float currentX);

  Ref<SceneObject> root;
  Ref<AnimatedRig> pipwickRig;  // may be empty
  AnimationCurve curve;
  Ref<SceneObject> levelProxyDropSource;

 private:
  void OnEnable() override;

  Routine MoveAnimation();
  Routine PanCamera();
  Vec3 GetTargetPosition(float progress) const;
  void SetPipwickAnimation(float targetX, float currentX);

  std::shared_ptr<SmoothPath> spline;
  std::vector<Vec2> waypoints;
  float pipwickSpeed = .125f;
  int cameraFocusLevelIndex = 12;
  float cameraFocusSpeed = 7;
  bool completed = false;
};

}  // namespace tobrin::level
