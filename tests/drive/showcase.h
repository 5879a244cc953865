#pragma once

#include "engine/render/camera.h"

namespace tobrin {

// A scene with a little of everything that the engine can show, and a button.
class Showcase : public Component {
 public:
  static constexpr Rect kButton{170, 140, 300, 120};

  // For a camera whose units are the screen's pixels.
  static Ref<Showcase> Create(const Ref<Camera>& camera);

  bool HasAnswered() const { return clicked; }

 private:
  void OnUpdate() override;

  bool clicked = false;
};

}  // namespace tobrin
