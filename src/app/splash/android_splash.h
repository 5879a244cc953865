#pragma once

#include <functional>
#include <string>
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
  // The baked picture for screens of that density, "ldpi" to "xxxhdpi".
  static std::string GetImagePath(std::string_view densityQualifier);
  // Starts unpacking the picture for that density before there is a screen to know it by. The splash takes it when its
  // screen has that density, and lets go of it otherwise.
  static void Prefetch(std::string_view densityQualifier);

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
