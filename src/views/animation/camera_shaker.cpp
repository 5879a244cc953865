/*
 * Trembles the UI cameras around their rest positions. A shake records those positions, registers
 * its clean-up and then places each camera anew on every step, as rest plus offset, so nothing
 * adds up over time. Overlapping shakes share one record: a later one finds the true rest
 * positions there, and the last to end clears it.
 */
#include "views/animation/camera_shaker.h"

#include <map>

#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/render/camera.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {
namespace {

// The rest positions of the cameras that the running shakes move. Screens change between shakes and move the cameras,
// so they are forgotten when the last shake ends.
struct Shakes {
  // The address is only the key; the Ref stored beside it tells whether the camera is still there.
  std::map<const UICamera*, std::pair<Ref<UICamera>, Vec2>> positions;
  int running = 0;

  Vec2 RestOf(const Ref<UICamera>& camera) {
    // An existing entry is left as it is, so a camera that a shake has already displaced keeps its
    // first recorded place.
    const auto [entry, added] = positions.try_emplace(camera.Get(), camera, Vec2(camera->Owner().LocalPosition()));
    return entry->second.second;
  }

  void RecordAll() {
    for (const Ref<UICamera>& camera : UICamera::AllCameras()) {
      if (camera) RestOf(camera);
    }
  }

  void RestoreAll() {
    for (const auto& [key, entry] : positions) {
      const auto& [camera, rest] = entry;
      if (camera) camera->Owner().SetLocalPosition({rest.x, rest.y, camera->Owner().LocalPosition().z});
    }
  }
};

Shakes& State() {
  static Shakes shakes;
  return shakes;
}

float ScreenWidth() {
  return UIViewManager::HasInstance() ? UIViewManager::Instance().CurrentScreenWidth() : Screen::Width();
}

}  // namespace

Routine CameraShaker::ShakeDecreasing(float duration, float amount, float tremor, float phase, bool reverse) {
  const AnimationCurve envelope = reverse ? AnimationCurve::Linear(0, 0, 1, 1) : AnimationCurve::Linear(0, 1, 1, 0);
  Shakes& shakes = State();
  shakes.RecordAll();
  ++shakes.running;
  // Registered before anything moves, so a shake stopped midway still puts the cameras back and
  // lowers the count.
  co_yield Fiber::OnExit{[] {
    Shakes& state = State();
    state.RestoreAll();
    // The shakes still running need the rest positions and the flag.
    if (--state.running > 0) return;
    state.positions.clear();
    isShaking = false;
  }};
  isShaking = true;
  co_yield FiberAnimation::Animate(duration, envelope, [amount, tremor, phase](float t) {
    // The offset on either axis is at most t times the amount: 4 for an amount of 8 at t = 0.5,
    // and none at t = 0.
    const Vec2 offset(std::sin(phase + tremor * t) * t * amount, std::cos(phase + tremor * t * 0.6f) * t * amount);
    for (const Ref<UICamera>& camera : UICamera::AllCameras()) {
      if (!camera) continue;
      // A camera that turned up after the start is recorded here, before this shake moves it.
      const Vec2 rest = State().RestOf(camera);
      const float width = ScreenWidth();
      const float step = width > 0 ? 2 * camera->CachedCamera()->orthographicSize / width : 0;
      // Only the offset is rounded, not the rest position: with a step of 0.5, an offset of 1.3
      // becomes 1.5. A step of 0 leaves it as it is.
      const auto snap = [step](float value) { return step > 0 ? step * std::nearbyint(value / step) : value; };
      const Vec3 now = camera->Owner().LocalPosition();
      camera->Owner().SetLocalPosition({snap(offset.x) + rest.x, snap(offset.y) + rest.y, now.z});
    }
  });
}

}  // namespace tobrin::views
