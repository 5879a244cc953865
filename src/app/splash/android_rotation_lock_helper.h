#pragma once

#include "engine/render/screen.h"

namespace tobrin::app {

// As the system numbers them, in quarter turns.
enum class DeviceRotation { Rotation_0, Rotation_90, Rotation_180, Rotation_270, NotFound };

// Keeps the screen in line with the player's rotation lock, which may change while the game is away.
struct AndroidRotationLockHelper {
  static void Initialize();

  static bool IsAccelerometerEnabled();
  // The way the device is held, or else the way the player has locked it. The default stands in for one that the game
  // does not allow.
  static ScreenOrientation GetScreenOrientation(ScreenOrientation defaultOrientation, bool useAccelerometer);
  static ScreenOrientation RotationToOrientation(DeviceRotation rotation);
  static bool IsOrientationValid(ScreenOrientation orientation);
};

}  // namespace tobrin::app
