/*
 * Helpers for ordinals, Base64 receipts and walks over UTF-8 by code point. The receipt reader
 * checks, decodes, strips and splits in that order, and gives up at the first entry that does not
 * fit, so a caller never gets part of a receipt.
 */
#include "core/collections/string_extensions.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/text.h"

namespace tobrin::core {
namespace {

// Drops these characters inside keys and values too: `{ "a b" = "c"; }` becomes `ab=c;`.
std::string WithoutSpacesAndBrackets(std::string_view text) {
  std::u32string kept = ToCodePoints(text);
  std::erase_if(kept, [](char32_t c) { return IsWhiteSpace(c) || c == '{' || c == '}' || c == '"'; });
  return ToUtf8(kept);
}

// A receipt is a proof of purchase: only its length is ever logged.
std::nullopt_t RefuseReceipt(std::string_view reason, std::string_view text) {
  ReportError(fmt::format("StringExtensions::Base64StringToDictionary - Failed to Convert String. {} Length {}", reason,
                          text.size()));
  return std::nullopt;
}

}  // namespace

std::string IntExtensions::ToOrdinalAsString(int number) {
  static constexpr std::string_view kSuffixes[] = {"th", "st", "nd", "rd"};
  if (number < 1) return ToText(number);
  // 10 to 19 in each hundred take "th": 112 % 100 / 10 is 1, which gives "112th", while 122 gives
  // 2 and so "122nd".
  const bool isTeen = number % 100 / 10 == 1;
  return fmt::format("{}{}", number, kSuffixes[isTeen || number % 10 > 3 ? 0 : number % 10]);
}

bool StringExtensions::IsBase64String(std::string_view text) {
  const std::string trimmed = Trim(text);
  // Counts the closing "=" by the length they add. An empty text passes, and "====" fails because
  // it has four.
  const std::string digits = TrimEnd(trimmed, "=");
  return trimmed.size() % 4 == 0 && trimmed.size() - digits.size() <= 3 &&
         std::ranges::all_of(digits,
                             [](unsigned char c) { return (c < 0x80 && std::isalnum(c)) || c == '+' || c == '/'; });
}

std::optional<OrderedMap<std::string, std::string>> StringExtensions::Base64StringToDictionary(std::string_view text) {
  const auto decoded = IsBase64String(text) ? FromBase64(Trim(text)) : std::nullopt;
  if (!decoded) return RefuseReceipt("It looks like the string is not Base64 format.", text);
  ReportInfo(fmt::format("IAPB::Base64StringToDictionary - Decoded Receipt: Length {}", decoded->size()));

  OrderedMap<std::string, std::string> pairs;
  for (const std::string& piece : Split(WithoutSpacesAndBrackets(*decoded), ';', EmptyPieces::Remove)) {
    // The first "=" divides the entry, so a value may hold more of them: "k=a=b" gives "k" and
    // "a=b".
    const size_t equals = piece.find('=');
    if (equals == std::string::npos) return RefuseReceipt("An entry has no value.", text);
    if (!pairs.TryAdd(piece.substr(0, equals), piece.substr(equals + 1)))
      return RefuseReceipt("A key occurs twice.", text);
  }
  return pairs;
}

std::string StringUtils::StripEmojis(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    const std::string_view before = text;
    const char32_t codePoint = TakeCodePoint(text);
    const size_t length = before.size() - text.size();
    // In UTF-8 a code point from 0x80 up takes at least two bytes, so one that took a single byte
    // can only stand for damage.
    const bool isDamaged = codePoint >= 0x80 && length == 1;
    if (codePoint <= 0xFFFF && !isDamaged) kept += before.substr(0, length);
  }
  return kept;
}

void StringBuilderExtensions::SetFromStringBuilder(BetterList<char32_t>& list, std::string_view builder) {
  list.Clear();
  while (!builder.empty()) list.Add(TakeCodePoint(builder));
}

}  // namespace tobrin::core
