#include "app/splash/android_splash.h"

#include "app/splash/android_rotation_lock_helper.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "platform/device/activity_android.h"
#include "platform/logging/log.h"

namespace tobrin::app {
namespace {

using Rotation = AndroidRotationLockHelper;

constexpr int kFramesBeforeReady = 3;
// A layer of its own keeps the picture and the views that boot behind it out of each other's cameras.
constexpr int kSplashLayer = SceneObject::kLayerCount - 1;

// The picture ships in two densities, and the others take the nearer one.
std::shared_ptr<Texture> LoadImage() {
  const std::string_view density = AndroidDensity::GetDensityQualifier(DeviceUtilsAndroid::GetDensityDpi());
  const std::string path = density == "ldpi" || density == "mdpi" ? "Splash/mdpi" : "Splash/xhdpi";
  Log::Info(LogCategory::kFoundation, "Loading Engine splash screen from: {}", path);
  try {
    return Resources::Require<Texture>(path);
  } catch (const std::exception& error) {
    Log::Error(LogCategory::kFoundation, "Failed to load engine splash: {}", error.what());
    return Texture::White();
  }
}

// A device may still report the size of its other orientation.
Vec2 GetCorrectedScreenDimensions() {
  using enum ScreenOrientation;
  const Vec2 size = Screen::Size();
  const ScreenOrientation orientation = Screen::Orientation();
  const bool swapped = ((orientation == Portrait || orientation == PortraitUpsideDown) && size.y < size.x) ||
                       ((orientation == LandscapeLeft || orientation == LandscapeRight) && size.x < size.y);
  return swapped ? Vec2(size.y, size.x) : size;
}

}  // namespace

std::string_view AndroidDensity::GetDensityQualifier(int densityDpi) {
  constexpr std::pair<int, std::string_view> kLowerBounds[] = {
      {560, "xxxhdpi"}, {340, "xxhdpi"}, {260, "xhdpi"}, {180, "hdpi"}, {140, "mdpi"}};
  for (const auto& [lowerBound, qualifier] : kLowerBounds) {
    if (densityDpi >= lowerBound) return qualifier;
  }
  return "ldpi";
}

Ref<AndroidSplash> AndroidSplash::Create(Color backgroundColor) {
  const Ref<SceneObject> object = SceneObject::Create("AndroidSplash");
  object->SetLayer(kSplashLayer);
  return object->AddComponent<AndroidSplash>(backgroundColor);
}

Routine AndroidSplash::Show(std::function<void()> splashReady) {
  Screen::SetOrientation(Rotation::GetScreenOrientation(Screen::Orientation(), Rotation::IsAccelerometerEnabled()));
  CreateSplash();
  FitImageToScreen();
  for (int frame = 0; frame < kFramesBeforeReady; ++frame) co_yield kNextFrame;

  splashReady();
  co_yield kNextFrame;

  if (Rotation::IsAccelerometerEnabled()) Screen::SetOrientation(ScreenOrientation::AutoRotation);
  Rotation::Initialize();
  // Nothing shows the picture again, and it is the largest in the game.
  Resources::Library().StopKeeping(*picture);
  Owner().Destroy();
}

void AndroidSplash::CreateSplash() {
  const Ref<SceneObject> screen = SceneObject::Create("SplashScreen", Owner());
  splashScreenCamera = screen->AddComponent<Camera>();
  splashScreenCamera->backgroundColor = backgroundColor;
  splashScreenCamera->cullingMask = LayerBit(kSplashLayer);

  const Ref<SceneObject> image = SceneObject::Create("Texture", screen);
  image->SetPosition({0, 0, 10});
  spriteRenderer = image->AddComponent<SpriteRenderer>();
  picture = LoadImage();
  spriteRenderer->SetSprite(picture);
}

void AndroidSplash::FitImageToScreen() {
  const Vec2 screen = GetCorrectedScreenDimensions();
  const float height = 2 * splashScreenCamera->orthographicSize;
  const Vec3 image = spriteRenderer->mesh.LocalBounds().size;
  const float scale = std::max(height / screen.y * screen.x / image.x, height / image.y);
  spriteRenderer->Owner().SetLocalScale({scale, scale, 1});
}

}  // namespace tobrin::app
