/*
 * Builds a small font by hand and checks how it scales a glyph, trims one, breaks a ring of
 * replacements and reads key and value lines. The expected numbers of the first test follow from
 * the figures in MakeFont.
 */
#include <gtest/gtest.h>

#include "fixtures/ui/ui_fixture.h"
#include "ui/text/fonts/byte_reader.h"
#include "ui/text/fonts/ui_bitmap_font.h"

namespace tobrin::ui {
namespace {

// A 256 by 256 table drawn at 32, with its baseline 26 down, that shows the whole texture.
std::shared_ptr<UIBitmapFont> MakeFont() {
  auto font = std::make_shared<UIBitmapFont>();
  BMFont& table = font->Table();
  table.charSize = 32;
  table.baseOffset = 26;
  table.texWidth = table.texHeight = 256;
  BMGlyph& glyph = *table.GetGlyph('A', true);
  glyph = {.index = 'A', .x = 10, .y = 20, .width = 8, .height = 12, .offsetY = 2, .advance = 9};
  font->SetMaterial(std::make_shared<Material>());
  return font;
}

TEST(BitmapFont, GlyphsComeFromTheirPlaceInThePictureAtTheWantedSize) {
  const auto font = MakeFont();
  ASSERT_TRUE(font->IsValid());
  EXPECT_EQ(font->GetAscentFromFontSize(32), 26);
  EXPECT_EQ(font->Size(), 32);

  const std::optional<GlyphInfo> glyph = font->TryGetGlyphInfo('A', {.fontSize = 64});
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->advance, 18);
  EXPECT_EQ(glyph->box.Size(), Vec2(16, 24));
  // Rows count down from the top of the texture but v counts up, so the glyph's lower edge, 20 +
  // 12 = 32, gives the smaller v.
  EXPECT_TRUE(Near(glyph->uv.Min(), {10 / 256.f, 1 - 32 / 256.f}));
  EXPECT_TRUE(Near(glyph->uv.Max(), {18 / 256.f, 1 - 20 / 256.f}));
  EXPECT_FALSE(font->TryGetGlyphInfo('B', {.fontSize = 64})) << "no glyph, no stand-in";
}

TEST(BitmapFont, TrimmingCutsAGlyphWithoutMovingWhatRemains) {
  BMGlyph glyph{.x = 2, .y = 3, .width = 10, .height = 10};
  // The limits are left, top, right and bottom. Columns 2 to 12 become 4 to 10, and the 2 cut on
  // the left go into offsetX; rows 3 to 13 lose only their end.
  glyph.Trim(4, 0, 10, 11);
  EXPECT_EQ(std::tuple(glyph.x, glyph.width, glyph.offsetX), std::tuple(4, 6, 2));
  EXPECT_EQ(std::tuple(glyph.y, glyph.height, glyph.offsetY), std::tuple(3, 8, 0));
}

TEST(BitmapFont, AReplacementNeverLeadsBackToItself) {
  const auto a = MakeFont(), b = MakeFont();
  a->SetReplacement(a);
  EXPECT_EQ(a->Replacement(), nullptr);
  b->SetReplacement(a);
  // b already leads to a, so this would close a ring: the newer link stays and b's is dropped.
  a->SetReplacement(b);
  EXPECT_EQ(a->Replacement(), b);
  EXPECT_EQ(b->Replacement(), nullptr);
}

TEST(BitmapFont, ADictionaryTakesTheLastValueOfAKeyAndSkipsHalfLines) {
  const auto entries = ByteReader("a = 1\r\nb=2\n=3\nc=\na=4").ReadDictionary();
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"a", "4"}, {"b", "2"}}));
}

}  // namespace
}  // namespace tobrin::ui
