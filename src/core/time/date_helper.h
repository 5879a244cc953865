#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace tobrin::core {

namespace DateHelper {

// The game numbers its days and hours from local midnight at the start of 2014.
int GetDayID();
int GetHourID();
// By the date's reading, whatever its kind.
int GetDayIDFromDate(DateTime date);
// Local midnight at the start of that day.
DateTime GetLocalTimeFromDayID(int dayID);
inline DateTime DateTimeFromDayId(int dayId) { return GetLocalTimeFromDayID(dayId); }

// Whole days from `d1` to `d2`.
int DifferenceInDays(DateTime d1, DateTime d2, bool absolute = true);

// What stored dates hold until something is recorded: the start of 2000.
DateTime DefaultTime();

// `DateTime::MinValue()` for a text that does not match.
DateTime GetDateTimeFromString(std::string_view text, std::string_view dateFormat = "yyyy-MM-dd");
// Accepts any one character where the format has a separator, because devices differ in what they write there. Throws
// FormatError.
DateTime ParseDateTimeCultureSafe(std::string_view value, std::string_view format);

// Of unspecified kind.
DateTime GetDateTimeFromUnixTimestamp(int64_t timestamp);
// Whole seconds. A date of unspecified kind counts as local.
double GetUnixTimestampFromDateTime(DateTime date);

}  // namespace DateHelper

namespace DateTimeExtensions {

// Seconds from 1970 to the date's reading, whatever its kind.
double ToUtcEpoch(DateTime value);
DateTime ToDateTimeFromEpoch(int64_t seconds);
inline DateTime ToDateTimeFromEpochInt(int seconds) { return ToDateTimeFromEpoch(seconds); }

}  // namespace DateTimeExtensions

namespace PrettyDate {

// How long ago a local time was, in the unit that its text names: {Days, 3} for "3 days ago". Nothing beyond 30 days
// back, or from a day ahead on.
struct Age {
  enum class Unit { Moment, Minutes, Hours, Yesterday, Days, Weeks };
  Unit unit;
  int count;  // 0 for a moment and 1 for yesterday
};
std::optional<Age> AgeOf(DateTime date);

// "5 minutes ago", in English, for a local time; the player's language has `views::L::FormatPrettyDate`.
std::optional<std::string> GetPrettyDate(DateTime date);

}  // namespace PrettyDate

}  // namespace tobrin::core
