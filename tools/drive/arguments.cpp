/*
 * Splits a command line into words and reads them as text or numbers. Each step cuts the word it
 * took from the front of the line, and bad input throws a CommandError.
 */
#include "drive/arguments.h"

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::drive {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string TakeQuoted(std::string_view& line) {
  std::string text;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '"') {
      line.remove_prefix(i + 1);
      return text;
    }
    const bool escaped = line[i] == '\\' && i + 1 < line.size();
    // Adding `escaped` steps over the backslash: in `"a\nb"` index 2 moves to 3, and the n there
    // becomes a line break. Other than n and b, an escaped character stands for itself, as in
    // `\"`.
    const char character = line[i += escaped];
    text += escaped && character == 'n' ? '\n' : escaped && character == 'b' ? '\b' : character;
  }
  throw CommandError("A quote is not closed.");
}

std::string TakePlain(std::string_view& line) {
  const std::string word(line.substr(0, line.find_first_of(kBlanks)));
  line.remove_prefix(word.size());
  return word;
}

}  // namespace

Arguments::Arguments(std::string_view line) {
  // A # begins a comment only where a word would start: `a#b` stays one word, and a quoted "#b" is
  // an argument.
  for (size_t start; (start = line.find_first_not_of(kBlanks)) != line.npos && line[start] != '#';) {
    line.remove_prefix(start);
    const bool quoted = line.front() == '"';
    words.push_back({quoted ? TakeQuoted(line) : TakePlain(line), quoted});
  }
}

std::string Arguments::TakeFirst() {
  std::string first = Text(0);
  words.erase(words.begin());
  return first;
}

int Arguments::Int(int index) const {
  if (const std::optional<int> number = TryParseInt(Text(index))) return *number;
  throw CommandError(fmt::format("\"{}\" is not a whole number.", Text(index)));
}

double Arguments::Number(int index) const {
  const std::optional<double> number = TryParseDouble(Text(index));
  // Infinity and NaN are refused even if they parse.
  if (!number || !std::isfinite(*number)) throw CommandError(fmt::format("\"{}\" is not a number.", Text(index)));
  return *number;
}

}  // namespace tobrin::drive
