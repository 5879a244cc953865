#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/text/font.h"

namespace tobrin::engine {

class DrawList;

struct GuiTextStyle {
  enum class Alignment { Left, Center };

  float size = 15;  // pixels
  Color color = Color::FromRgb(0x1F2733);
  Alignment alignment = Alignment::Center;
  bool bold = false;
  bool gameFace = false;  // the game's own heavy face (`Font::kDefaultFace`), for what is drawn in the game's looks
  float stroke = 0;       // widens each glyph by this share of the size, for an outline under the text
};

// The immediate-mode drawing of the system overlay: what is not asked for in a frame is not there. Unlike everywhere
// else, pixels count from the screen's top-left corner, with y growing downwards.
class Gui {
 public:
  static constexpr Color kAccent = Color::FromRgb(0x1A6CDB);

  enum class Emphasis { Plain, Primary };

  // A text or a button on show, in screen pixels from the bottom-left corner.
  struct Shown {
    std::string text;
    Rect area;
    bool isButton = false;
  };

  void Begin(DrawList& list);

  // A dark translucent plate.
  void Box(Rect area);
  // Wrapped at the area's width and centred in its height.
  void Label(Rect area, std::string_view text, const GuiTextStyle& style = {});
  // True in the frame of a click. Only buttons inside a `Window`, or another area that is claimed, can be clicked.
  bool Button(Rect area, std::string_view text, Emphasis emphasis = Emphasis::Plain);
  // What a button of another look makes of the pointer: whether a press that began in the area is held there, and
  // whether it was let go of there in this frame.
  struct Press {
    bool held = false;
    bool clicked = false;
  };
  Press PressOn(Rect area) const;
  // A modal card: it dims everything drawn before and takes all input away from the game.
  void Window(Rect area, std::string_view title = "");

  void RoundedRect(Rect area, float radius, Color color, float softness = 1);
  float TextHeight(std::string_view text, float width, const GuiTextStyle& style = {});
  // Pixels per unit of a layout made for a screen of 400 units across.
  static float Scale();

  // Presses in this area go to the overlay from the next frame on, and so do all keys.
  void Claim(Rect area);
  Rect Claimed() const { return claimed; }
  const std::vector<Shown>& OnShow() const { return shown; }

  float opacity = 1;

 private:
  struct Line {
    std::string_view text;
    float width = 0;
  };

  std::vector<Line> Wrap(std::string_view text, float width, const GuiTextStyle& style);
  void DrawText(Rect area, std::string_view text, const GuiTextStyle& style);
  void Flush(const Material& material);
  Font& FontOf(const GuiTextStyle& style);

  DrawList* list = nullptr;
  Mesh mesh;
  // The overlay is empty most of the time: its fonts, with their faces and glyphs, are made when a text is first asked
  // for, and go at the end of the first frame that asks for none.
  std::optional<Font> regular, bold, gameFace;
  bool askedForText = false;
  Vec2 pressPosition;
  Rect claimed;
  std::vector<Shown> shown;
};

}  // namespace tobrin::engine
