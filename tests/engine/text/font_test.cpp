#include "engine/text/font.h"

#include <thread>

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "engine/text/font_face.h"

namespace tobrin {
namespace {

// The glyph's pixels, read back through its texture coordinates.
std::vector<uint8_t> Shape(Font& font, char32_t character, int size) {
  const Rect uv = font.GetCharacterInfo(character, size).value().uv;
  const Image image = font.MainTexture()->ToImage();
  std::vector<uint8_t> shape;
  for (int y = RoundToInt((1 - uv.YMax()) * image.Height()); y < RoundToInt((1 - uv.y) * image.Height()); ++y) {
    for (int x = RoundToInt(uv.x * image.Width()); x < RoundToInt(uv.XMax() * image.Width()); ++x) {
      shape.push_back(image.At(x, y).a);
    }
  }
  return shape;
}

TEST(Font, AGlyphSurvivesTheTextureGrowingAndStartingAfresh) {
  Font font;
  int rebuilds = 0;
  const Subscription counter = Font::TextureRebuilt.Subscribe([&](Font&) { ++rebuilds; });
  const std::vector<uint8_t> before = Shape(font, 'g', 40);
  ASSERT_EQ(std::ranges::max(before), 255);

  for (int size = 256; size > 244; --size) {
    font.RequestCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size);
    EXPECT_EQ(Shape(font, 'g', 40), before);
  }
  EXPECT_GT(rebuilds, 5);
  EXPECT_EQ(font.MainTexture()->Size(), (PixelSize{2048, 2048}));
}

// Then on the symbols' face, for the star and the present that notifications carry.
TEST(Font, FallsBackOnItsSecondFaceAndThenOnTheSymbols) {
  Font font;
  EXPECT_TRUE(font.GetCharacterInfo(U'Ж', 32));
  for (const char32_t symbol : {U'⭐', U'🎁'}) EXPECT_GT(font.GetCharacterInfo(symbol, 32).value().uv.width, 0);
  EXPECT_FALSE(font.GetCharacterInfo(0x10FFFD, 32));
  EXPECT_GT(font.GetCharacterInfo(' ', 32).value().advance, 0);
  EXPECT_THROW(Font("Missing.otf").LineHeight(), IoError);
}

// A font that opens its faces has a worker look for the symbols' face and read it, so that the frame that first shows a
// symbol only opens it.
TEST(Font, LooksForTheSymbolsAheadOnAWorker) {
  Font font;
  font.LineHeight();
  const auto symbols = engine::FindInstalledFontAhead(Font::kSymbolFace);
  ASSERT_EQ(symbols.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "not left for the asker to do";
  EXPECT_EQ(symbols.get(), engine::FindInstalledFont(Font::kSymbolFace));
  EXPECT_TRUE(symbols.get());
  EXPECT_FALSE(engine::FindInstalledFontAhead("Missing.otf").get());
}

TEST(Font, FontsOfOneFileShareItsFaceAndBothRender) {
  const auto file = engine::FindInstalledFont(Font::kDefaultFace).value();
  const std::shared_ptr<engine::FontFace> face = engine::FontFace::Open(file);
  EXPECT_EQ(engine::FontFace::Open(file), face);
  const std::weak_ptr<engine::FontFace> watched = face;
  {
    auto first = std::make_unique<Font>(), second = std::make_unique<Font>();
    const std::vector<uint8_t> shape = Shape(*first, 'g', 40);
    EXPECT_EQ(watched.use_count(), 2);  // here and in the first font
    EXPECT_EQ(Shape(*second, 'g', 40), shape);
    EXPECT_EQ(watched.use_count(), 3);
    first.reset();
    EXPECT_EQ(Shape(*second, 'W', 30), Shape(*std::make_unique<Font>(), 'W', 30));
  }
  EXPECT_EQ(watched.use_count(), 1);
}

// A face opened ahead on a worker is the one that the next thread to open its file takes, and renders there.
TEST(Font, AFaceOpenedAheadIsTakenOverByTheThreadThatOpensItsFile) {
  const auto file = engine::FindInstalledFont(Font::kFallbackFace).value();
  std::thread([&] { engine::FontFace::OpenAhead(file); }).join();
  const std::shared_ptr<engine::FontFace> face = engine::FontFace::Open(file);
  EXPECT_EQ(engine::FontFace::Open(file), face);
  EXPECT_GT(face->Render('g', 40).value().image.Width(), 0);
  EXPECT_GT(face->LineHeight(), 0);
  std::shared_ptr<engine::FontFace> elsewhere;
  std::thread([&] { elsewhere = engine::FontFace::Open(file); }).join();
  EXPECT_NE(elsewhere, face) << "taken once";
}

TEST(Font, AFaceClosesWithItsLastFont) {
  const auto file = engine::FindInstalledFont(Font::kDefaultFace).value();
  std::weak_ptr<engine::FontFace> watched;
  {
    Font font;
    font.LineHeight();
    watched = engine::FontFace::Open(file);
  }
  EXPECT_TRUE(watched.expired());
  Font reopened;
  EXPECT_GT(reopened.LineHeight(), 0);
}

}  // namespace
}  // namespace tobrin
