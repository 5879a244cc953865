/*
 * Turns dates into day and hour numbers, timestamps and English age texts, and back from text or a
 * number to a date. Day and hour numbers share one local starting point, so a number made here
 * converts back only against that same point. Text parsing has a forgiving form and a strict one
 * that throws. The age text is built in two steps: a unit and count are chosen first, then worded.
 */
#include "core/time/date_helper.h"

#include <cstdlib>

#include <fmt/format.h>

#include "base/text.h"

namespace tobrin::core {
namespace {

constexpr std::string_view kFormatLetters = "dfFghHKmMstyz";

DateTime ReferenceTime() { return DateTime(2014, 1, 1, 0, 0, 0, DateTimeKind::Local); }

std::string Ago(int count, std::string_view unit) {
  return fmt::format("{} {}{} ago", count, unit, count == 1 ? "" : "s");
}

}  // namespace

int DateHelper::GetDayID() { return GetDayIDFromDate(DateTime::Now()); }
// Whole hours on a running count, not the hour of the day: 13:00 on 2 January 2014 gives 37.
int DateHelper::GetHourID() {
  return static_cast<int>((DateTime::Now() - ReferenceTime()).ticks / TimeSpan::kTicksPerHour);
}
int DateHelper::GetDayIDFromDate(DateTime date) { return (date - ReferenceTime()).Days(); }
DateTime DateHelper::GetLocalTimeFromDayID(int dayID) { return ReferenceTime().AddDays(dayID); }

// Counts full 24-hour spans rather than midnights passed: from 23:00 to 01:00 the next day is 0.
// Without `absolute`, the result is negative when `d2` is the earlier.
int DateHelper::DifferenceInDays(DateTime d1, DateTime d2, bool absolute) {
  const int days = (d2 - d1).Days();
  return absolute ? std::abs(days) : days;
}

DateTime DateHelper::DefaultTime() { return DateTime(2000, 1, 1); }

DateTime DateHelper::GetDateTimeFromString(std::string_view text, std::string_view dateFormat) {
  return DateTime::TryParseExact(text, dateFormat).value_or(DateTime::MinValue());
}

// Rewrites value and format side by side so that separators agree. "01.02.2014" with "dd/MM/yyyy"
// becomes "01_02_2014" with "dd_MM_yyyy".
DateTime DateHelper::ParseDateTimeCultureSafe(std::string_view value, std::string_view format) {
  std::string cleanValue, cleanFormat;
  for (const char letter : format) {
    if (kFormatLetters.find(letter) == std::string::npos) {
      cleanFormat += '_';
      cleanValue += '_';
      // A separator may take several bytes, so a whole code point goes.
      if (!value.empty()) TakeCodePoint(value);
      continue;
    }
    // The first letter of a field takes its whole run of digits; the repeated letters then find
    // none and add nothing to the value.
    const std::string_view digits = value.substr(0, value.find_first_not_of("0123456789"));
    cleanFormat += letter;
    cleanValue += digits;
    value.remove_prefix(digits.size());
  }
  return DateTime::ParseExact(cleanValue, cleanFormat);
}

DateTime DateHelper::GetDateTimeFromUnixTimestamp(int64_t timestamp) {
  return DateTimeExtensions::ToDateTimeFromEpoch(timestamp).WithKind(DateTimeKind::Unspecified);
}

double DateHelper::GetUnixTimestampFromDateTime(DateTime date) {
  return static_cast<double>(date.ToUniversalTime().ToUnixSeconds());
}

double DateTimeExtensions::ToUtcEpoch(DateTime value) { return (value - DateTime::UnixEpoch()).TotalSeconds(); }

DateTime DateTimeExtensions::ToDateTimeFromEpoch(int64_t seconds) {
  return DateTime::FromUnixSeconds(static_cast<double>(seconds));
}

std::optional<PrettyDate::Age> PrettyDate::AgeOf(DateTime date) {
  using enum Age::Unit;
  const TimeSpan age = DateTime::Now() - date;
  const int days = age.Days();
  if (days < 0 || days > 30) return std::nullopt;
  // Rounds up to whole weeks: 7 days give 1, 8 give 2 and 30 give 5.
  if (days >= 7) return Age{Weeks, (days + 6) / 7};
  if (days >= 2) return Age{Days, days};
  // One full day has passed, so this means 24 to 48 hours ago, not the previous calendar date.
  if (days == 1) return Age{Yesterday, 1};
  if (age.Hours() > 0) return Age{Hours, age.Hours()};
  if (age.Minutes() > 0) return Age{Minutes, age.Minutes()};
  // Also reached by a time less than a day ahead, whose hours and minutes are not positive.
  return Age{Moment, 0};
}

std::optional<std::string> PrettyDate::GetPrettyDate(DateTime date) {
  using enum Age::Unit;
  const std::optional<Age> age = AgeOf(date);
  if (!age) return std::nullopt;
  switch (age->unit) {
    case Moment: return "just now";
    case Yesterday: return "yesterday";
    case Minutes: return Ago(age->count, "minute");
    case Hours: return Ago(age->count, "hour");
    case Days: return Ago(age->count, "day");
    case Weeks: return Ago(age->count, "week");
  }
  return std::nullopt;
}

}  // namespace tobrin::core
