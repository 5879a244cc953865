#include "ui/text/word_wrap.h"

#include <algorithm>
#include <utility>

#include "base/scripts.h"
#include "base/text.h"

namespace tobrin::ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scripts from the CJK radicals on have no spaces: their lines may break between any two characters.
bool IsSpaced(char32_t code) { return code < 0x2E80; }

// Chinese and Japanese, full and half width: their texts break at the marks that their languages' rules set.
bool IsEastAsian(char32_t code) {
  return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFFEF) ||
         (code >= 0x20000 && code <= 0x3FFFF);
}

// A mark between two letters of one word: of katakana, or in a Japanese text, which has kana, of kanji or of
// hiragana but after a particle that ends a phrase. A line takes it only where it has no other, since the marks
// between scripts and after those particles fall where a phrase ends. Chinese is all ideographs, each a word.
bool InsideAWord(char32_t before, char32_t after, bool kana) {
  const Script script = ScriptOf(before);
  if (script != ScriptOf(after)) return false;
  const bool endsAPhrase = kClosingParticles.find(before) != std::u32string_view::npos;
  return script == Script::Katakana ||
         (kana && (script == Script::Ideograph || (script == Script::Hiragana && !endsAPhrase)));
}

bool HasKana(std::string_view text) {
  while (!text.empty()) {
    const Script script = ScriptOf(TakeCodePoint(text));
    if (script == Script::Hiragana || script == Script::Katakana) return true;
  }
  return false;
}

// The punctuation that ends a sentence or a clause of Chinese or Japanese.
constexpr std::u32string_view kClauseEnds = U"。、！？，．";

bool IsClauseEnd(char32_t code) { return kClauseEnds.find(code) != std::u32string_view::npos; }

char32_t FirstCodePoint(std::string_view text) { return text.empty() ? 0 : TakeCodePoint(text); }

bool HasEastAsianCharacter(std::string_view text) {
  while (!text.empty()) {
    if (IsEastAsian(TakeCodePoint(text))) return true;
  }
  return false;
}

char32_t LastCodePoint(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start > 0) --start;
  std::string_view last = text.substr(start);
  return last.empty() ? 0 : TakeCodePoint(last);
}

// The space that groups a number's thousands, "68 000", rather than one between two words.
bool GroupsDigits(std::string_view before, std::string_view after) {
  return !before.empty() && IsDigit(before.back()) && !after.empty() && IsDigit(after.front());
}

// Whether a line of a text broken in several holds one character alone, spaces aside.
bool HasLoneCharacter(std::string_view wrapped) {
  if (wrapped.find('\n') == wrapped.npos) return false;
  int characters = 0;
  for (std::string_view rest = wrapped; !rest.empty();) {
    const char32_t code = TakeCodePoint(rest);
    if (code == '\n') {
      if (characters == 1) return true;
      characters = 0;
    } else if (code != ' ') {
      ++characters;
    }
  }
  return characters == 1;
}

}  // namespace

bool EndsAClause(std::string_view text) { return IsClauseEnd(LastCodePoint(text)); }

WordWrapCalculator::Flaw WordWrapCalculator::WordWrapText(std::string& wrapped) const {
  const Flaw flaw = Wrap(wrapped, true);
  if (text.find('\r') == text.npos) return flaw;
  std::string greedy;
  const Flaw greedyFlaw = Wrap(greedy, false);
  if (greedy == wrapped ||
      (std::ranges::count(wrapped, '\n') <= std::ranges::count(greedy, '\n') && flaw <= greedyFlaw)) {
    return flaw;
  }
  wrapped = std::move(greedy);
  return greedyFlaw;
}

