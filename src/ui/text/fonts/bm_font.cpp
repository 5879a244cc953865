/*
 * Stores the glyphs of a bitmap font and finds them by character. The glyphs lie in one vector,
 * and a map from character to position is built from it on the first lookup. Lookups, counts and
 * trims go through IsValid, which first takes over a table of the older form if the vector is
 * empty. Code that replaces the vector's content has to clear the map too, or lookups would use
 * stale positions.
 */
#include "ui/text/fonts/bm_font.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void BMGlyph::Kerning::Describe(TypeBuilder<Kerning>& type) {
  type.Field("previousChar", &Kerning::previousChar).Field("amount", &Kerning::amount);
}

void BMGlyph::Describe(TypeBuilder<BMGlyph>& type) {
  type.Field("index", &BMGlyph::index)
      .Field("x", &BMGlyph::x)
      .Field("y", &BMGlyph::y)
      .Field("width", &BMGlyph::width)
      .Field("height", &BMGlyph::height)
      .Field("offsetX", &BMGlyph::offsetX)
      .Field("offsetY", &BMGlyph::offsetY)
      .Field("advance", &BMGlyph::advance)
      .Field("kerning", &BMGlyph::kerning);
}

int BMGlyph::GetKerning(int previousChar) const {
  const auto pair = std::ranges::find(kerning, previousChar, &Kerning::previousChar);
  return pair == kerning.end() ? 0 : pair->amount;
}

void BMGlyph::SetKerning(int previousChar, int amount) {
  // Overwrites the pair if there is one, so that each previous character has a single entry.
  const auto pair = std::ranges::find(kerning, previousChar, &Kerning::previousChar);
  (pair == kerning.end() ? kerning.emplace_back() : *pair) = {previousChar, amount};
}

void BMGlyph::Trim(int xMin, int yMin, int xMax, int yMax) {
  // What is cut off at the start is added to the offset, which keeps the rest in place: start 2,
  // length 10 and offset 1, cut to 5 and 10, become start 5, length 5 and offset 4. The advance is
  // untouched, so the spacing of the text stays.
  const auto cut = [](int& start, int& length, int& offset, int min, int max) {
    const int end = std::min(start + length, max);
    offset += std::max(min - start, 0);
    start = std::max(start, min);
    length = end - start;
  };
  cut(x, width, offsetX, xMin, xMax);
  cut(y, height, offsetY, yMin, yMax);
}

void BMFont::Describe(TypeBuilder<BMFont>& type) {
  type.Field("legacyGlyphs", &BMFont::legacyGlyphs)
      .Field("charSize", &BMFont::charSize)
      .Field("baseOffset", &BMFont::baseOffset)
      .Field("texWidth", &BMFont::texWidth)
      .Field("texHeight", &BMFont::texHeight)
      .Field("spriteName", &BMFont::spriteName)
      .Field("glyphs", &BMFont::saved);
}

int BMFont::GetArraySize(int index) {
  // 255 gives 256, 256 gives 65536, and 262144 is already too large and gives 0.
  for (const int size : {256, 65536, 262144}) {
    if (index < size) return size;
  }
  return 0;
}

BMGlyph* BMFont::GetGlyph(int index, bool createIfMissing) {
  if (places.empty() && IsValid()) {
    // If a character is stored twice, emplace keeps the first.
    for (size_t place = 0; place < saved.size(); ++place) places.emplace(saved[place].index, place);
  }
  if (const auto known = places.find(index); known != places.end()) return &saved[known->second];
  if (!createIfMissing) return nullptr;
  // The size before growing is the new glyph's place, so this has to come before the emplace_back.
  places.emplace(index, saved.size());
  saved.emplace_back().index = index;
  return &saved.back();
}

void BMFont::Trim(int xMin, int yMin, int xMax, int yMax) {
  if (!IsValid()) return;
  for (BMGlyph& glyph : saved) glyph.Trim(xMin, yMin, xMax, yMax);
}

void BMFont::Clear() {
  legacyGlyphs.clear();
  saved.clear();
  places.clear();
}

bool BMFont::LegacyCheck() {
  if (legacyGlyphs.empty()) return false;
  // The exchange empties the old table, so it is taken over only once. Empty slots still count: a
  // glyph in slot 65 gets index 65, whatever index it carried.
  for (int index = 0; const std::optional<BMGlyph>& glyph : std::exchange(legacyGlyphs, {})) {
    if (glyph) saved.emplace_back(*glyph).index = index;
    ++index;
  }
  places.clear();
  return true;
}

}  // namespace tobrin::ui
