#include "ui/text/word_wrap.h"

#include "base/text.h"

namespace tobrin::ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= U'０' && c <= U'９'); }
bool IsIn(std::u32string_view set, char32_t c) { return set.find(c) != set.npos; }

// Scripts from the CJK radicals on have no spaces: their lines may break between most two characters.
bool IsSpaced(char32_t code) { return code < 0x2E80; }

// What may not begin a line: closing brackets and quotes, the marks that end or pause a sentence, iteration marks,
// the long mark and the small kana, which belong to the sound before them.
constexpr std::u32string_view kNoLineStart =
    U")]}）］｝〕〉》」』】〙〗〟’”｠»、。，．・：；！？!?‼⁇⁈⁉:;,.ヽヾゝゞ々〻ー゠〜～‐–"
    U"ァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｯｬｭｮｰ";
// What may not end a line: opening brackets and quotes.
constexpr std::u32string_view kNoLineEnd = U"([{（［｛〔〈《「『【〘〖〝‘“｟«";
// Dashes and ellipses, which stay with both neighbours.
constexpr std::u32string_view kNoSplit = U"—…‥〳〴〵";

// Katakana with its long mark, its iteration marks and its small letters: a word written in it is never split.
bool IsKatakana(char32_t c) {
  return (c >= U'ァ' && c <= U'ヺ') || (c >= U'ー' && c <= U'ヾ') || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsHiragana(char32_t c) { return c >= U'ぁ' && c <= U'ゟ'; }
bool IsKanji(char32_t c) { return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || c == U'々'; }

bool HasKana(std::string_view text) {
  for (std::string_view rest = text; !rest.empty();) {
    const char32_t code = TakeCodePoint(rest);
    if (IsHiragana(code) || IsKatakana(code)) return true;
  }
  return false;
}

// The marks, brackets and spaces of the CJK scripts, and the full-width forms of ASCII's.
bool IsPunctuation(char32_t c) {
  return (c >= 0x3000 && c <= 0x303F && c != U'々') || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
         (c >= 0x2010 && c <= 0x205E);
}

// Whether a line may break between `before` and `after`, which are not spaces: where a mark says so or either is of a
// script without spaces, unless the rules of Japanese forbid it there. Hiragana stays with what stands before it, so
// that a word keeps its endings and its particle ("ボタンを", "押す", "ください"), a word of kanji stays whole in a
// Japanese text ("起動"; Chinese, without kana, breaks between any two) with its polite prefix ("お時間", before which
// a line may break), and a number keeps the word before it and its counter ("レベル12", "3個").
bool MayBreakBetween(char32_t before, char32_t after, char32_t next, bool marked, bool japanese) {
  if (before <= ' ' || after <= ' ' || IsWhiteSpace(before) || IsWhiteSpace(after)) return false;
  if (IsIn(kNoLineEnd, before) || IsIn(kNoLineStart, after)) return false;
  if (IsIn(kNoSplit, before) || IsIn(kNoSplit, after)) return false;
  if (IsKatakana(before) && IsKatakana(after)) return false;
  const bool politeWord = (after == U'お' || after == U'ご') && IsKanji(next);
  if (IsHiragana(after) && !IsPunctuation(before) && !politeWord) return false;
  if (japanese && IsKanji(before) && IsKanji(after)) return false;
  if ((before == U'お' || before == U'ご') && IsKanji(after)) return false;  // the polite prefix of a word
  if ((IsDigit(before) && !IsSpaced(after)) || (IsDigit(after) && !IsSpaced(before) && !IsPunctuation(before))) {
    return false;
  }
  return marked || !IsSpaced(before) || !IsSpaced(after);
}

// The space that groups a number's thousands, "68 000", rather than one between two words.
bool GroupsDigits(std::string_view before, std::string_view after) {
  return !before.empty() && IsDigit(before.back()) && !after.empty() && IsDigit(after.front());
}

}  // namespace

bool WordWrapCalculator::WordWrapText(std::string& wrapped) const {
  wrapped.clear();
  bool brokeAWord = false;
  const bool japanese = HasKana(text);
  bool marked = false;  // a carriage return stands between the last character and the next
  char32_t last = 0;    // the last character of the line, 0 at its start
  Line line;
  for (std::string_view rest = text; !rest.empty();) {
    const char* start = rest.data();
    const char32_t code = TakeCodePoint(rest);
    const std::string_view character(start, rest.data());
    if (code == '\r') {
      marked = true;
      continue;
    }
    if (code == '\n') {
      wrapped += '\n';
      line = {};
      last = 0;
      marked = false;
      continue;
    }

    std::string_view after = rest;
    const char32_t next = after.empty() ? 0 : TakeCodePoint(after);
    const bool breakable = MayBreakBetween(last, code, next, marked, japanese);
    marked = false;
    const float advance = advances.GetWidth(code, textSize);
    const bool groupSpace = code == ' ' && GroupsDigits(wrapped, rest);
    if (areaWidth < line.width + advance && !wrapped.empty()) {
      Line here = line;
      if (breakable) here.lastMark = wrapped.size();
      const bool inWord = code != ' ' && last != ' ';
      if (!Break(wrapped, here, character, groupSpace) && inWord) brokeAWord = true;
      line = {.width = WidthOfLastLine(wrapped)};
      last = code == ' ' ? 0 : code;
      continue;
    }
    if (groupSpace) {
      line.lastGroupSpace = wrapped.size();
    } else if (code == ' ') {
      line = {.width = line.width, .lastSpace = wrapped.size()};
    } else if (breakable) {
      line.lastMark = wrapped.size();
    }
    if (code == '-') line.afterLastDash = wrapped.size() + 1;
    line.width += advance;
    wrapped += character;
    last = code;
  }
  return brokeAWord;
}

bool WordWrapCalculator::Break(std::string& wrapped, const Line& line, std::string_view character, bool groupSpace) {
  constexpr size_t kNone = std::string::npos;
  const bool betterBefore = line.lastMark != kNone || line.lastSpace != kNone;
  if (character == " " && !(groupSpace && betterBefore)) {
    wrapped += '\n';
    return true;
  }
  const size_t end = wrapped.size();
  wrapped += character;
  if (line.lastMark != kNone) {
    wrapped.insert(line.lastMark, 1, '\n');
  } else if (line.lastSpace != kNone) {
    wrapped[line.lastSpace] = '\n';
  } else if (line.lastGroupSpace != kNone) {
    wrapped[line.lastGroupSpace] = '\n';  // a number wider than the line
  } else if (character == "-") {
    wrapped += '\n';
  } else if (line.afterLastDash != kNone) {
    wrapped.insert(line.afterLastDash, 1, '\n');
  } else {
    wrapped.insert(end, 1, '\n');
    return false;
  }
  return true;
}

float WordWrapCalculator::WidthOfLastLine(std::string_view wrapped) const {
  float width = 0;
  for (std::string_view rest = wrapped.substr(wrapped.rfind('\n') + 1); !rest.empty();) {
    width += advances.GetWidth(TakeCodePoint(rest), textSize);
  }
  return width;
}

}  // namespace tobrin::ui