WordWrapCalculator::Flaw WordWrapCalculator::Wrap(std::string& wrapped, bool byClauses) const {
  wrapped.clear();
  const bool marked = text.find('\r') != text.npos || HasEastAsianCharacter(text);
  const bool kana = marked && HasKana(text);
  bool brokeAWord = false, brokeAtAMarkInAWord = false;
  Line line;
  for (std::string_view rest = text; !rest.empty();) {
    const char* start = rest.data();
    const char32_t code = TakeCodePoint(rest);
    const std::string_view character(start, rest.data());
    if (code == '\r') {
      const char32_t last = LastCodePoint(wrapped);
      const bool inWord = InsideAWord(last, FirstCodePoint(rest), kana);
      (inWord ? line.lastMarkInWord : line.lastMark) = wrapped.size();
      if (!inWord && IsClauseEnd(last)) {
        line.lastClauseEnd = wrapped.size();
        line.widthAtClauseEnd = line.width;
        line.afterClauseEnd = rest;
      }
      continue;
    }
    if (code == '\n') {
      wrapped += '\n';
      line = {};
      continue;
    }

    const float advance = advances.GetWidth(code, textSize);
    const bool groupSpace = code == ' ' && GroupsDigits(wrapped, rest);
    if (areaWidth < line.width + advance && !wrapped.empty()) {
      const char32_t last = LastCodePoint(wrapped);
      const bool inWord = marked ? code != ' ' && last != ' ' : IsSpaced(code) && IsSpaced(last);
      const Flaw flaw = Break(wrapped, line, character, groupSpace, byClauses);
      if (flaw == Flaw::kBrokenWord && inWord) brokeAWord = true;
      if (flaw == Flaw::kBrokenAtAMarkInAWord) brokeAtAMarkInAWord = true;
      continue;
    }
    if (groupSpace) {
      line.lastGroupSpace = wrapped.size();
    } else if (code == ' ') {
      line = {.width = line.width, .lastSpace = wrapped.size()};
    }
    if (code == '-') line.afterLastDash = wrapped.size() + 1;
    line.width += advance;
    wrapped += character;
  }
  if (brokeAWord) return Flaw::kBrokenWord;
  if (marked && HasLoneCharacter(wrapped)) return Flaw::kLoneCharacter;
  return brokeAtAMarkInAWord ? Flaw::kBrokenAtAMarkInAWord : Flaw::kNone;
}

WordWrapCalculator::Flaw WordWrapCalculator::Break(std::string& wrapped, Line& line, std::string_view character,
                                                   bool groupSpace, bool byClauses) const {
  constexpr size_t kNone = std::string::npos;
  Line broken = std::exchange(line, {});
  // The mark that the clause's end passes over stays one for the new line.
  const size_t markAfterTheClause =
      byClauses && EndsAtItsClause(broken) ? std::exchange(broken.lastMark, broken.lastClauseEnd) : kNone;
  const bool betterBefore = broken.lastMark != kNone || broken.lastMarkInWord != kNone || broken.lastSpace != kNone;
  if (character == " " && !(groupSpace && betterBefore)) {
    wrapped += '\n';
    return Flaw::kNone;
  }
  const size_t end = wrapped.size();
  wrapped += character;
  Flaw flaw = Flaw::kNone;
  if (broken.lastMark != kNone) {
    wrapped.insert(broken.lastMark, 1, '\n');
    // What moves on may still break inside its word, a character further on.
    if (broken.lastMarkInWord != kNone && broken.lastMarkInWord > broken.lastMark) {
      line.lastMarkInWord = broken.lastMarkInWord + 1;
    }
    if (markAfterTheClause != kNone) line.lastMark = markAfterTheClause + 1;
  } else if (broken.lastSpace != kNone) {
    wrapped[broken.lastSpace] = '\n';
    if (broken.lastMarkInWord != kNone && broken.lastMarkInWord > broken.lastSpace) {
      line.lastMarkInWord = broken.lastMarkInWord;
    }
  } else if (broken.lastMarkInWord != kNone) {
    wrapped.insert(broken.lastMarkInWord, 1, '\n');
    flaw = Flaw::kBrokenAtAMarkInAWord;
  } else if (broken.lastGroupSpace != kNone) {
    wrapped[broken.lastGroupSpace] = '\n';  // a number wider than the line
  } else if (character == "-") {
    wrapped += '\n';
  } else if (broken.afterLastDash != kNone) {
    wrapped.insert(broken.afterLastDash, 1, '\n');
  } else {
    wrapped.insert(end, 1, '\n');
    flaw = Flaw::kBrokenWord;
  }
  line.width = WidthOfLastLine(wrapped);
  return flaw;
}

bool WordWrapCalculator::EndsAtItsClause(const Line& line) const {
  if (line.lastClauseEnd == std::string::npos || line.lastClauseEnd == line.lastMark) return false;
  if (line.widthAtClauseEnd * 3 < areaWidth) return false;
  float width = 0;
  for (std::string_view rest = line.afterClauseEnd; !rest.empty();) {
    const char32_t code = TakeCodePoint(rest);
    if (code == '\n') break;
    width += advances.GetWidth(code, textSize);
    if (width > areaWidth) return false;
    if (IsClauseEnd(code)) break;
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
