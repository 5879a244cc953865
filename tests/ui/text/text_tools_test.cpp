#include <gtest/gtest.h>

#include "base/text.h"
#include "ui/text/ui_text_encoding.h"
#include "ui/text/word_wrap.h"

namespace tobrin::ui {
namespace {

// Every character is 10 wide, a carriage return and a control character have no glyph.
class Monospaced : public IGlyphAdvanceProvider {
 public:
  float GetWidth(char32_t glyph, float) override { return glyph < 0x20 ? 0 : 10; }
};

std::string Wrapped(std::string_view text, int characters) {
  Monospaced advances;
  std::string wrapped;
  WordWrapCalculator(text, characters * 10.f, 20, advances).WordWrapText(wrapped);
  return wrapped;
}

TEST(WordWrap, BreaksAtSpacesThenAfterHyphensThenAnywhere) {
  const struct {
    const char* text;
    int width;
    const char* wrapped;
  } cases[] = {
      {"aaaa bbbb cccc", 10, "aaaa bbbb\ncccc"},
      {"well-known", 7, "well-\nknown"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"one\ntwo three", 5, "one\ntwo\nthree"},
      {"a\rb\rc", 5, "abc"},
      // What follows the space is measured whole, hyphen or not, so no line is wider than the area.
      {"a bbbb-cccccccc", 8, "a\nbbbb-ccc\nccccc"},
      {"aa bb-cc dd", 8, "aa bb-cc\ndd"},
      // Japanese texts carry a mark after each character at which a line may break.
      {"レ\rベ\rル\r完\r了\r", 3, "レベル\n完了"},
      {"ab\rcdef", 4, "ab\ncdef"},
      // A word of katakana breaks at its own mark only where the line has no other place: "ブース" keeps its "ター",
      // also on the next line, which may break there still.
      {"もっと集\rめてブース\rターをも\rらおう", 9, "もっと集\nめてブースターをも\nらおう"},
      {"もっと集\rめてブース\rターをもらおう", 9, "もっと集\nめてブース\nターをもらおう"},
      {"プレゼン\rトをゲッ\rト！\r", 8, "プレゼントをゲッ\nト！"},
      {"スナック・\rチャンピオン\r", 8, "スナック・\nチャンピオン"},
      {"x \x01y", 3, "x \x01y"},
      // A number stays whole, its thousands' spaces included, unless it alone is wider than the line.
      {"Star: 68 000", 10, "Star:\n68 000"},
      {"68 000 000", 7, "68 000\n000"},
      {"Star: 1 250 000", 9, "Star:\n1 250 000"},
      {"in 3 days", 5, "in 3\ndays"},
  };
  for (const auto& [text, width, wrapped] : cases) {
    const std::string result = Wrapped(text, width);
    EXPECT_EQ(result, wrapped) << text;
    for (const std::string& line : Split(result, '\n')) {
      EXPECT_LE(CountCodePoints(Replace(line, "\x01", "")), width) << text;
    }
  }
}

TEST(WordWrap, SaysHowAWrapFallsShort) {
  using Flaw = WordWrapCalculator::Flaw;
  const struct {
    const char* text;
    int width;
    Flaw flaw;
  } cases[] = {
      {"aaaa bbbb", 5, Flaw::kNone},
      {"abcdefghij", 4, Flaw::kBrokenWord},
      // A lone letter is a word of its own in a spaced text; a lone character of a marked one is a stray.
      {"aaaa b", 4, Flaw::kNone},
      {"全画面広\r告", 4, Flaw::kLoneCharacter},
      {"全画面広\r告", 5, Flaw::kNone},
      {"起動時の\r広告", 4, Flaw::kNone},
      {"もっと\r集めて\rブース\rターを\rもらおう", 9, Flaw::kNone},
      // Between two kanji or two hiragana a mark is inside a word too, where the text has kana; in Chinese each
      // character is a word.
      {"お礼にちょっと\rした", 7, Flaw::kBrokenAtAMarkInAWord},
      {"目標\r達成です", 4, Flaw::kBrokenAtAMarkInAWord},
      {"目標\r達成", 2, Flaw::kNone},
      {"プレゼン\rトをゲッ\rト！\r", 8, Flaw::kBrokenAtAMarkInAWord},
      {"プレゼン\rトをゲッ\rト！\r", 4, Flaw::kBrokenAtAMarkInAWord},
      // Without marks a Japanese text keeps together: no line of it begins with its colon or its long mark.
      {"次まで:", 3, Flaw::kBrokenWord},
      {"スター", 2, Flaw::kBrokenWord},
      {"ブースター\r", 4, Flaw::kBrokenWord},
  };
  for (const auto& [text, width, flaw] : cases) {
    Monospaced advances;
    std::string wrapped;
    EXPECT_EQ(WordWrapCalculator(text, width * 10.f, 20, advances).WordWrapText(wrapped), flaw) << text;
  }
}

TEST(TextEncoding, SplitsParsesAndStripsSymbols) {
  using enum UITextEncoding::SymbolType;
  const std::string_view text = "ab[#FF0000]cd[i]e[@coin]";
  std::vector<std::pair<UITextEncoding::SymbolType, std::string_view>> blocks;
  for (const auto& block : UITextEncoding::CreateSymbolList(text)) {
    blocks.emplace_back(block.type, text.substr(block.startIndex, block.length));
  }
  EXPECT_EQ(blocks,
            (decltype(blocks){
                {Text, "ab"}, {SetColor, "FF0000"}, {Text, "cd"}, {Italic, ""}, {Text, "e"}, {Sprite, "coin"}}));
  EXPECT_EQ(UITextEncoding::CreateSymbolList("[#12").size(), 1) << "an open symbol is dropped";

  std::vector<Color> colors{Color::White().WithAlpha(0.5f)};
  EXPECT_EQ(UITextEncoding::ParseSymbol("[-]", 0, &colors), 3);
  EXPECT_EQ(colors.size(), 1) << "the bottom colour stays";
  EXPECT_EQ(UITextEncoding::ParseSymbol("x[FF8000]", 1, &colors), 8);
  EXPECT_EQ(colors.back(), Color::FromRgb(0xFF8000).WithAlpha(0.5f));
  EXPECT_EQ(UITextEncoding::ParseSymbol("[-x]", 0, &colors), 0);

  EXPECT_EQ(UITextEncoding::StripSymbols("[FF0000]Red[-] text\\nnext"), "Red text\nnext");
  EXPECT_EQ(UITextEncoding::StripSymbols("a[b]c"), "a[b]c");
  EXPECT_EQ(UITextEncoding::EncodeColor(Color::FromRgb(0xFF0000)), "FF0000");
  EXPECT_EQ(UITextEncoding::EncodeColor(Color::FromRgb(0x0A0B0C)), "0A0B0C");
}

}  // namespace
}  // namespace tobrin::ui
