#pragma once

#include <functional>
#include <string_view>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace tobrin::app {

struct AndroidDensity {
  // "ldpi" to "xxxhdpi"
  static std::string_view GetDensityQualifier(int densityDpi);
};

// Covers the screen with a picture, and holds its orientation, while the game boots.
class AndroidSplash : public Component {
 public:
  static Ref<AndroidSplash> Create(Color backgroundColor);

  explicit AndroidSplash(Color backgroundColor) : backgroundColor(backgroundColor) {}

  // Calls `splashReady` once the picture has surely reached the screen, and takes it away a frame later.
  Routine Show(std::function<void()> splashReady);

 private:
  void CreateSplash();
  void FitImageToScreen();

  Color backgroundColor;
  Ref<Camera> splashScreenCamera;
  Ref<SpriteRenderer> spriteRenderer;
  std::shared_ptr<Texture> picture;
};

}  // namespace tobrin::app
