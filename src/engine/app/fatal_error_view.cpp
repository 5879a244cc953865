/*
 * Draws a full-screen error message with one button and reports whether that button was clicked.
 * Nothing is laid out in advance: each Draw measures the texts, derives all rectangles from the
 * current screen size, and paints from back to front, so the order of the calls decides what
 * covers what. Depth comes from stacking slightly shifted or inset rounded rectangles. What a
 * click leads to is up to the caller.
 */
#include "engine/app/fatal_error_view.h"

#include "engine/render/screen.h"

namespace tobrin::engine {
namespace {

// The art's sizes are pixels of a screen 640 wide; a landscape screen takes them at the height of a shorter one.
constexpr float kArtWidth = 640;
constexpr float kArtHeight = 720;
constexpr float kScreenMargin = 40;
constexpr float kWidestPanel = 760;
// Ink, frame and padding add up to the panel's border, 4 + 16 + 28 = 48 on each side.
constexpr float kPanelInk = 4;
constexpr float kPanelFrame = 16;
constexpr float kPanelPadding = 28;
constexpr float kPanelRadius = 48;
constexpr float kGap = 24;
constexpr float kWellPadding = 20;
constexpr float kHeadingSize = 44;
constexpr float kReasonSize = 26;
// The art keeps labels at 20 and above; a reason that long still fits, smaller.
constexpr float kSmallestReasonSize = 14;
constexpr float kButtonHeight = 96;
constexpr float kButtonWidth = 300;
constexpr float kButtonTextSize = 40;
constexpr float kPressedScale = 0.94f;

constexpr Color kSky = Color::FromRgb(0x2FA8F0);
constexpr Color kDim = Color::FromRgb(0x0A2468, 0.72f);
constexpr Color kGround = Color::FromRgb(0x2B1440, 0.38f);
constexpr Color kWhite = Color::FromRgb(0xFFFFFF);
constexpr Color kFrameInk = Color::FromRgb(0x0E4658);
constexpr Color kFrameShade = Color::FromRgb(0x17949F);
constexpr Color kFrameBase = Color::FromRgb(0x2CC2B8);
constexpr Color kFrameLight = Color::FromRgb(0x7BEBD9);
constexpr Color kPaper = Color::FromRgb(0xFFF4DA);
// The same colour twice: translucent as a tint over the well, opaque as its shaded edge.
constexpr Color kWell = Color::FromRgb(0xEFD0A0, 0.55f);
constexpr Color kWellShade = Color::FromRgb(0xEFD0A0);
constexpr Color kPaperInk = Color::FromRgb(0x6B3A26);
constexpr Color kRedInk = Color::FromRgb(0x6E0F2B);
constexpr Color kRedShade = Color::FromRgb(0xC2163A);
constexpr Color kRedBase = Color::FromRgb(0xF5333F);
constexpr Color kRedLight = Color::FromRgb(0xFF8A78);

// A negative `by` grows the area, which the glow and the ink outlines use.
Rect Inset(Rect area, float by) { return {area.x + by, area.y + by, area.width - 2 * by, area.height - 2 * by}; }

Rect Moved(Rect area, Vec2 by) { return {area.x + by.x, area.y + by.y, area.width, area.height}; }

Rect Scaled(Rect area, float scale) { return Rect::FromCenter(area.Center(), area.Size() * scale); }

}  // namespace

// The panel's parts from top to bottom, in pixels: the heading, the well with the reason and the button.
struct FatalErrorView::Layout {
  Layout(Gui& gui, const FatalError& error) {
    // Pixels of the screen for one pixel of the art; the tighter side decides. 1080 x 1920 gives
    // min(1.6875, 2.67) = 1.6875, and 1280 x 720 gives min(2, 1) = 1.
    unit = std::min(Screen::Width() / kArtWidth, Screen::Height() / kArtHeight);
    // Compared in art pixels, then scaled: at 1280 x 720 the 1200 left between the margins is cut
    // to 760, while at 1080 x 1920 the 560 left becomes 945 screen pixels.
    const float panelWidth = std::min(Screen::Width() / unit - 2 * kScreenMargin, kWidestPanel) * unit;
    const float border = (kPanelInk + kPanelFrame + kPanelPadding) * unit;
    const float inner = panelWidth - 2 * border;
    heading = {.size = kHeadingSize * unit, .color = kPaperInk, .gameFace = true};
    reason = {.size = kReasonSize * unit, .color = kPaperInk, .bold = true};
    const float headingHeight = gui.TextHeight(error.heading, inner, heading);
    const float room = Screen::Height() - 2 * kScreenMargin * unit;
    // Measures with the current `reason` style, captured by reference, so each turn of the loop
    // below sees the smaller text. The size falls by a tenth at a time, 26, 23.4, 21.1, 19, 17.1,
    // 15.4, 13.8, and stops once the panel fits or the size is no longer above 14.
    const auto height = [&] {
      return 2 * border + headingHeight + gui.TextHeight(error.reason, inner - 2 * kWellPadding * unit, reason) +
             2 * kWellPadding * unit + 2 * kGap * unit + kButtonHeight * unit;
    };
    while (height() > room && reason.size > kSmallestReasonSize * unit) reason.size *= 0.9f;

    panel = Rect::FromCenter(Screen::Size() / 2.f, {panelWidth, height()});
    float y = panel.y + border;
    // Returns the row at `y` and moves `y` past it and one gap, so the rows must be requested from
    // top to bottom.
    const auto next = [&](float x, float width, float rowHeight) {
      return Rect{x, std::exchange(y, y + rowHeight + kGap * unit), width, rowHeight};
    };
    headingArea = next(panel.x + border, inner, headingHeight);
    // Takes what is left above the gap and the button. Since the panel's height was summed from
    // the same parts, this is exactly the reason's height plus its padding.
    well = next(panel.x + border, inner, panel.YMax() - border - y - (kGap + kButtonHeight) * unit);
    const float buttonWidth = std::min(inner, kButtonWidth * unit);
    button = next(panel.Center().x - buttonWidth / 2, buttonWidth, kButtonHeight * unit);
  }

