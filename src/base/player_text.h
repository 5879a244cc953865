#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <vector>

#include "base/error.h"

namespace tobrin::base {

// A sentence that the player reads when an error ends the game: an English text that the translations hold, and what
// fills its placeholders ("{0}"), such as a path or the system's own reason, which stays as it is in every language.
struct PlayerSentence {
  std::string english;
  std::vector<std::string> details;

  // A text that no translation holds, such as another error's message.
  static PlayerSentence Verbatim(std::string text) { return {"{0}", {std::move(text)}}; }
};
using PlayerText = std::vector<PlayerSentence>;

// Marks the English text of a sentence, so that it is collected for translation.
constexpr const char* PlayerTextSource(const char* english) { return english; }

// The sentences filled in, in English.
std::string InEnglish(const PlayerText& text);

// What an error tells the player, beside its message for the log.
class TellsThePlayer {
 public:
  explicit TellsThePlayer(PlayerText text) : playerText(std::move(text)) {}
  virtual ~TellsThePlayer() = default;

  PlayerText playerText;
};

// An error of the kind `Kind`, which callers catch as they would any other of that kind, whose message is its
// sentences in English.
template <class Kind>
struct WithPlayerText : Kind, TellsThePlayer {
  explicit WithPlayerText(PlayerText text, std::source_location where = std::source_location::current())
      : Kind(InEnglish(text), where), TellsThePlayer(std::move(text)) {}
  // With a message of its own for the log, where the player reads less, or reads it in other words.
  WithPlayerText(const std::string& message, PlayerText text,
                 std::source_location where = std::source_location::current())
      : Kind(message, where), TellsThePlayer(std::move(text)) {}
};

// Empty for an error that has no words for the player.
PlayerText PlayerTextOf(const std::exception& error);

}  // namespace tobrin::base
