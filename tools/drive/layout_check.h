#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/math.h"
#include "engine/scene/scene_object.h"

namespace tobrin::drive {

// What a player would see wrong with a layout: two texts or controls on top of each other, a text cut, run out of its
// box or popup or too small to read, a control beyond the screen's safe area or its popup, or the map's way ahead
// covered.
struct LayoutFinding {
  static constexpr std::string_view kOverlap = "overlap", kClipped = "clipped", kOverflow = "overflow",
                                    kTooSmall = "too small", kOffScreen = "off screen", kCoveredDot = "covered dot";

  std::string_view kind;
  // By their paths below the view's parent: "SettingsView/Buttons/SignIn".
  std::vector<std::string> elements;
  // In screenshot pixels, from the top-left corner, one for each element.
  std::vector<Rect> rects;
  // Of a text too small: the size it is drawn at, and the smallest that reads.
  float pixels = 0, smallest = 0;
};

// The smallest text that reads, in pixels, on a screen of that size, either way up: it grows with the scale at which
// the screen shows the game's upright design whole.
float SmallestReadableText(Vec2 screen);

// What the check looks at: views' objects, or any trees that a camera shows.
struct LayoutScene {
  // Each checked in itself, top first. A map among them (a view with dots of levels) is checked for its way ahead,
  // under the views of buttons over it.
  std::vector<Ref<SceneObject>> views;
  // Shown over them, in the layer of one of them, as the coin bar: checked in themselves and against everything below
  // them on the screen.
  std::vector<Ref<SceneObject>> overlays;
  // Below a popup, and still in sight through its dim: only what an overlay lies on counts there.
  std::vector<Ref<SceneObject>> beneath;
};

std::vector<LayoutFinding> CheckLayout(const LayoutScene& scene);
// The view on top, and those below it that it does not block, as the map below its buttons, with the overlays of their
// layers; nothing without views.
LayoutScene SceneOnTop();
inline std::vector<LayoutFinding> CheckLayoutOnTop() { return CheckLayout(SceneOnTop()); }

// {"layout_findings": N, "findings": [{"kind": ..., "elements": [...], "rects": [[x, y, w, h], ...]}]}, with the
// "pixels" of a text too small and the "smallest" that reads.
JsonValue LayoutReport(std::span<const LayoutFinding> findings);
// One line each: the view, the kind, the elements and the rectangles, by tabs.
std::string LayoutTable(std::string_view view, std::span<const LayoutFinding> findings);
// The table's first line.
constexpr std::string_view kLayoutTableHeader = "view\tkind\telements\trects\n";

// What the last gallery or `layout` found, a line each: "ShopView overlap ShopView/A ShopView/B"; the dump key
// `layoutFindings`.
std::vector<std::string>& LastLayoutFindings();
// Adds the findings on that view to them.
void NoteLayoutFindings(std::string_view view, std::span<const LayoutFinding> findings);

}  // namespace tobrin::drive
