#include "views/localization/language_formatters.h"

#include <algorithm>

#include "base/text.h"

namespace tobrin::views {
namespace {

constexpr int kMinEastAsiaCharacterLineLength = 4;

struct BreakRules {
  std::u32string_view forbiddenLineStart, forbiddenLineEnd, forbiddenSplit;
  bool keepsKatakanaWords = false;
};

constexpr BreakRules kJapanese{
    .forbiddenLineStart =
        U")]｝〕〉》」』】〙〗〟’\"｠»ヽヾーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰ"
        U"ㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻‐゠–〜?？!！‼⁇⁈⁉・、:;,。.",
    .forbiddenLineEnd = U"([｛〔〈《「『【〘〖〝‘\"｟«",
    .forbiddenSplit = U"—ー…‥〳〴〵",
    .keepsKatakanaWords = true};

constexpr BreakRules kChinese{
    .forbiddenLineStart = U"!%),.:;?]}¢°·’'\"†‡›℃∶、。〃〆〕〗〞﹚﹜！＂％＇），．：；？］｝～",
    .forbiddenLineEnd = U"$(£¥·‘\"〈《「『【〔〖〝﹙﹛＄（．［｛￡￥",
    .forbiddenSplit = U""};

bool IsIn(std::u32string_view set, char32_t character) { return set.find(character) != set.npos; }

// The letters of a word borrowed into Japanese, with its long mark and small kana, full or half width. The middle dot
// between two such words is not one of them, so a line may break after it.
bool IsKatakana(char32_t character) {
  return (character >= U'ァ' && character <= U'ヺ') || (character >= U'ー' && character <= U'ヿ') ||
         (character >= U'ㇰ' && character <= U'ㇿ') || (character >= U'ｦ' && character <= U'ﾟ');
}

// `rest` starts with the character after which the line would break.
bool MayBreak(std::u32string_view rest, const BreakRules& rules) {
  if (rest[0] < 0x80 || IsIn(rules.forbiddenLineEnd, rest[0])) return false;
  if (rest.size() == 1) return true;
  if (rules.keepsKatakanaWords && IsKatakana(rest[0]) && IsKatakana(rest[1])) return false;
  return !(IsIn(rules.forbiddenLineStart, rest[1]) || IsIn(rules.forbiddenSplit, rest[0]) ||
           IsIn(rules.forbiddenSplit, rest[1]));
}

// Earlier marks are dropped first, so that a text which is translated twice stays the same.
std::string AddBreakMarks(std::string_view value, const BreakRules& rules) {
  const std::u32string characters = ToCodePoints(Replace(value, "\r", ""));
  std::u32string marked;
  int sinceMark = 0;
  for (std::u32string_view rest = characters; !rest.empty(); rest.remove_prefix(1)) {
    marked += rest[0];
    if (++sinceMark < kMinEastAsiaCharacterLineLength || !MayBreak(rest, rules)) continue;
    sinceMark = 0;
    if (!IsWhiteSpace(rest[0])) marked += U'\r';
  }
  return ToUtf8(marked);
}

}  // namespace

bool ChineseWordWrappingFormatter::DoesApplyToLanguage(LanguageCode languageCode) const {
  using enum LanguageCode;
  return languageCode == ZH || languageCode == ZH_HANS || languageCode == ZH_HANT;
}

std::string ChineseWordWrappingFormatter::ApplyFormatting(std::string_view value) const {
  return AddBreakMarks(value, kChinese);
}

std::string JapaneseWordWrappingFormatter::ApplyFormatting(std::string_view value) const {
  return AddBreakMarks(value, kJapanese);
}

LanguageFormatters LanguageFormatterPicker::GetFormattersForLanguage(LanguageCode languageCode) const {
  LanguageFormatters picked = languageFormatters;
  std::erase_if(picked, [=](const auto& formatter) { return !formatter->DoesApplyToLanguage(languageCode); });
  return picked;
}

}  // namespace tobrin::views
