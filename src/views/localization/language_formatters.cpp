#include "views/localization/language_formatters.h"

#include <algorithm>

#include "base/scripts.h"
#include "base/text.h"
#include "views/localization/l.h"

namespace tobrin::views {
namespace {

constexpr int kMinEastAsiaCharacterLineLength = 4;

struct BreakRules {
  std::u32string_view forbiddenLineStart, forbiddenLineEnd, forbiddenSplit;
};

constexpr BreakRules kJapanese{
    .forbiddenLineStart =
        U")]｝〕〉》」』】〙〗〟’\"｠»ヽヾーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰ"
        U"ㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻‐゠–〜?？!！‼⁇⁈⁉・、:;,。.）］：；，．",
    .forbiddenLineEnd = U"([｛〔〈《「『【〘〖〝‘\"｟«（［",
    .forbiddenSplit = U"—ー…‥〳〴〵"};

constexpr BreakRules kChinese{
    .forbiddenLineStart = U"!%),.:;?]}¢°·’'\"†‡›℃∶、。〃〆〕〗〞﹚﹜！＂％＇），．：；？］｝～",
    .forbiddenLineEnd = U"$(£¥·‘\"〈《「『【〔〖〝﹙﹛＄（．［｛￡￥",
    .forbiddenSplit = U""};

bool IsIn(std::u32string_view set, char32_t character) { return set.find(character) != set.npos; }

// `rest` starts with the character after which the line would break.
bool MayBreak(std::u32string_view rest, const BreakRules& rules) {
  if (rest[0] < 0x80 || IsIn(rules.forbiddenLineEnd, rest[0])) return false;
  if (rest.size() == 1) return true;
  return !(IsIn(rules.forbiddenLineStart, rest[1]) || IsIn(rules.forbiddenSplit, rest[0]) ||
           IsIn(rules.forbiddenSplit, rest[1]));
}

// Chinese is marked after every few characters, where the rules allow. Earlier marks are dropped first, so that a text
// which is translated twice stays the same.
std::string AddChineseBreakMarks(std::string_view value) {
  const std::u32string characters = ToCodePoints(L::Plain(value));
  std::u32string marked;
  int sinceMark = 0;
  for (std::u32string_view rest = characters; !rest.empty(); rest.remove_prefix(1)) {
    marked += rest[0];
    if (++sinceMark < kMinEastAsiaCharacterLineLength || !MayBreak(rest, kChinese)) continue;
    sinceMark = 0;
    if (!IsWhiteSpace(rest[0])) marked += U'\r';
  }
  return ToUtf8(marked);
}

// "で" before "す", "し" or "き" is no particle but the start of a word ("です", "でした", "できる").
bool StartsAWord(char32_t particle, char32_t next) { return particle == U'で' && IsIn(U"すしき", next); }

// After a particle a line of hiragana may break ("どちらでも" over "ない", "ちょっと" over "した" rather than "ちょっ"
// over "とした"). Two of them together ("には", "のは") stay together, and so does a long vowel with what it lengthens
// ("ありがとう"); "を" ends its phrase always, and what follows it starts a word, even where it looks like a particle
// ("を" and "もらおう"), as does a "で" that starts one ("ことは" and "できません").
bool EndsAPhraseOfHiragana(char32_t before, char32_t particle, char32_t next, char32_t afterNext) {
  const auto isParticle = [](char32_t c) { return IsIn(kClosingParticles, c) || IsIn(kParticlesInWords, c); };
  if (!isParticle(particle) || before == U'を' || next == U'う' || next == U'ん') return false;
  if (StartsAWord(particle, next)) return false;
  return particle == U'を' || !isParticle(next) || StartsAWord(next, afterNext);
}

// The hiragana that joins two kanji of one word as the stem of a verb that goes on ("受け取る", "送り合う",
// "受け取り済み", "読み込み"); after an adjective's "い" or the "て" of a clause a new phrase may begin.
constexpr std::u32string_view kStemsInWords = U"きぎしじちびみりけげせぜねべめれえ";

// The punctuation that ends a sentence or a clause, after which hiragana may begin a line; after a closing bracket it
// is a particle ("」と").
constexpr std::u32string_view kClauseEnds = U"、。，．！？‼⁇⁈⁉";

// The character at `index` of `text`, or 0 outside it.
char32_t At(std::u32string_view text, size_t index) { return index < text.size() ? text[index] : 0; }

// Whether a line of Japanese may break after the character at `index`. A phrase runs from a word of kanji, katakana or
// Latin letters through the hiragana of its endings and particles, so a line breaks before the word that starts the
// next, and after punctuation; never before hiragana but at the start of a clause, nor inside a number and its counter
// ("10個"), nor between a word of katakana and the number that names or counts it ("レベル12", "パワースナック1つ"),
// nor between an honorific and its word ("お礼"), nor inside a verb whose stem joins two kanji ("受け取る"), nor
// between a kanji that stands alone and the katakana it is part of, before ("満タン") or after ("イベント中", and so
// "テスト用" over "トーナメント"). Between
// two katakana, between two pairs of kanji or after a particle inside a run of hiragana, it may break too, but that is
// inside a word, which a line takes only where it has no other; a word of two kanji stays whole ("時間").
bool JapaneseMayBreak(std::u32string_view text, size_t index) {
  const char32_t before = At(text, index), after = At(text, index + 1);
  const BreakRules& rules = kJapanese;
  if (after == 0 || IsIn(rules.forbiddenLineEnd, before) || IsIn(rules.forbiddenLineStart, after) ||
      IsIn(rules.forbiddenSplit, before) || IsIn(rules.forbiddenSplit, after) || IsWhiteSpace(before) ||
      IsWhiteSpace(after)) {
    return false;
  }
  const Script first = ScriptOf(before), second = ScriptOf(after);
  if (first == Script::Latin || first == Script::Digit) return false;
  const char32_t earlier = index > 0 ? text[index - 1] : 0, later = At(text, index + 2);
  const bool alone = ScriptOf(earlier) != Script::Ideograph, nextAlone = ScriptOf(later) != Script::Ideograph;
  if (second == Script::Hiragana) {
    return IsIn(kClauseEnds, before) ||
           (first == Script::Hiragana && EndsAPhraseOfHiragana(earlier, before, after, later));
  }
  if (first == Script::Ideograph && second == Script::Ideograph) return !alone && !nextAlone;
  if (first == Script::Katakana && (second == Script::Digit || after == U'{')) return false;
  if (first == Script::Ideograph && second == Script::Katakana && alone && ScriptOf(earlier) != Script::Katakana) {
    return false;
  }
  if (first == Script::Katakana && second == Script::Ideograph && nextAlone) return false;
  if (first == Script::Hiragana && second == Script::Ideograph && !alone && IsIn(kStemsInWords, before)) return false;
  return !((before == U'お' || before == U'ご') && second == Script::Ideograph);
}

// Japanese is marked between its phrases, and inside words where a line has no better place; earlier marks go first.
std::string AddJapaneseBreakMarks(std::string_view value) {
  const std::u32string characters = ToCodePoints(L::Plain(value));
  std::u32string marked;
  for (size_t index = 0; index < characters.size(); ++index) {
    marked += characters[index];
    if (JapaneseMayBreak(characters, index)) marked += U'\r';
  }
  return ToUtf8(marked);
}

// The words of one letter that Polish leaves at no line's end: its conjunctions and prepositions.
constexpr std::u32string_view kPolishOneLetterWords = U"aiouwzAIOUWZ";

// Whether a word may stand before `character`: the start of the text, a space, or an opening bracket or quote.
bool OpensAWord(char32_t character) { return character == 0 || IsWhiteSpace(character) || IsIn(U"(„\"«–—", character); }

std::string KeepPolishOneLetterWords(std::string_view value) {
  std::u32string characters = ToCodePoints(value);
  for (size_t index = 1; index + 1 < characters.size(); ++index) {
    if (characters[index] != U' ' || !IsIn(kPolishOneLetterWords, characters[index - 1])) continue;
    if (OpensAWord(index >= 2 ? characters[index - 2] : 0)) characters[index] = U'\u00A0';
  }
  return ToUtf8(characters);
}

}  // namespace

std::string PolishWordWrappingFormatter::ApplyFormatting(std::string_view value) const {
  return KeepPolishOneLetterWords(value);
}

bool ChineseWordWrappingFormatter::DoesApplyToLanguage(LanguageCode languageCode) const {
  using enum LanguageCode;
  return languageCode == ZH || languageCode == ZH_HANS || languageCode == ZH_HANT;
}

std::string ChineseWordWrappingFormatter::ApplyFormatting(std::string_view value) const {
  return AddChineseBreakMarks(value);
}

std::string JapaneseWordWrappingFormatter::ApplyFormatting(std::string_view value) const {
  return AddJapaneseBreakMarks(value);
}

LanguageFormatters LanguageFormatterPicker::GetFormattersForLanguage(LanguageCode languageCode) const {
  LanguageFormatters picked = languageFormatters;
  std::erase_if(picked, [=](const auto& formatter) { return !formatter->DoesApplyToLanguage(languageCode); });
  return picked;
}

}  // namespace tobrin::views
