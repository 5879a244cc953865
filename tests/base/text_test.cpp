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
  EXPECT_EQ(ToCodePoints("\xE2\x82"), U"\uFFFD\uFFFD");
  EXPECT_EQ(ToCodePoints("\xC0\xAFx"), U"\uFFFD\uFFFDx");
  EXPECT_EQ(ToCodePoints("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
}

TEST(Text, SplitsAndReplaces) {
  EXPECT_THAT(Split(",a,,b", ','), ElementsAre("", "a", "", "b"));
  EXPECT_THAT(Split(",a,,b", ',', EmptyPieces::Remove), ElementsAre("a", "b"));
  EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(Text, ParsesOnlyWholeNumbers) {
  EXPECT_EQ(TryParseInt(" +12 "), 12);
  for (const char* text : {"", "+", "+-1", "1x", "1.0", "2147483648"}) EXPECT_FALSE(TryParseInt(text)) << text;
  EXPECT_FALSE(TryParseDouble("nan"));
}

TEST(Text, FormatsNumbersAndSurvivesBadPatterns) {
  EXPECT_EQ(Format("{1} {0,3:D2}|{0,-3}|{{{0:X2}}}", 7, true), "True  07|7  |{07}");
  EXPECT_EQ(Format("{0:N0} {1:F2} {2:0.#} {3:F0}", 1234567, 1.005, 2.f, -0.2), "1,234,567 1.01 2 0");
  for (const char* pattern : {"{", "}", "{1}", "{-1}", "{x}", "{0,9999999}", "{0"})
    EXPECT_EQ(Format(pattern, 1), pattern);
}

}  // namespace
}  // namespace tobrin
