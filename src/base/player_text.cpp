/*
 * Joins an error's sentences for the player into one English text, and finds those sentences on a
 * caught exception.
 */
#include "base/player_text.h"

#include "base/text.h"

namespace tobrin::base {

std::string InEnglish(const PlayerText& text) {
  std::string english;
  for (const PlayerSentence& sentence : text) {
    const std::vector<FormatArgument> details(sentence.details.begin(), sentence.details.end());
    if (!english.empty()) english += ' ';
    english += FormatList(sentence.english, details);
  }
  return english;
}

PlayerText PlayerTextOf(const std::exception& error) {
  // TellsThePlayer is no std::exception, so this casts across to a sibling base.
  const auto* telling = dynamic_cast<const TellsThePlayer*>(&error);
  return telling ? telling->playerText : PlayerText{};
}

}  // namespace tobrin::base
