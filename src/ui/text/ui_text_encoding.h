#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

// Markup in square brackets. Labels do not read it: they show brackets as they are. Offsets count bytes.
namespace tobrin::ui::UITextEncoding {

enum class SymbolType { Unknown, Text, SetColor, Sprite, Italic };

// A run of plain text, or what stands in a symbol after its type.
struct Block {
  SymbolType type = SymbolType::Unknown;
  int startIndex = 0;
  int length = 0;
};

// Splits at "[#FF0000]", "[i]" and "[@coin]". An unknown or unclosed symbol ends the list.
std::vector<Block> CreateSymbolList(std::string_view text);

// The length of the "[RRGGBB]" or "[-]" at `index`, or 0. The first pushes a colour, the second pops any but the last.
int ParseSymbol(std::string_view text, size_t index, std::vector<Color>* colors = nullptr);
// Six hexadecimal digits.
Color ParseColor(std::string_view text, size_t offset);
std::string EncodeColor(Color color);
// Removes the colour symbols, and turns a written-out "\n" into a line feed.
std::string StripSymbols(std::string_view text);

}  // namespace tobrin::ui::UITextEncoding
