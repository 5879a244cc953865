#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tobrin::drive {

// A command that is malformed, or that the game did not live up to.
struct CommandError : Error {
  using Error::Error;
};

// The words of a script's line. Double quotes make one word of a text, in which \" \\ \n and \b are understood, and a
// word that starts with # begins a comment.
class Arguments {
 public:
  explicit Arguments(std::string_view line);

  // Removes the first word: the command's name.
  std::string TakeFirst();

  int Count() const { return static_cast<int>(words.size()); }
  bool IsQuoted(int index) const { return words.at(index).quoted; }
  const std::string& Text(int index) const { return words.at(index).text; }
  int Int(int index) const;
  double Number(int index) const;

 private:
  struct Word {
    std::string text;
    bool quoted = false;
  };

  std::vector<Word> words;
};

}  // namespace tobrin::drive
