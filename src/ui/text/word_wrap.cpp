#include "ui/text/word_wrap.h"

#include "base/text.h"

namespace tobrin::ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scripts from the CJK radicals on have no spaces: their lines may break between any two characters.
bool IsSpaced(char32_t code) { return code < 0x2E80; }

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

WordWrapCalculator::Flaw WordWrapCalculator::WordWrapText(std::string& wrapped) const {
  wrapped.clear();
  const bool marked = text.find('\r') != text.npos;
  bool brokeAWord = false;
  Line line;
  for (std::string_view rest = text; !rest.empty();) {
    const char* start = rest.data();
    const char32_t code = TakeCodePoint(rest);
    const std::string_view character(start, rest.data());
    if (code == '\r') {
      line.lastMark = wrapped.size();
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
      if (!Break(wrapped, line, character, groupSpace) && inWord) brokeAWord = true;
      line = {.width = WidthOfLastLine(wrapped)};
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
  return marked && HasLoneCharacter(wrapped) ? Flaw::kLoneCharacter : Flaw::kNone;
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
