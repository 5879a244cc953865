#pragma once

#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::ui {

class IGlyphAdvanceProvider {
 public:
  virtual ~IGlyphAdvanceProvider() = default;
  // How far the pen moves; 0 for a character without a glyph.
  virtual float GetWidth(char32_t glyph, float fontSize) = 0;
};

// Breaks a text into lines: at a space, else after a hyphen, else inside the word. A carriage return is an invisible
// mark where a line may break, as Chinese and Japanese texts have them; a mark inside a word (between two letters of
// katakana, or in Japanese of kanji or of hiragana) is taken only where the line has no other place to break
// ("プレゼン" and "ト" stay together when a mark before them allows). A text
// of those scripts without marks keeps its characters together as one word. A space between two digits groups a
// number's thousands ("68 000"), and the number breaks there only where it is wider than the line. A marked line that
// runs past the end of a sentence or clause, a third full by then, ends there rather than at a later mark when what
// follows up to the next such end fits on the next line and the text takes no more lines so ("アプリを終了します。"
// over "もう一度起動してください").
class WordWrapCalculator {
 public:
  WordWrapCalculator(std::string_view text, float areaWidth, float textSize, IGlyphAdvanceProvider& advances)
      : text(text), areaWidth(areaWidth), textSize(textSize), advances(advances) {}

  // How a wrap falls short of a good one, the worse later.
  enum class Flaw {
    kNone,
    // A word broken at a mark inside it, as the line had no other place to break ("プレゼン" over "ト").
    kBrokenAtAMarkInAWord,
    // In a marked text, a line of one character alone ("全画面広" over "告"), which reads as a stray.
    kLoneCharacter,
    // A word broken between two letters, being wider than the line alone: in a spaced script, or in a marked text a
    // run between two marks, which its own rules keep together ("ブースター" never leaves its long mark at the start
    // of a line), or a text of an unspaced script that has no marks at all ("次まで:" keeps its colon).
    kBrokenWord,
    kCount,
  };

  // Overwrites `wrapped`, which must not be the text itself, and says the worst flaw of its lines.
  Flaw WordWrapText(std::string& wrapped) const;

 private:
  // Byte offsets in the result.
  struct Line {
    float width = 0;
    size_t lastSpace = std::string::npos;
    size_t lastMark = std::string::npos;  // between two words
    size_t lastMarkInWord = std::string::npos;
    size_t afterLastDash = std::string::npos;
    size_t lastGroupSpace = std::string::npos;
    // The mark after the line's last end of a sentence or clause, the line's width there, and the text after it.
    size_t lastClauseEnd = std::string::npos;
    float widthAtClauseEnd = 0;
    std::string_view afterClauseEnd;
  };

  // The wrap, with its lines ended at their clauses where they can be or not.
  Flaw Wrap(std::string& wrapped, bool byClauses) const;
  // Moves as little as it can, and `character` with it, to a new line; `groupSpace` when that is a number's space.
  // How it had to break: inside a word between two letters, or at a mark inside a word. `line` becomes the new line,
  // with the word's mark that it carries over.
  Flaw Break(std::string& wrapped, Line& line, std::string_view character, bool groupSpace, bool byClauses) const;
  float WidthOfLastLine(std::string_view wrapped) const;
  // Whether the line breaks better after its last clause than at its last mark.
  bool EndsAtItsClause(const Line& line) const;

  std::string_view text;
  float areaWidth;
  float textSize;
  IGlyphAdvanceProvider& advances;
};

// Whether a text ends with the punctuation that ends a sentence or a clause of Chinese or Japanese ("。", "、", "！").
bool EndsAClause(std::string_view text);

}  // namespace tobrin::ui
