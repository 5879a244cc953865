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
      // A "で" that starts a word ("できる") ends the phrase before it, and is no particle itself.
      {"元に戻すことはできません", "元に|戻すことは|できません"},
      {"時間内にクリアできるかな？", "時間内に|ク|リ|アできるかな？"},
      {"どちらでもない", "どちらでも|ない"},
      {"ご褒美には", "ご褒美には"},
      // A word of two kanji stays whole, a longer run breaks between its pairs.
      {"期間限定イベント", "期間|限定|イ|ベ|ン|ト"},
      // A kanji alone stays with the katakana of its word, a stem with the kanji of its verb, and a word of katakana
      // with its number.
      {"ライフが満タン", "ラ|イ|フが|満タ|ン"},
      {"イベント中に", "イ|ベ|ン|ト中に"},
      {"テスト用トーナメント", "テ|ス|ト用|トーナ|メ|ン|ト"},
      {"賞品を受け取ろう。", "賞品を|受け取ろう。"},
      {"ライフを送り合えます", "ラ|イ|フを|送り合えます"},
      {"同じレベル{0}から", "同じ|レ|ベ|ル{0}から"},
      {"パワースナック1つと", "パ|ワース|ナッ|ク1つと"},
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
      // A line half full at the end of a sentence or clause ends there, where what follows fits the next line...
      {"アプリを終了します。もう一度起動してください", 13, "アプリを終了します。\nもう一度起動してください",
       Flaw::kNone},
      {"接続を確認して、もう一度お試しください。", 15, "接続を確認して、\nもう一度お試しください。", Flaw::kNone},
      {"スコアを送信できませんでした。接続を確認して、もう一度お試しください。", 17,
       "スコアを送信できませんでした。\n接続を確認して、\nもう一度お試しください。", Flaw::kNone},
      // ...but not where that would leave a short line, nor where what follows would break again, nor where the text
      // would take another line.
      {"はい、毎日1クエストを遊んで", 12, "はい、毎日1クエストを\n遊んで", Flaw::kNone},
      {"今日は晴れ。明日も晴れ。あさっても", 10, "今日は晴れ。明日も\n晴れ。あさっても", Flaw::kNone},
      {"待っているよ！時間切れになる前にたどり着こう。", 14, "待っているよ！時間切れになる\n前にたどり着こう。",
       Flaw::kNone},
  };
  for (const auto& [text, characters, lines, flaw] : cases) {
    EvenlyWide advances;
    std::string wrapped;
    const std::string marked = japanese.ApplyFormatting(text);
    EXPECT_EQ(ui::WordWrapCalculator(marked, characters * 10.f, 20, advances).WordWrapText(wrapped), flaw) << text;
    EXPECT_EQ(wrapped, lines) << text;
  }
}

// A Polish word of one letter keeps to the word that follows it, at the start, after a space or a bracket, and in a
// run of them; a letter that ends a longer word, a number or a last letter keeps its space.
TEST(BreakMarks, PolishOneLetterWordsKeepToTheNextWord) {
  const PolishWordWrappingFormatter polish;
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"Zobacz swoje miejsce i odbierz nagrodę.", "Zobacz swoje miejsce i|odbierz nagrodę."},
      {"W tym czasie rywalizuj z graczami", "W|tym czasie rywalizuj z|graczami"},
      {"Kawa i w domu (a potem)", "Kawa i|w|domu (a|potem)"},
      {"Graj dalej na innym urządzeniu", "Graj dalej na innym urządzeniu"},
      {"Poziom 12 a", "Poziom 12 a"},
  };
  for (const auto& [text, kept] : cases) {
    EXPECT_EQ(polish.ApplyFormatting(text), Replace(kept, "|", "\u00A0")) << text;
  }
  EvenlyWide advances;
  std::string wrapped;
  const std::string text = polish.ApplyFormatting("Zobacz swoje miejsce i odbierz nagrodę.");
  ui::WordWrapCalculator(text, 230, 20, advances).WordWrapText(wrapped);
  EXPECT_EQ(wrapped, Replace("Zobacz swoje miejsce\ni|odbierz nagrodę.", "|", "\u00A0"));
}

}  // namespace
}  // namespace tobrin::views
