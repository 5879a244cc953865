#pragma once

#include <string_view>
#include <vector>

#include "ui/text/ui_font.h"
#include "ui/text/ui_font_style.h"

namespace tobrin::ui {

// A shadow and an outline: layers under a text, each a block of vertices that comes before the text's own.
struct TextEffects {
  // Prints the layers and then the text, into empty mesh data.
  void Print(UIFont& font, std::string_view text, float size, const PrintOptions& options, MeshData& data) const;
  // The colours that `Print` gives a text of so many vertices in all, when it is fully typed and has no sprites.
  void Recolor(int vertexCount, const PrintOptions& options, std::vector<Color>& colors) const;

  TextEffect effect = TextEffect::None;
  Color shadowColor, strokeColor;
  Vec2 shadowSize, strokeSize;  // in hundredths of the text's size
  bool roundStroke = false;
  bool applyToSprites = true;
};

}  // namespace tobrin::ui
