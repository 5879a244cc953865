/*
 * Holds the options for writing numbers and times as text; the time options are bits, joined with
 * the operator below.
 */
#pragma once

#include <optional>

#include "base/namespaces.h"

namespace tobrin::views {

struct StringFormattingOptions {
  std::optional<char32_t> ThousandSeparatorOverride;
};

enum class TimeFormatOptions {
  None = 0,                     // "2 days", and "05:00:09" on the last one
  DisallowDaysFormatting = 1,   // "53:00:09"
  HideHoursIfZero = 2,          // "05:09"
  DetailedDaysFormatting = 4,   // "2d 5h"
  DetailedHoursFormatting = 8,  // "3h25m"
  // Covers only the first two bits, 1 and 2, and neither of the detailed forms.
  All = 3,
};

constexpr TimeFormatOptions operator|(TimeFormatOptions a, TimeFormatOptions b) {
  return static_cast<TimeFormatOptions>(static_cast<int>(a) | static_cast<int>(b));
}

}  // namespace tobrin::views
