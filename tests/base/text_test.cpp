/*
 * Pins down how the text helpers treat UTF-8: counting, substrings and upper case go by code
 * point, while CutText counts a letter together with its marks. The remaining tests cover
 * splitting, replacing, strict number parsing and a formatter that hands a bad pattern back
 * unchanged.
 */
#include "base/text.h"

#include <gmock/gmock.h>

namespace tobrin {
namespace {

using testing::ElementsAre;

TEST(Text, CountsAndCutsByCodePoint) {
  EXPECT_EQ(CountCodePoints("aé€😀"), 4u);
  EXPECT_EQ(Substring("aé€😀", 1, 2), "é€");
  EXPECT_EQ(Substring("aé", 5), "");
  EXPECT_EQ(ToUpper("étéß"), "ÉTÉß");
  EXPECT_EQ(Trim("\u00A0 a b\u3000\n"), "a b");
}

TEST(Text, DamagedBytesReadAsReplacementCharacters) {
  // Each damaged byte gives its own replacement character: two for a sequence cut short, three for
  // an encoded surrogate.
  EXPECT_EQ(ToCodePoints("\xE2\x82"), U"\uFFFD\uFFFD");
  EXPECT_EQ(ToCodePoints("\xC0\xAFx"), U"\uFFFD\uFFFDx");
  EXPECT_EQ(ToCodePoints("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
}

TEST(Text, CutsAtCharacterBoundariesWithAnEllipsis) {
  const std::string zalgo = "Z" + Replace(std::string(40000, '.'), ".", "\u0301");
  const struct {
    std::string text;
    size_t most;
    std::string cut;
  } cases[] = {
      {"Marina", 20, "Marina"},
      {"Marina Seastrom", 6, "Marin\u2026"},
      {"Marina", 6, "Marina"},
      {"Marina", 0, ""},
      {"Marina", 1, "\u2026"},
      // A letter keeps its marks: "é" as e and a combining acute, the family of three joined faces.
      {"Rene\u0301e", 4, "Ren\u2026"},
      {"Rene\u0301e", 5, "Rene\u0301e"},
      {"e\u0301\u0302\u0303", 1, "e\u0301\u0302\u0303"},
      {"\U0001F44B\U0001F3FD\U0001F44B", 2, "\U0001F44B\U0001F3FD\U0001F44B"},
      {"\u0301abc", 2, "\u0301\u2026"},
      // Marks beyond the few that a character keeps end the text.
      {zalgo, 20, "Z" + Replace(std::string(kMostMarksOfACharacter, '.'), ".", "\u0301") + "\u2026"},
      {"ab" + zalgo, 2, "a\u2026"},
      // Damaged bytes are replacement characters, each a character.
      {"a\xFF\xC3", 20, "a\uFFFD\uFFFD"},
      {"\xE2\x82\xACx\xE2\x82", 3, "\u20ACx\u2026"},
      {std::string(8 << 20, 'W'), 20, std::string(19, 'W') + "\u2026"},
  };
  // The ellipsis counts towards the limit: six characters of "Marina Seastrom" are five letters
  // and the ellipsis.
  for (const auto& [text, most, cut] : cases)
    EXPECT_EQ(CutText(text, most), cut) << text.substr(0, 40) << " to " << most;
  EXPECT_EQ(CutText("Marina Seastrom", 6, ""), "Marina");
}

TEST(Text, SplitsAndReplaces) {
  EXPECT_THAT(Split(",a,,b", ','), ElementsAre("", "a", "", "b"));
  EXPECT_THAT(Split(",a,,b", ',', EmptyPieces::Remove), ElementsAre("a", "b"));
  // Inserted text is not searched again, or this replacement would never end.
  EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(Text, ParsesOnlyWholeNumbers) {
  EXPECT_EQ(TryParseInt(" +12 "), 12);
  for (const char* text : {"", "+", "+-1", "1x", "1.0", "2147483648"}) EXPECT_FALSE(TryParseInt(text)) << text;
  EXPECT_FALSE(TryParseDouble("nan"));
}

TEST(Text, FormatsNumbersAndSurvivesBadPatterns) {
  // A width pads on the left, a negative one on the right, and doubled braces give literal ones.
  EXPECT_EQ(Format("{1} {0,3:D2}|{0,-3}|{{{0:X2}}}", 7, true), "True  07|7  |{07}");
  // 1.005 is stored slightly below its decimal value, yet gives 1.01, and -0.2 rounds to 0 without
  // a minus sign.
  EXPECT_EQ(Format("{0:N0} {1:F2} {2:0.#} {3:F0}", 1234567, 1.005, 2.f, -0.2), "1,234,567 1.01 2 0");
  for (const char* pattern : {"{", "}", "{1}", "{-1}", "{x}", "{0,9999999}", "{0"})
    EXPECT_EQ(Format(pattern, 1), pattern);
}

}  // namespace
}  // namespace tobrin
