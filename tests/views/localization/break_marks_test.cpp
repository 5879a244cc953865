#include <gtest/gtest.h>

#include "base/text.h"
#include "views/localization/language_formatters.h"

namespace tobrin::views {
namespace {

// A character beyond the first plane is never split by a mark, and marking again changes nothing.
TEST(BreakMarks, JapaneseIsMarkedBetweenWholeCharactersOnly) {
  const JapaneseWordWrappingFormatter japanese;
  const std::string text = "𠮷野家で𠮷野家の牛丼を食べる";
  const std::string marked = japanese.ApplyFormatting(text);
  EXPECT_NE(marked, text);
  EXPECT_EQ(Replace(marked, "\r", ""), text);
  for (const char32_t character : ToCodePoints(marked)) EXPECT_TRUE(character == U'\r' || character >= 0x3000);
  EXPECT_EQ(japanese.ApplyFormatting(marked), marked);
  // A mark never comes before a small kana, nor after an opening bracket.
  const std::string quoted = japanese.ApplyFormatting("ちょっと「待って」ください");
  EXPECT_EQ(quoted.find("\rっ"), std::string::npos);
  EXPECT_EQ(quoted.find("「\r"), std::string::npos);
}

// The counter of characters since the last mark reaches four before a mark may follow; ASCII never takes a mark nor
// starts the count again.
TEST(BreakMarks, JapaneseIsMarkedAfterEveryFourthCharacterOutsideAscii) {
  const JapaneseWordWrappingFormatter japanese;
  const struct {
    const char* text;
    const char* marked;
  } cases[] = {
      {"あいう", "あいう"},                              // three characters give no mark
      {"あいうえ", "あいうえ\r"},                        // nor does the fourth end without one
      {"あいうえおかきくけ", "あいうえ\rおかきく\rけ"},  // and the count starts again after it
      {"あいabcdう", "あいabcdう\r"},                    // an ASCII run keeps counting, without a mark of its own
      {"あいうabcdえお", "あいうabcdえ\rお"},
      {"abcdefgh", "abcdefgh"},
      {"あいう「え」", "あいう「え」\r"},  // no mark after an opening bracket nor before a closing one
  };
  for (const auto& [text, marked] : cases) EXPECT_EQ(japanese.ApplyFormatting(text), marked) << text;
}

}  // namespace
}  // namespace tobrin::views
