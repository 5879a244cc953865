/*
 * Turns a price in plain digits into the text that a player reads. The currency settles the sign
 * and the number of decimals; the language settles the marks, the grouping and the side on which
 * the sign stands. StorePrice prints the number first, then groups its whole part, swaps the
 * decimal mark and adds the sign last.
 */
#include "sdk/billing/store_price.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::sdk {
namespace {

using engine::SystemLanguage;

struct Currency {
  std::string_view code;
  std::string_view sign;
  int decimals;
};

constexpr Currency kCurrencies[] = {
    {"EUR", "€", 2}, {"USD", "$", 2}, {"GBP", "£", 2}, {"JPY", "¥", 0}, {"PLN", "zł", 2},
};

// How a language writes an amount: its marks, and whether the sign goes after the number.
struct Writing {
  std::string_view decimalMark;
  std::string_view groupMark;
  size_t groupFrom;  // the fewest whole digits that are grouped
  bool signAfter;
};

Writing WritingOf(SystemLanguage language) {
  constexpr std::string_view kNoBreakSpace = "\u00A0";
  switch (language) {
    case SystemLanguage::German: return {",", ".", 4, true};
    // Four digits stay together here, so 1234 is left alone and 12345 is split after 12.
    case SystemLanguage::Polish: return {",", kNoBreakSpace, 5, true};
    default: return {".", ",", 4, false};
  }
}

std::string Grouped(std::string digits, std::string_view mark, size_t groupFrom) {
  if (digits.size() < groupFrom) return digits;
  // Works from the right, so a mark put in never shifts the places still to come: 1234567 gets one
  // at 4, then one at 1.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, mark);
  return digits;
}

}  // namespace

std::string StorePrice(std::string_view price, std::string_view currencyCode, SystemLanguage language) {
  const std::optional<double> amount = TryParseDouble(price);
  // A negative or infinite price also goes back untouched, with no currency added.
  if (!amount || !std::isfinite(*amount) || *amount < 0) return std::string(price);
  const auto* known = std::ranges::find(kCurrencies, currencyCode, &Currency::code);
  const bool hasSign = known != std::end(kCurrencies);
  const int decimals = hasSign ? known->decimals : 2;
  const Writing writing = WritingOf(language);

  const std::string plain = fmt::format("{:.{}f}", *amount, decimals);
  const size_t point = plain.find('.');
  // Rounding is done by now, so 999.999 euros have become 1000.00 and are grouped as 1,000.00.
  std::string number = Grouped(plain.substr(0, point), writing.groupMark, writing.groupFrom);
  if (point != std::string::npos) number += std::string(writing.decimalMark) + plain.substr(point + 1);

  const std::string sign(hasSign ? known->sign : currencyCode);
  constexpr std::string_view kNoBreakSpace = "\u00A0";
  if (writing.signAfter) return number + std::string(kNoBreakSpace) + sign;
  return hasSign ? sign + number : sign + std::string(kNoBreakSpace) + number;
}

}  // namespace tobrin::sdk