  float unit;
  GuiTextStyle heading, reason;
  Rect panel, headingArea, well, button;
};

bool FatalErrorView::Draw(DrawList& list) {
  gui.Begin(list);
  const Layout layout(gui, error);
  const float unit = layout.unit;
  const Rect screen = Rect::FromMinMax({}, Screen::Size());
  gui.RoundedRect(screen, 0, kSky, 0);
  gui.RoundedRect(screen, 0, kDim, 0);
  // The sun from the top left, softly behind the panel.
  gui.RoundedRect(Moved(Inset(layout.panel, -60 * unit), {-30 * unit, -40 * unit}), 160 * unit, kSky.WithAlpha(0.35f),
                  200 * unit);

  DrawPanel(layout.panel, unit);
  gui.Label(layout.headingArea, error.heading, layout.heading);
  // An inset well: its upper edge lies in the shade.
  gui.RoundedRect(layout.well, 24 * unit, kWellShade);
  // Starts 3 units lower than the shade beneath it, which leaves the dark strip along the top; the
  // tint that follows covers both.
  gui.RoundedRect({layout.well.x, layout.well.y + 3 * unit, layout.well.width, layout.well.height - 3 * unit},
                  24 * unit, kPaper);
  gui.RoundedRect(layout.well, 24 * unit, kWell);
  gui.Label(Inset(layout.well, kWellPadding * unit), error.reason, layout.reason);

  // The press is tested on the full-size button and only the drawing shrinks. A held button of 300
  // x 96 is drawn at 282 x 90.24, yet a finger near its edge stays on it.
  const Gui::Press press = gui.PressOn(layout.button);
  held = press.held;
  DrawButton(held ? Scaled(layout.button, kPressedScale) : layout.button, unit);
  return press.clicked;
}

// Ink, a teal frame with its volume and gloss, and cream paper, on a soft shadow.
void FatalErrorView::DrawPanel(Rect area, float unit) {
  const float radius = kPanelRadius * unit;
  gui.RoundedRect(Moved(area, {0, 10 * unit}), radius, kGround, 24 * unit);
  gui.RoundedRect(area, radius, kFrameInk);
  const Rect frame = Inset(area, kPanelInk * unit);
  gui.RoundedRect(frame, radius - kPanelInk * unit, kFrameShade);
  // Smaller by 2 at the right and 5 at the bottom, so the shade shows there as thickness.
  gui.RoundedRect({frame.x, frame.y, frame.width - 2 * unit, frame.height - 5 * unit}, radius - kPanelInk * unit,
                  kFrameBase);
  gui.RoundedRect({frame.x + radius, frame.y + 3 * unit, frame.width - 2 * radius, 6 * unit}, 3 * unit,
                  kFrameLight.WithAlpha(0.6f), 3 * unit);
  const Rect paper = Inset(area, (kPanelInk + kPanelFrame) * unit);
  // Each inner radius is the outer one less the inset, which keeps the corners concentric: 48
  // outside, 30 for this rim, 28 for the paper.
  gui.RoundedRect(Inset(paper, -2 * unit), radius - (kPanelInk + kPanelFrame - 2) * unit, kFrameShade);
  gui.RoundedRect(paper, radius - (kPanelInk + kPanelFrame) * unit, kPaper);
  gui.RoundedRect({frame.x + radius, frame.y + 4 * unit, 56 * unit, 6 * unit}, 3 * unit, kWhite.WithAlpha(0.85f));
  gui.RoundedRect({frame.x + radius + 64 * unit, frame.y + 4 * unit, 6 * unit, 6 * unit}, 3 * unit,
                  kWhite.WithAlpha(0.85f));
}

// Red closes: a shadow, ink, the shaded body under a lighter face that leaves a lip, a white band and a glint.
void FatalErrorView::DrawButton(Rect area, float unit) {
  const float radius = std::min(area.height * 0.4f, 36 * unit);
  gui.RoundedRect(Moved(area, {0, 6 * unit}), radius, kGround, 6 * unit);
  // The ink lies outside `area`, so the outline reaches 3 units beyond the button's rectangle.
  gui.RoundedRect(Inset(area, -3 * unit), radius + 3 * unit, kRedInk);
  gui.RoundedRect(area, radius, kRedShade);
  // The remaining tenth of the height is the lip, 9.6 of 96 units.
  const Rect face{area.x, area.y, area.width, area.height * 0.9f};
  gui.RoundedRect(face, radius, kRedBase);
  gui.RoundedRect({face.x + 4 * unit, face.y + 3 * unit, face.width - 8 * unit, face.height * 0.55f}, radius,
                  kRedLight.WithAlpha(0.7f), face.height * 0.3f);
  gui.RoundedRect(
      {face.x + radius * 0.6f, face.y + face.height * 0.1f, face.width - radius * 1.2f, face.height * 0.24f},
      face.height * 0.12f, kWhite.WithAlpha(0.28f));
  gui.RoundedRect({face.x + radius * 0.4f, face.y + face.height * 0.16f, 10 * unit, 10 * unit}, 5 * unit,
                  kWhite.WithAlpha(0.85f));
  // Placed in the face, not the whole area, so that the lip does not pull the text down.
  DisplayText(face, error.close, kButtonTextSize * unit, kRedInk);
}

void FatalErrorView::DisplayText(Rect area, const std::string& text, float size, Color ink) {
  // The art's strokes are as wide as said, half on each side of the letter's edge.
  const GuiTextStyle outline{.size = size, .color = ink, .gameFace = true, .stroke = 0.12f};
  // The dark copy goes first, 3.2 units lower at a size of 40, then the outline, and the white
  // letters last on top.
  gui.Label(Moved(area, {0, 0.08f * size}), text, outline);
  gui.Label(area, text, outline);
  gui.Label(area, text, {.size = size, .color = kWhite, .gameFace = true, .stroke = 0.0225f});
}

}  // namespace tobrin::engine
