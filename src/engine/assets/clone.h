#pragma once

#include "engine/scene/component.h"

namespace tobrin::engine {

// A copy of a live object and all below it, with the same name, layers and local place, and with the described fields
// of its components. References into the tree point into the copy; assets and outside objects are shared. Hooks run
// inside the call, once all of it is wired.
Ref<SceneObject> Clone(SceneObject& original, const Ref<SceneObject>& parent = nullptr);
// No hook runs before SetActive(true).
Ref<SceneObject> CloneInactive(SceneObject& original, const Ref<SceneObject>& parent = nullptr);

}  // namespace tobrin::engine
