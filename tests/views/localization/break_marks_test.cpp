#include <gtest/gtest.h>

#include "base/text.h"
#include "ui/text/word_wrap.h"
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

// A line of Japanese breaks between phrases: after the particles and endings that close one, before the word that
// opens the next, after punctuation. "|" stands for a mark.
TEST(BreakMarks, JapaneseIsMarkedBetweenPhrases) {
  const JapaneseWordWrappingFormatter japanese;
  const struct {
    const char* text;
    const char* marked;
  } cases[] = {
      // Never before a particle ("で", "を"), nor between a number and its counter ("{0}個", "３０秒").
      {"{1}手でスナックを{0}個集めよう", "{1}手で|ス|ナッ|クを|{0}個集めよう"},
      {"11手でスナックを10個集めよう", "11手で|ス|ナッ|クを|10個集めよう"},
      {"残り３０秒", "残り|３０秒"},
      {"あと{0}時間だけ！", "あと|{0}時間だけ！"},
      // Inside hiragana only after a particle, which a long vowel stays with; an honorific stays with its word.
      {"ありがとう！お礼にちょっとしたプレゼントをどうぞ。",
       "ありがとう！|お礼に|ちょっと|した|プ|レ|ゼ|ン|トを|どうぞ。"},
      {"ごほうびをもらおう", "ごほうびを|もらおう"},
      {"どちらでもない", "どちらでも|ない"},
      {"ご褒美には", "ご褒美には"},
      // A word of two kanji stays whole, a longer run breaks between its pairs.
      {"期間限定イベント", "期間|限定|イ|ベ|ン|ト"},
      // Never before a small kana, a long mark or closing punctuation, nor after an opening bracket; a particle after
      // a closing bracket stays with it, a clause after a comma may begin a line.
      {"ブースターをゲット", "ブース|ターを|ゲッ|ト"},
      {"「最高」と言った。", "「最高」と|言った。"},
      {"（{0}）です", "（{0}）です"},
      {"終了、また明日", "終了、|また|明日"},
      // Latin letters and digits keep to what follows them, as the space between words breaks them.
      {"Hot Streakのボーナス", "Hot Streakの|ボーナ|ス"},
      {"abcdefgh", "abcdefgh"},
  };
  for (const auto& [text, marked] : cases) {
    EXPECT_EQ(japanese.ApplyFormatting(text), Replace(marked, "|", "\r")) << text;
  }
}

// Every character is as wide as every other.
class EvenlyWide : public ui::IGlyphAdvanceProvider {
 public:
  float GetWidth(char32_t glyph, float) override { return glyph < 0x20 ? 0 : 10; }
};

// The lines that the marks give, where a line takes a break inside a word only when it has no other.
TEST(BreakMarks, JapaneseLinesEndAfterParticles) {
  using Flaw = ui::WordWrapCalculator::Flaw;
  const JapaneseWordWrappingFormatter japanese;
  const struct {
    const char* text;
    int characters;
    const char* lines;
    Flaw flaw;
  } cases[] = {
      {"11手でスナックを10個集めよう", 9, "11手でスナックを\n10個集めよう", Flaw::kNone},
      {"11手でスナックを10個集めよう", 12, "11手でスナックを\n10個集めよう", Flaw::kNone},
      {"ありがとう！お礼にちょっとしたプレゼントをどうぞ。", 10,
       "ありがとう！お礼に\nちょっとした\nプレゼントをどうぞ。", Flaw::kNone},
      {"お礼にちょっとしたプレゼント", 5, "お礼に\nちょっと\nした\nプレゼント", Flaw::kBrokenAtAMarkInAWord},
      {"ブースターをゲット", 6, "ブースターを\nゲット", Flaw::kNone},
      // After "も" a phrase ends, after the "と" of "ちょっと" a word goes on.
      {"どちらでもない", 5, "どちらでも\nない", Flaw::kNone},
      {"デイリークエストをクリアしよう", 9, "デイリークエストを\nクリアしよう", Flaw::kNone},
  };
  for (const auto& [text, characters, lines, flaw] : cases) {
    EvenlyWide advances;
    std::string wrapped;
    const std::string marked = japanese.ApplyFormatting(text);
    EXPECT_EQ(ui::WordWrapCalculator(marked, characters * 10.f, 20, advances).WordWrapText(wrapped), flaw) << text;
    EXPECT_EQ(wrapped, lines) << text;
  }
}

}  // namespace
}  // namespace tobrin::views
