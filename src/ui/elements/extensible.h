#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// A shared module's component that the game dresses up: the module declares the interface T, and the game's template
// puts a component that implements it on the same object.
class IExtensibleVisual {
 public:
  virtual ~IExtensibleVisual() = default;
};

template <class T>
class ExtensibleVisual : public Component, public IExtensibleVisual {
 public:
  // Empty when there is none.
  Ref<T> Extension() const { return GetComponent<T>(); }
};

}  // namespace tobrin::ui
