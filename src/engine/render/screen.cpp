/*
 * Works out the part of the window that the game draws on from shared state: the window's size,
 * the pinned orientation and the autorotate flags. `Orientation` picks a direction, `Pixels` fits
 * an area of that shape into the window, and `Origin` centres it. Nothing is cached, so a change
 * shows in the next call.
 */
#include "engine/render/screen.h"

#include <array>

namespace tobrin::engine {
namespace {

using enum ScreenOrientation;

PixelSize window = Screen::kDefaultSize;
ScreenOrientation wanted = AutoRotation;

bool WindowIsWide() { return window.width > window.height; }
bool IsLandscape(ScreenOrientation orientation) {
  return orientation == LandscapeLeft || orientation == LandscapeRight;
}

// The short side that goes with a long one.
int ShortSide(int longSide) { return std::max(1, longSide * Screen::kDefaultSize.width / Screen::kDefaultSize.height); }

}  // namespace

std::string_view ToString(ScreenOrientation orientation) {
  constexpr std::array kNames = {"Unknown",       "Portrait",       "PortraitUpsideDown",
                                 "LandscapeLeft", "LandscapeRight", "AutoRotation"};
  return kNames.at(static_cast<size_t>(orientation));
}

PixelSize Screen::Pixels() {
  if (IsLandscape(Orientation()) == WindowIsWide()) return window;
  // A 1920 by 1080 window pinned to Portrait gives 1080 * 640 / 1136 = 608, so a screen of 608 by
  // 1080 with its `Origin` at (656, 0).
  if (WindowIsWide()) return {ShortSide(window.height), window.height};
  return {window.width, ShortSide(window.width)};
}

Rect Screen::SafeArea() {
  return Rect::FromMinMax({unsafeEdges.left, unsafeEdges.bottom}, Size() - Vec2(unsafeEdges.right, unsafeEdges.top));
}

ScreenOrientation Screen::Orientation() {
  if (wanted != AutoRotation) return wanted;
  const bool mayStand = autorotateToPortrait || autorotateToPortraitUpsideDown;
  const bool mayLie = autorotateToLandscapeLeft || autorotateToLandscapeRight;
  // A square window counts as upright. With all four flags off, the answer falls through to
  // Portrait.
  if (mayLie && (WindowIsWide() || !mayStand)) return autorotateToLandscapeLeft ? LandscapeLeft : LandscapeRight;
  return autorotateToPortrait || !mayStand ? Portrait : PortraitUpsideDown;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  if (orientation != Unknown) wanted = orientation;
}

void Screen::SetWindowSize(PixelSize size) {
  window = {std::clamp(size.width, 1, Image::kMaxSide), std::clamp(size.height, 1, Image::kMaxSide)};
}

Vec2 Screen::Origin() { return Vec2((window.width - Width()) / 2, (window.height - Height()) / 2); }

}  // namespace tobrin::engine
