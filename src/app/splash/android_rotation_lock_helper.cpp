/*
 * Keeps the screen's orientation in step with the device's rotation setting. Initialize subscribes
 * to window focus changes; at each one the handler either turns auto-rotation on or fixes the
 * orientation the user has locked, provided the screen's autorotate flags allow it.
 */
#include "app/splash/android_rotation_lock_helper.h"

#include "platform/device/activity_android.h"
#include "platform/lifecycle/activity_manager.h"

namespace tobrin::app {
namespace {

using enum ScreenOrientation;
using Helper = AndroidRotationLockHelper;

// Runs on losing focus as well as on gaining it, as the flag is ignored. The current orientation
// stays when the locked one is unusable.
void HandleOnWindowFocusChanged(bool) {
  Screen::SetOrientation(Helper::IsAccelerometerEnabled() ? AutoRotation
                                                          : Helper::GetScreenOrientation(Screen::Orientation(), false));
}

}  // namespace

void AndroidRotationLockHelper::Initialize() {
  // The static is initialised on the first call only, so repeated calls do not subscribe again.
  static const Subscription once = ActivityManager::OnWindowFocusChangedEvent().Subscribe(HandleOnWindowFocusChanged);
}

bool AndroidRotationLockHelper::IsAccelerometerEnabled() { return DeviceUtilsAndroid::GetAccelerometerRotation() == 1; }

ScreenOrientation AndroidRotationLockHelper::GetScreenOrientation(ScreenOrientation defaultOrientation,
                                                                  bool useAccelerometer) {
  const int rotation = useAccelerometer
                           ? DeviceUtilsAndroid::GetRotation()
                           : DeviceUtilsAndroid::GetUserRotation(static_cast<int>(DeviceRotation::NotFound));
  const ScreenOrientation orientation = RotationToOrientation(static_cast<DeviceRotation>(rotation));
  return IsOrientationValid(orientation) ? orientation : defaultOrientation;
}

ScreenOrientation AndroidRotationLockHelper::RotationToOrientation(DeviceRotation rotation) {
  // Indexed by quarter turns: 1 gives LandscapeLeft. A negative value becomes a huge size_t and so
  // ends as Unknown, like 4 or more.
  constexpr std::array kByRotation{Portrait, LandscapeLeft, PortraitUpsideDown, LandscapeRight};
  const auto turns = static_cast<size_t>(rotation);
  return turns < kByRotation.size() ? kByRotation[turns] : Unknown;
}

// Unknown matches none of these cases, so GetScreenOrientation returns its default for it.
bool AndroidRotationLockHelper::IsOrientationValid(ScreenOrientation orientation) {
  return (orientation == Portrait && Screen::autorotateToPortrait) ||
         (orientation == PortraitUpsideDown && Screen::autorotateToPortraitUpsideDown) ||
         (orientation == LandscapeLeft && Screen::autorotateToLandscapeLeft) ||
         (orientation == LandscapeRight && Screen::autorotateToLandscapeRight);
}

}  // namespace tobrin::app
