#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/namespaces.h"

// All text is UTF-8, and nothing here depends on the system's locale.
namespace tobrin::base {

// Removes the first code point from a text that is not empty. A damaged byte reads as U+FFFD.
char32_t TakeCodePoint(std::string_view& text);
std::u32string ToCodePoints(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(char32_t codePoint);
std::string ToUtf8(std::u32string_view codePoints);
size_t CountCodePoints(std::string_view text);
// Counted in code points; a range that reaches past the end is cut short.
std::string Substring(std::string_view text, size_t start, size_t count = std::string::npos);

// A character as a reader sees it is a code point and the combining marks, joiners and selectors that follow it.
bool IsCombiningMark(char32_t codePoint);
inline constexpr size_t kMostMarksOfACharacter = 8;
inline constexpr std::string_view kEllipsis = "\u2026";
// At most `maxCharacters` characters of the text, each with at most `kMostMarksOfACharacter` marks, and damaged bytes
// as U+FFFD. A text that had more ends in `ellipsis`, which counts as one of them. It reads no further into the text
// than what it keeps, so a text from outside costs no more than its cut.
std::string CutText(std::string_view text, size_t maxCharacters, std::string_view ellipsis = kEllipsis);

bool IsWhiteSpace(char32_t codePoint);
// Empty, or nothing but white space.
bool IsBlank(std::string_view text);
std::string Trim(std::string_view text);
// These remove any of the code points of `characters`.
std::string Trim(std::string_view text, std::string_view characters);
std::string TrimStart(std::string_view text, std::string_view characters);
std::string TrimEnd(std::string_view text, std::string_view characters);

enum class EmptyPieces { Keep, Remove };
std::vector<std::string> Split(std::string_view text, std::string_view separator, EmptyPieces = EmptyPieces::Keep);
std::vector<std::string> Split(std::string_view text, char separator, EmptyPieces = EmptyPieces::Keep);

bool Contains(std::string_view text, std::string_view part);
// Every occurrence.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

char32_t ToUpper(char32_t codePoint);
char32_t ToLower(char32_t codePoint);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The whole text must be the number, but for a sign and white space around it. `Parse...` throws FormatError.
std::optional<int> TryParseInt(std::string_view text);
std::optional<int64_t> TryParseLong(std::string_view text);
std::optional<double> TryParseDouble(std::string_view text);
// "true" or "false", in any case.
std::optional<bool> TryParseBool(std::string_view text);
int ParseInt(std::string_view text);
int64_t ParseLong(std::string_view text);
float ParseFloat(std::string_view text);

// At most 15 significant digits, 7 for a float: "1", "0.5", "1E+20", "NaN".
std::string ToText(double number);
std::string ToText(float number);
// "True" or "False".
std::string ToText(std::same_as<bool> auto flag) { return flag ? "True" : "False"; }
std::string ToText(std::integral auto number)
  requires(!std::same_as<decltype(number), bool>)
{
  return std::to_string(number);
}

// Anything that `Format` and `Join` can print: a text, a number, a bool, or an object with `ToString()`.
class FormatArgument {
 public:
  template <class T>
    requires std::is_arithmetic_v<T> || std::convertible_to<const T&, std::string_view> ||
             requires(const T& object) { object.ToString(); }
  FormatArgument(const T& argument) {
    if constexpr (std::same_as<T, bool>) {
      value = ToText(argument);
    } else if constexpr (std::same_as<T, char>) {
      value = std::string(1, argument);
    } else if constexpr (std::integral<T>) {
      value = static_cast<int64_t>(argument);
    } else if constexpr (std::floating_point<T>) {
      value = argument;
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
      value = std::string(argument);
    } else {
      value = argument.ToString();
    }
  }

  // Numbers understand "D2", "X2", "F1", "N0" (with thousands separators) and pictures such as "00" or "#,##0.0#".
  std::string ToString(std::string_view format = "") const;

 private:
  std::variant<std::string, int64_t, float, double> value;
};

// Fills a pattern that is only known at run time, such as a translation: "{0} of {1,3:D2}", with "{{" and "}}" for
// braces. It never fails: a placeholder that is malformed or has no argument stays as it is. For a fixed pattern, use
// fmt::format.
std::string FormatList(std::string_view pattern, std::span<const FormatArgument> arguments);

template <std::convertible_to<FormatArgument>... Args>
std::string Format(std::string_view pattern, const Args&... arguments) {
  return FormatList(pattern, std::array<FormatArgument, sizeof...(Args)>{arguments...});
}

template <class Range>
std::string Join(Range&& pieces, std::string_view separator) {
  std::string text;
  for (std::string_view before; auto&& piece : pieces) {
    text.append(before).append(FormatArgument(piece).ToString());
    before = separator;
  }
  return text;
}

}  // namespace tobrin::base
