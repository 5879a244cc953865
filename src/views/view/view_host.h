#pragma once

#include <typeindex>

#include "base/ref.h"

namespace tobrin::engine {
class Camera;
}

namespace tobrin::views {

class UIView;

// What a view asks of the view manager that shows it (views/manager/), which lies above the views.
class IViewHost {
 public:
  // The manager registers itself here as it is created. Empty before that, and once it is destroyed.
  static inline Ref<IViewHost> current;

  virtual ~IViewHost() = default;

  // The camera of the layer that shows the view; null while none does.
  virtual Ref<Camera> CameraOfView(const Ref<UIView>& view) const = 0;
  // Above 1 in portrait.
  virtual float CurrentAspectRatio() const = 0;
  virtual Ref<UIView> ObtainOverlay(std::type_index type, const Ref<UIView>& layerView) = 0;
  virtual void ReleaseOverlay(std::type_index type, const Ref<UIView>& viewToRemove) = 0;
};

}  // namespace tobrin::views
