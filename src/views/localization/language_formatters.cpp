#include "views/localization/language_formatters.h"

#include <algorithm>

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
        U"ㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ々〻‐゠–〜?？!！‼⁇⁈⁉・、:;,。.",
    .forbiddenLineEnd = U"([｛〔〈《「『【〘〖〝‘\"｟«",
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

// Earlier marks are dropped first, so that a text which is translated twice stays the same.
std::string AddBreakMarks(std::string_view value, const BreakRules& rules) {
  const std::u32string characters = ToCodePoints(L::Plain(value));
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
