/*
 * Draws plates, text, buttons and modal cards for one frame at a time, and works out whether the
 * pointer presses them. `Begin` has to come first in a frame: it takes the draw list that the rest
 * adds to and empties the claim and the list of what is on show. Shapes and glyphs gather in one
 * mesh, which `Flush` hands on with its material, so what is called later lies on top. Areas count
 * from the top, but the pointer, the claim and the shown entries count from the bottom, so an area
 * is flipped before it meets them.
 */
#include "engine/overlay/gui.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "base/text.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"

namespace tobrin::engine {
namespace {

constexpr float kLineSpacing = 1.4f;
constexpr float kCapitalHeight = 0.73f;
constexpr int kCornerSteps = 8;
// Where a line of Japanese may break, as the game's texts mark it; drawn as nothing.
constexpr char32_t kBreakMark = U'\r';

Rect FlippedVertically(Rect area) { return {area.x, Screen::Height() - area.YMax(), area.width, area.height}; }

// A point of a rounded rectangle's outline, going round from the middle of the right edge.
Vec3 OutlinePoint(Rect area, float radius, float outset, int index) {
  // Each corner takes nine indices, both its ends included, so a straight side runs from one
  // corner's last point to the next one's first. Index 13 is corner 1, step 4, at 135 degrees;
  // index 36 wraps round to 0 and closes the outline.
  const int corner = index / (kCornerSteps + 1) % 4, step = index % (kCornerSteps + 1);
  const float angle = (corner + static_cast<float>(step) / kCornerSteps) * std::numbers::pi_v<float> / 2;
  const Vec2 side(corner == 0 || corner == 3 ? 1 : -1, corner < 2 ? 1 : -1);
  const Vec2 pivot = area.Center() + side * (area.Size() / 2.f - radius);
  return {pivot + Vec2(std::cos(angle), std::sin(angle)) * std::max(radius + outset, 0.f), 0};
}

}  // namespace

void Gui::Begin(DrawList& target) {
  if (!std::exchange(askedForText, false)) {
    regular.reset();
    bold.reset();
    gameFace.reset();
  }
  list = &target;
  opacity = 1;
  claimed = {};
  shown.clear();
  // Kept until the next press, so that `PressOn` still knows where a press began when it is let go
  // frames later.
  if (Input::Claimed().buttons.wentDown[0]) pressPosition = Input::MousePosition();
}

void Gui::Box(Rect area) { RoundedRect(area, 6, Color::FromRgb(0x10151D, 0.7f)); }

void Gui::Label(Rect area, std::string_view text, const GuiTextStyle& style) {
  if (text.empty()) return;
  DrawText(area, text, style);
  shown.push_back({.text = std::string(text), .area = FlippedVertically(area)});
}

bool Gui::Button(Rect area, std::string_view text, Emphasis emphasis) {
  const Press press = PressOn(area);
  const bool primary = emphasis == Emphasis::Primary;

  const Color fill = primary ? kAccent : Color::FromRgb(0xE8EDF5);
  RoundedRect(area, area.height / 2, press.held ? Lerp(fill, Color::Black(), 0.15f) : fill);
  // The title keeps clear of the rounded ends; one too wide for them is set smaller, down to 70%, before it wraps.
  const Rect title{area.x + area.height / 3, area.y, area.width - area.height * 2 / 3, area.height};
  GuiTextStyle style{.size = 15 * Scale(), .color = primary ? Color::White() : kAccent, .bold = true};
  float widest = 0;
  // Without a limit only the text's own newlines split it, so this finds its widest line. At size
  // 20, a line of 200 pixels in a title 150 wide gives 15; one of 400 would give 7, and the bound
  // makes it 14.
  for (const Line& line : Wrap(text, std::numeric_limits<float>::max(), style)) widest = std::max(widest, line.width);
  if (widest > title.width) style.size = std::max(std::floor(style.size * title.width / widest), style.size * 0.7f);
  DrawText(title, text, style);
  shown.push_back({.text = std::string(text), .area = FlippedVertically(area), .isButton = true});
  return press.clicked;
}

Gui::Press Gui::PressOn(Rect area) const {
  const Rect onScreen = FlippedVertically(area);
  const Switches& buttons = Input::Claimed().buttons;
  const bool underPress = onScreen.Contains(pressPosition) && onScreen.Contains(Input::MousePosition());
  return {.held = underPress && buttons.held[0], .clicked = underPress && buttons.wentUp[0]};
}

void Gui::Window(Rect area, std::string_view title) {
  const Rect screen = Rect::FromMinMax({}, Screen::Size());
  Claim(screen);
  // What was drawn earlier in the frame now lies under the dimming, so the list starts again with
  // the card's own entries.
  shown.clear();
  mesh.AddQuad(screen, {}, Color::FromRgb(0x0B1220, 0.55f * opacity));
  Flush(Material());

  const float unit = Scale();
  RoundedRect({area.x, area.y + 6 * unit, area.width, area.height}, 24 * unit, {0, 0, 0, 0.3f}, 24 * unit);
  RoundedRect(area, 20 * unit, Color::FromRgb(0xFCFDFF));
  Label({area.x, area.y, area.width, 44 * unit}, title, {.size = 18 * unit, .bold = true});
}

void Gui::RoundedRect(Rect area, float radius, Color color, float softness) {
  radius = std::min({radius, area.width / 2, area.height / 2});
  const Color32 solid = ToColor32(color.WithAlpha(color.a * opacity)), faded = ToColor32(color.WithAlpha(0));
  // The edge fades over `softness` pixels, half inside the outline and half outside: radius 24
  // with softness 24 goes from solid at 12 to clear at 36.
  const auto inner = [&](int index) { return Vertex{OutlinePoint(area, radius, -softness / 2, index), {}, solid}; };
  const auto outer = [&](int index) { return Vertex{OutlinePoint(area, radius, softness / 2, index), {}, faded}; };
  const Vertex middle{{area.Center(), 0}, {}, solid};
  for (int index = 0; index < 4 * (kCornerSteps + 1); ++index) {
    // A wedge of the fan round the middle: the repeated vertex leaves one of the quad's triangles
    // empty.
    mesh.AddQuad({middle, inner(index), inner(index + 1), middle});
    mesh.AddQuad({inner(index), outer(index), outer(index + 1), inner(index + 1)});
  }
  Flush(Material());
}

float Gui::TextHeight(std::string_view text, float width, const GuiTextStyle& style) {
  return Wrap(text, width, style).size() * style.size * kLineSpacing;
}

float Gui::Scale() { return std::min(Screen::Width() / 400.f, Screen::Height() / 480.f); }

void Gui::Claim(Rect area) { claimed = FlippedVertically(area); }

// Takes characters while they fit, and goes back to the last space or break mark when one does
// not. With 10 pixels a character and a width of 35, "ab cd" gives "ab", 20 wide, and then "cd".
// The lines are views into `text` and must not outlive it; empty text gives none.
std::vector<Gui::Line> Gui::Wrap(std::string_view text, float width, const GuiTextStyle& style) {
  std::vector<Line> lines;
  while (!text.empty()) {
    Line line;
    std::optional<Line> upToLastSpace;
    for (std::string_view rest = text; !rest.empty();) {
      const char32_t character = TakeCodePoint(rest);
      if (character == '\n') break;
      if (character == ' ' || character == kBreakMark) upToLastSpace = line;
      const auto info = character == kBreakMark
                            ? std::nullopt
                            : FontOf(style).GetCharacterInfo(character, RoundToInt(style.size), style.stroke);
      const float extended = line.width + (info ? info->advance : 0);
      // The first character is taken even when it is too wide, or the outer loop would never get
      // on.
      if (extended > width && !line.text.empty()) {
        line = upToLastSpace.value_or(line);
        break;
      }
      line = {text.substr(0, text.size() - rest.size()), extended};
    }
    lines.push_back(line);
    text.remove_prefix(line.text.size());
    if (text.starts_with(' ') || text.starts_with('\n') || text.starts_with('\r')) text.remove_prefix(1);
  }
  return lines;
}

void Gui::DrawText(Rect area, std::string_view text, const GuiTextStyle& style) {
  Font& font = FontOf(style);
  const std::vector<Line> lines = Wrap(text, area.width, style);
  // Making room for a glyph may move those already made.
  font.RequestCharacters(text, RoundToInt(style.size), style.stroke);
  const float lineHeight = style.size * kLineSpacing;
  // The lines are centred as a block, by the height of capitals. Round a centre at 100, size 20
  // puts the baseline of one line at 107.3, and those of two at 93.3 and 121.3.
  float baseline = area.Center().y - (std::ssize(lines) - 1) * lineHeight / 2 + style.size * kCapitalHeight / 2;
  for (const Line& line : lines) {
    float pen = style.alignment == GuiTextStyle::Alignment::Left ? area.x : area.Center().x - line.width / 2;
    for (std::string_view rest = line.text; !rest.empty();) {
      const char32_t character = TakeCodePoint(rest);
      if (character == kBreakMark) continue;
      const auto info = font.GetCharacterInfo(character, RoundToInt(style.size), style.stroke);
      if (!info) continue;
      const Rect& box = info->box;
      // A glyph's box is measured up from the baseline while y grows downwards here, so the quad
      // starts at the box's lower edge and has a negative height.
      mesh.AddQuad({pen + box.x, std::round(baseline) - box.y, box.width, -box.height}, info->uv,
                   style.color.WithAlpha(style.color.a * opacity));
      pen += info->advance;
    }
    baseline += lineHeight;
  }
  Flush(Material(Shader::Font, font.MainTexture()));
}

Font& Gui::FontOf(const GuiTextStyle& style) {
  // Measuring counts as asking too, so `TextHeight` alone keeps the fonts for another frame.
  askedForText = true;
  if (style.gameFace) {
    if (!gameFace) gameFace.emplace();
    return *gameFace;
  }
  std::optional<Font>& font = style.bold ? bold : regular;
  if (!font) font.emplace(style.bold ? "Mplus2-Bold.otf" : "Mplus2-Medium.otf");
  return *font;
}

void Gui::Flush(const Material& material) {
  Mat4 toPixels;
  // With a height of 800, y 100 becomes 700 in the draw list, which counts from the bottom.
  toPixels[1].y = -1;
  toPixels[3].y = list->Size().height;
  list->Add(mesh, 0, toPixels, material, list->Area());
  // The draw list has its own projected copy by now; vertices left here would be drawn again by
  // the next flush.
  mesh.Clear();
}

}  // namespace tobrin::engine
