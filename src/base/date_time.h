#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::base {

// A length of time in ticks of 100 ns.
struct TimeSpan {
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  int64_t ticks = 0;

  // Rounded to whole milliseconds. They throw OverflowError for NaN and beyond some 14,000 years.
  static TimeSpan FromMilliseconds(double milliseconds);
  static TimeSpan FromSeconds(double seconds) { return FromMilliseconds(seconds * 1000); }
  static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60); }
  static TimeSpan FromHours(double hours) { return FromMinutes(hours * 60); }
  static TimeSpan FromDays(double days) { return FromHours(days * 24); }

  // The parts of "d.hh:mm:ss.fff", all with the sign of the span.
  constexpr int Days() const { return ticks / kTicksPerDay; }
  constexpr int Hours() const { return ticks / kTicksPerHour % 24; }
  constexpr int Minutes() const { return ticks / kTicksPerMinute % 60; }
  constexpr int Seconds() const { return ticks / kTicksPerSecond % 60; }
  constexpr int Milliseconds() const { return ticks / kTicksPerMillisecond % 1000; }

  constexpr double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }

  // "[-][d.]hh:mm:ss[.fffffff]"
  std::string ToString() const;

  constexpr TimeSpan operator-() const { return {-ticks}; }
  constexpr TimeSpan operator+(TimeSpan other) const { return {ticks + other.ticks}; }
  constexpr TimeSpan operator-(TimeSpan other) const { return {ticks - other.ticks}; }
  constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A reading of the calendar and the clock from year 1 to 9999, in ticks since the first of those. Comparisons and
// differences ignore the kind. Whatever would leave the range throws ArgumentError.
class DateTime {
 public:
  constexpr DateTime() = default;
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime MinValue() { return {}; }
  static DateTime MaxValue();
  static DateTime UnixEpoch();
  static DateTime FromUnixSeconds(double seconds) { return UnixEpoch().AddSeconds(seconds); }

  static DateTime UtcNow();
  static DateTime Now() { return UtcNow().ToLocalTime(); }
  static DateTime Today() { return Now().Date(); }

  // ISO 8601 ("2024-03-09", "2024-03-09 18:30:00", "2024-03-09T18:30:00.25+01:00") or the invariant form
  // ("03/09/2024 18:30:00"). A text that names its zone gives UTC. `Parse...` throws FormatError.
  static std::optional<DateTime> TryParse(std::string_view text);
  static DateTime Parse(std::string_view text);
  // By a format of `ToString`, with numbers only.
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format);
  static DateTime ParseExact(std::string_view text, std::string_view format);

  int64_t Ticks() const { return ticks; }
  DateTimeKind Kind() const { return kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return TimeOfDay().Hours(); }
  int Minute() const { return TimeOfDay().Minutes(); }
  int Second() const { return TimeOfDay().Seconds(); }
  int Millisecond() const { return TimeOfDay().Milliseconds(); }
  base::DayOfWeek DayOfWeek() const;
  TimeSpan TimeOfDay() const { return {ticks % TimeSpan::kTicksPerDay}; }
  // Midnight at the start of the day.
  DateTime Date() const { return *this - TimeOfDay(); }
  // Whole seconds since 1970, whatever the kind.
  int64_t ToUnixSeconds() const;

  DateTime AddMilliseconds(double count) const { return *this + TimeSpan::FromMilliseconds(count); }
  DateTime AddSeconds(double count) const { return *this + TimeSpan::FromSeconds(count); }
  DateTime AddHours(double count) const { return *this + TimeSpan::FromHours(count); }
  DateTime AddDays(double count) const { return *this + TimeSpan::FromDays(count); }
  // A day that the month lacks becomes its last.
  DateTime AddMonths(int count) const;

  DateTime WithKind(DateTimeKind newKind) const { return DateTime(ticks, newKind); }
  // An unspecified kind counts as the opposite of the one asked for.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // Understands yyyy, yy, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, mm, m, ss, s and f to fffffff; copies the rest.
  std::string ToString(std::string_view format = "MM/dd/yyyy HH:mm:ss") const;
  // "2024-03-09T18:30:00.2500000Z", with the offset for a local time and no suffix for an unspecified one.
  std::string ToIso8601() const;

  DateTime operator+(TimeSpan span) const;
  DateTime operator-(TimeSpan span) const { return *this + -span; }
  TimeSpan operator-(DateTime other) const { return {ticks - other.ticks}; }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
  bool operator==(const DateTime& other) const { return ticks == other.ticks; }
  std::strong_ordering operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }

 private:
  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;
};

// Where `DateTime` gets the time and the zone from: the system, until a test or a tool says otherwise. Safe to use from
// any thread.
namespace WallClock {

// Stops the clock at that moment. Only `Advance` moves it then.
void Set(DateTime utc);
// Jumps ahead (or back), whether the clock is stopped or running.
void Advance(TimeSpan span);
// A zone without summer time.
void SetUtcOffset(TimeSpan offset);
// Back to the system's time and zone.
void Reset();

// How far local time is ahead of UTC at that moment.
TimeSpan UtcOffset(DateTime utc = DateTime::UtcNow());

}  // namespace WallClock

}  // namespace tobrin::base
