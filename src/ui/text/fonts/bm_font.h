#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/type.h"

namespace tobrin::ui {

// Where a character is in a bitmap font's picture. Everything is in pixels, with y pointing down.
struct BMGlyph {
  struct Kerning {
    static void Describe(TypeBuilder<Kerning>& type);

    int previousChar = 0;
    int amount = 0;
  };

  static void Describe(TypeBuilder<BMGlyph>& type);

  int GetKerning(int previousChar) const;
  void SetKerning(int previousChar, int amount);
  // Cuts it to a part of the picture, without moving what remains.
  void Trim(int xMin, int yMin, int xMax, int yMax);

  int index = 0;  // the character
  int x = 0, y = 0, width = 0, height = 0;
  int offsetX = 0, offsetY = 0;  // from the pen and the top of the line
  int advance = 0;
  std::vector<Kerning> kerning;
};

// The glyph table of a bitmap font.
class BMFont {
 public:
  static void Describe(TypeBuilder<BMFont>& type);

  // The size class of a table that holds that character; 0 when there is none.
  static int GetArraySize(int index);

  bool IsValid() { return !saved.empty() || LegacyCheck(); }
  int GlyphCount() { return IsValid() ? static_cast<int>(saved.size()) : 0; }
  // Null when there is none. Creating a glyph ends the life of earlier results.
  BMGlyph* GetGlyph(int index, bool createIfMissing = false);
  void Trim(int xMin, int yMin, int xMax, int yMax);
  void Clear();
  // Takes over a table of the older form, in which a glyph's place is its character. False when there is none.
  bool LegacyCheck();

  int charSize = 0;    // at which the glyphs were drawn
  int baseOffset = 0;  // from the top of a line to its baseline
  int texWidth = 1, texHeight = 1;
  std::string spriteName;

 private:
  std::vector<std::optional<BMGlyph>> legacyGlyphs;
  std::vector<BMGlyph> saved;
  std::unordered_map<int, size_t> places;  // in `saved`, by character
};

}  // namespace tobrin::ui
