/*
 * Draws the clock's offset as a label, and switches it on and off at TimeChecker's events. The
 * view subscribes to the overlay when it is constructed but draws only while shouldDraw is set.
 * The controller hears nothing until Register is called.
 */
#include "platform/debugging/time_travel_view.h"

#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "engine/overlay/system_overlay.h"

namespace tobrin::platform {
namespace {

constexpr float kLabelWidth = 150;
constexpr float kLabelHeight = 25;

}  // namespace

SimpleTimeTravelView::SimpleTimeTravelView(Vec2 drawPosition) : drawPosition(drawPosition) {
  SystemOverlay::OnGui.Add(this, &SimpleTimeTravelView::Draw);
}

std::string SimpleTimeTravelView::FormatOffset(int64_t milliseconds) {
  constexpr std::pair<int64_t, const char*> kUnits[] = {
      {86'400'000, "d"}, {3'600'000, "h"}, {60'000, "m"}, {1000, "s"}};
  // The units go from largest to smallest, and the division cuts toward zero: -5'400'000 gives "-1
  // h" and 59'999 gives "59 s".
  for (const auto& [length, unit] : kUnits) {
    if (std::abs(milliseconds) >= length) return fmt::format("{} {}", milliseconds / length, unit);
  }
  return fmt::format("{} ms", milliseconds);
}

void SimpleTimeTravelView::Draw(Gui& gui) {
  if (!shouldDraw) return;
  // Half the size comes off the centre: (720, 25) puts the corner at (645, 12.5).
  const Rect area{drawPosition.x - kLabelWidth / 2, drawPosition.y - kLabelHeight / 2, kLabelWidth, kLabelHeight};
  gui.Box(area);
  gui.Label(area, "Offset: " + FormatOffset(offsetInMilliseconds), {.color = Color::FromRgb(0xFF0000)});
}

void TimeTravelViewController::Register() {
  timeChecker.OffsetDetected.Add(this, &TimeTravelViewController::OnOffsetDetected);
  timeChecker.OffsetStopped.Add(this, &TimeTravelViewController::OnOffsetStopped);
}

void TimeTravelViewController::OnOffsetDetected(int64_t offset) {
  // exchange returns the flag's old value, so later detections stop here: 70'000 and then 130'000
  // leave the label at "1 m".
  if (std::exchange(isDrawing, true)) return;
  timeTravelView.SetOffset(offset);
  timeTravelView.SetDrawing(true);
}

void TimeTravelViewController::OnOffsetStopped() {
  // Without a label on show there is nothing to hide, and the view is not called.
  if (std::exchange(isDrawing, false)) timeTravelView.SetDrawing(false);
}

}  // namespace tobrin::platform
