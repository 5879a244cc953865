#pragma once

#include <string_view>

#include "base/math.h"
#include "engine/render/image.h"

namespace tobrin::engine {

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// "Portrait", "LandscapeLeft", ...
std::string_view ToString(ScreenOrientation orientation);

// The pixels that the game draws on. The window's shape is the way the device is held: in a window whose shape the
// game does not allow just now, the screen is an upright (or lying) part in its middle.
class Screen {
 public:
  static constexpr PixelSize kDefaultSize{640, 1136};
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleepTimeout = -2;

  static int Width() { return Pixels().width; }
  static int Height() { return Pixels().height; }
  static Vec2 Size() { return Vec2(Width(), Height()); }
  static PixelSize Pixels();
  // The part that no notch or rounded corner hides.
  static Rect SafeArea();

  // Never `AutoRotation`, which only `SetOrientation` takes; any other value pins the screen.
  static ScreenOrientation Orientation();
  static void SetOrientation(ScreenOrientation orientation);

  // For the window, the driver and tests.
  static void SetWindowSize(PixelSize size);
  // The screen's bottom-left corner in the window.
  static Vec2 Origin();

  static inline bool autorotateToPortrait = true;
  static inline bool autorotateToPortraitUpsideDown = true;
  static inline bool autorotateToLandscapeLeft = true;
  static inline bool autorotateToLandscapeRight = true;
  static inline int sleepTimeout = kSystemSleepTimeout;
  static inline float dpi = 160;
  static inline struct Insets {
    float left, bottom, right, top;
  } unsafeEdges{};
};

}  // namespace tobrin::engine
