/*
 * Moves Pipwick along a smooth path through the level dots while the camera pans. StartAnimation
 * stores the run's settings, builds the path and then runs MoveAnimation and PanCamera side by
 * side. The pan decides the length: when it is over it sets the completed flag, which ends the
 * movement. Listeners learn of the progress through two static events, one for each dot reached
 * and one for the far end of the pan.
 */
#include "level/story/first_play_animation.h"

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::level {

namespace {
// Three nodes make two segments and so 1 + 2 * 16 = 33 samples.
constexpr int kSamplesPerSegment = 16;
}

// Samples the curve once and sums the straight distances between samples. Both lists have the same
// size, and lengths starts at 0 and never falls, which the binary search in PointAtDistance needs.
// A single node gives one sample and a length of 0.
SmoothPath::SmoothPath(std::vector<Vec2> points) : nodes(std::move(points)) {
  if (nodes.empty()) throw ArgumentError("A path needs at least one point.");
  samples.push_back(nodes.front());
  for (size_t segment = 0; segment + 1 < nodes.size(); ++segment) {
    for (int step = 1; step <= kSamplesPerSegment; ++step) {
      samples.push_back(Point(segment, static_cast<float>(step) / kSamplesPerSegment));
    }
  }
  lengths.push_back(0);
  for (size_t i = 1; i < samples.size(); ++i)
    lengths.push_back(lengths.back() + glm::distance(samples[i - 1], samples[i]));
}

// Catmull-Rom, with the ends doubled.
Vec2 SmoothPath::Point(size_t segment, float t) const {
  const Vec2 p1 = nodes[segment], p2 = nodes[segment + 1];
  const Vec2 p0 = segment > 0 ? nodes[segment - 1] : p1;
  const Vec2 p3 = segment + 2 < nodes.size() ? nodes[segment + 2] : p2;
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 this is p1 and at t = 1 it is p2, so neighbouring segments meet in their shared node.
  return .5f *
         (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 + (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

// Distances off either end give the end points. With lengths 0, 10 and 30, a distance of 15 finds
// index 2 and lies a quarter of the way from sample 1 to sample 2.
Vec2 SmoothPath::PointAtDistance(float distance) const {
  if (distance <= 0 || samples.size() == 1) return samples.front();
  const auto after = std::ranges::upper_bound(lengths, distance);
  if (after == lengths.end()) return samples.back();
  const auto i = static_cast<size_t>(after - lengths.begin());
  const float span = lengths[i] - lengths[i - 1];
  return Lerp(samples[i - 1], samples[i], span > 0 ? (distance - lengths[i - 1]) / span : 0.f);
}

void FirstPlayAnimation::Describe(TypeBuilder<FirstPlayAnimation>& type) {
  type.Base<Component>()
      .Field("root", &FirstPlayAnimation::root)
      .Field("pipwickRig", &FirstPlayAnimation::pipwickRig, MayBeEmpty{})
      .Field("curve", &FirstPlayAnimation::curve)
      .Field("levelProxyDropSource", &FirstPlayAnimation::levelProxyDropSource);
}

void FirstPlayAnimation::OnEnable() {
  root->SetActive(false);
  SetShown(pipwickRig, false);
}

Routine FirstPlayAnimation::StartAnimation(std::vector<Vec2> dots, int focusIndex, float focusSpeed, float speed) {
  if (dots.empty()) throw ArgumentError("The run up the map needs at least one dot.");
  UICamera::DisableInput();
  // Registered right after input is disabled, so that input returns even if the run is ended
  // early.
  co_yield Fiber::OnExit{[] { UICamera::EnableInput(); }};
  root->SetActive(true);
  SetShown(pipwickRig, true);
  completed = false;
  waypoints = dots;
  cameraFocusLevelIndex = focusIndex;
  cameraFocusSpeed = focusSpeed;
  pipwickSpeed = speed;
  // Keeps the steps in time with the movement: a speed of .125 plays at 1, and .25 at 2.
  if (pipwickRig) pipwickRig->timeScale = pipwickSpeed / kTimeScale1Speed;
  spline = std::make_shared<SmoothPath>(dots);
  Owner().SetLocalPosition({dots.front(), 0});
  Database::Sounds().pipwickLevelDots.Play();
  co_yield FiberHelper::Wait(.1f);
  co_yield FiberHelper::RunParallel(MoveAnimation(), PanCamera());
}

// The curve turns progress into a share of the whole length; the depth stays as it is.
Vec3 FirstPlayAnimation::GetTargetPosition(float progress) const {
  const Vec2 point = spline->PointAtDistance(spline->FullLength() * curve.Evaluate(progress));
  return {point, Owner().LocalPosition().z};
}

Routine FirstPlayAnimation::MoveAnimation() {
  size_t reached = 0;
  float progress = 0;
  while (reached < waypoints.size() && !completed) {
    Owner().SetLocalPosition(GetTargetPosition(progress));
    // At a speed of .125, progress reaches 1 after 8 seconds.
    progress += Time::DeltaTime() * pipwickSpeed;
    // Compares heights alone, so the dots are expected to climb. One dot at most is reported per
    // frame; a second one passed in the same frame follows in the next.
    if (Owner().LocalPosition().y >= waypoints[reached].y) {
      OnLevelDotReached.Raise(static_cast<int>(reached) + 1, levelProxyDropSource);
      const float passedX = waypoints[reached].x;
      ++reached;
      if (reached < waypoints.size()) SetPipwickAnimation(waypoints[reached].x, passedX);
    }
    co_yield FiberHelper::WaitForFrames(1);
  }
}

const char* FirstPlayAnimation::RunningAnimation(float targetX, float currentX) {
  const float d = targetX - currentX;
  if (d <= -100) return "pipwick_running_left";
  if (d >= 100) return "pipwick_running_right";
  // A step of 20 runs straight up, while 70 to either side gives null and leaves the current
  // animation playing.
  if (std::abs(d) < 50) return "pipwick_running_back";
  return nullptr;
}

void FirstPlayAnimation::SetPipwickAnimation(float targetX, float currentX) {
  const char* name = RunningAnimation(targetX, currentX);
  if (!name || !pipwickRig) return;
  views::RigExtensions::PlayAnimation(*pipwickRig, 0, name, true);
}

// The focus speed is used as a duration in seconds: without a map, 7 raises OnCompleted after
// about 7.1 seconds and ends the run at 7.9. The event comes before the pan back, while Pipwick
// may still be running.
Routine FirstPlayAnimation::PanCamera() {
  const Ref<IMapFocus> map = UIViewManager::HasInstance() ? UIViewManager::Instance().FindView<IMapFocus>() : nullptr;
  if (map) {
    co_yield map->FocusOnLevel(1, .1f, {});
    co_yield map->FocusOnLevel(cameraFocusLevelIndex, cameraFocusSpeed, Database::Curves().easeIn);
    OnCompleted.Raise();
    co_yield map->FocusOnLevel(1, .8f, Database::Curves().easeIn);
  } else {
    // Without a map to pan, the run takes the time that the pan would have.
    co_yield FiberHelper::Wait(.1f + cameraFocusSpeed);
    OnCompleted.Raise();
    co_yield FiberHelper::Wait(.8f);
  }
  completed = true;
}

}  // namespace tobrin::level
