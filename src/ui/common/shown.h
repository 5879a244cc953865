#pragma once

#include <type_traits>

#include "base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace tobrin::ui {

// Shows or hides a part of a screen if it is still there: an object itself, or the object a component sits on.
// A template may leave a part out, and a part may have gone with its screen, so an empty reference does nothing.
template <class T>
void SetShown(const Ref<T>& part, bool shown) {
  static_assert(std::is_base_of_v<SceneObject, T> || std::is_base_of_v<Component, T>);
  if (!part) return;
  if constexpr (std::is_base_of_v<SceneObject, T>) {
    part->SetActive(shown);
  } else {
    part->Owner().SetActive(shown);
  }
}

}  // namespace tobrin::ui
