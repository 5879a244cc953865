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

// A word in katakana stays on one line, its long mark and small kana with it; a middle dot between two such words, or
// the kana after one, lets the line break.
TEST(BreakMarks, JapaneseKeepsAKatakanaWordWhole) {
  const JapaneseWordWrappingFormatter japanese;
  for (const auto& [text, marked] : {
           std::pair{"進行状況をクラウドに保存", "進行状況\rをクラウド\rに保存"},
           {"トーナメントライフをほしがっています", "トーナメントライフ\rをほしがっ\rています\r"},
           {"スナック・チャンピオン", "スナック・\rチャンピオン\r"},
           {"ｸﾗｳﾄﾞに保存", "ｸﾗｳﾄﾞ\rに保存"},
       }) {
    EXPECT_EQ(japanese.ApplyFormatting(text), marked) << text;
  }
}

}  // namespace
}  // namespace tobrin::views
