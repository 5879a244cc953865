#include "puzzle/effects/decorations.h"

#include <algorithm>
#include <cmath>

#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "puzzle/effects/board_sounds.h"

namespace tobrin::puzzle {
namespace {

// One swing for all grass, which a new board takes up where the last one left it.
struct Swing {
  float rotationInfluence = 20;  // degrees; the sign flips after every swing
  float timer = 0;
  float rotationAngle = 0;
  Fiber progressFiber{FiberBucket::Update};
};

Swing& Grass() {
  static Swing swing;
  return swing;
}

// From -a to a the short way round, so that a swing never turns the long way.
float LerpAngle(float from, float to, float t) {
  const float delta = std::remainder(to - from, 360.f);
  return from + delta * t;
}

Routine SwingGrass() {
  Swing& swing = Grass();
  for (bool first = true;; first = false) {
    if (!first && swing.timer > GrassUpdater::kDuration) {
      swing.rotationInfluence = -swing.rotationInfluence;
      swing.timer = 0;
    }
    const float progress = std::clamp(swing.timer / GrassUpdater::kDuration, 0.f, 1.f);
    const float eased = GameDatabaseLoaded() ? Database::Curves().grassMovementCurve.Evaluate(progress) : progress;
    swing.rotationAngle = LerpAngle(-swing.rotationInfluence, swing.rotationInfluence, eased);
    swing.timer += Time::DeltaTime();
    co_yield kNextFrame;
  }
}

}  // namespace

void GrassUpdater::Describe(TypeBuilder<GrassUpdater>& type) { type.Base<Component>(); }

void GrassUpdater::StartUpdate() { Grass().progressFiber.Start(SwingGrass()); }

void GrassUpdater::StopUpdating() { Grass().progressFiber.Terminate(); }

float GrassUpdater::RotationAngle() { return Grass().rotationAngle; }

void GrassUpdater::OnUpdate() { Owner().SetLocalEulerAngles({0, 0, Grass().rotationAngle}); }

void WaterUpdater::Describe(TypeBuilder<WaterUpdater>& type) {
  type.Base<Component>().Field("waterMaterials", &WaterUpdater::waterMaterials, MayBeEmpty());
}

void WaterUpdater::OnLateUpdate() {
  const auto timer = static_cast<float>(Time::RealtimeSinceStartup() / 20);
  for (const std::shared_ptr<Material>& material : waterMaterials) {
    if (material) material->timer = timer;
  }
}

}  // namespace tobrin::puzzle
