#pragma once

#include "ui/elements/extensible.h"
#include "views/view/ui_view.h"

namespace tobrin::views {

// A shared module's view, to which the game's template may add a component that implements T.
template <class T>
class ExtensibleView : public UIView, public IExtensibleVisual {
 public:
  // Empty when there is none, and remembered once it is found.
  Ref<T> Extension() const {
    if (!cachedInstance) cachedInstance = GetComponent<T>();
    return cachedInstance;
  }

 private:
  mutable Ref<T> cachedInstance;
};

}  // namespace tobrin::views
