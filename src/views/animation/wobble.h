#pragma once

#include <optional>

#include "base/routine.h"
#include "engine/scene/scene_object.h"

namespace tobrin::views {

// The game's wobble of a touched or waiting thing: scaled from `from` back to `to` on the wobbly button press curve,
// over the curve's length or the seconds given.
Routine Wobble(Ref<SceneObject> target, Vec3 from, Vec3 to, std::optional<float> seconds = std::nullopt);

}  // namespace tobrin::views
