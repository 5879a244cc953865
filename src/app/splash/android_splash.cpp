#include "app/splash/android_splash.h"

#include "app/splash/android_rotation_lock_helper.h"
#include "engine/app/frame_loop.h"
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

std::shared_ptr<Texture>& Prefetched() {
  static std::shared_ptr<Texture> picture;
  return picture;
}

std::shared_ptr<Texture> LoadImage() {
  const std::string path =
      AndroidSplash::GetImagePath(AndroidDensity::GetDensityQualifier(DeviceUtilsAndroid::GetDensityDpi()));
  Log::Info(LogCategory::kFoundation, "Loading Engine splash screen from: {}", path);
  std::shared_ptr<Texture> picture;
  try {
    picture = Resources::Require<Texture>(path);
  } catch (const std::exception& error) {
    Log::Error(LogCategory::kFoundation, "Failed to load engine splash: {}", error.what());
    picture = Texture::White();
  }
  // A picture unpacked for another screen than this is not needed.
  const std::shared_ptr<Texture> guessed = std::exchange(Prefetched(), nullptr);
  if (guessed && guessed != picture) Resources::Library().StopKeeping(*guessed);
  return picture;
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

// The picture ships in three densities, and the others take the nearer one. "hdpi" is the game's own window, pixel for
// pixel; a larger picture would only take longer to unpack before the first frame.
std::string AndroidSplash::GetImagePath(std::string_view densityQualifier) {
  if (densityQualifier == "ldpi" || densityQualifier == "mdpi") return "Splash/mdpi";
  return densityQualifier == "hdpi" ? "Splash/hdpi" : "Splash/xhdpi";
}

void AndroidSplash::Prefetch(std::string_view densityQualifier) {
  Prefetched() = Resources::Load<Texture>(GetImagePath(densityQualifier));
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
  for (int frame = 0; frame < kFramesBeforeReady; ++frame) {
    co_yield kNextFrame;
    // After the first frame the screen shows the picture, and the frames that follow, the boot's too, show it again.
    if (frame > 0) FrameLoop::LeaveScreenAsItIs();
  }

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
