#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/ordered_map.h"
#include "core/collections/better_list.h"

namespace tobrin::core {

namespace IntExtensions {

// "1st", "12th", "23rd"; no suffix below 1.
std::string ToOrdinalAsString(int number);

}  // namespace IntExtensions

namespace StringExtensions {

bool IsBase64String(std::string_view text);
// Reads a store receipt: `{ "key" = "value"; ... }` in Base64. Anything else is reported and gives nothing.
std::optional<OrderedMap<std::string, std::string>> Base64StringToDictionary(std::string_view text);

}  // namespace StringExtensions

namespace StringUtils {

// Without the characters outside the Basic Multilingual Plane, and without damaged bytes.
std::string StripEmojis(std::string_view text);

}  // namespace StringUtils

namespace StringBuilderExtensions {

// Refills the list with the code points of a text that is being built, allocating nothing once it has grown.
void SetFromStringBuilder(BetterList<char32_t>& list, std::string_view builder);

}  // namespace StringBuilderExtensions

}  // namespace tobrin::core
