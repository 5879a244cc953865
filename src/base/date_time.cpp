/*
 * Does calendar arithmetic, parsing and formatting on a count of 100-nanosecond ticks since the
 * start of year 1. Parsing fills a Fields by matching runs of format letters, turns it into ticks
 * and checks the range; formatting cuts its format into the same runs. Conversions between local
 * time and UTC ask WallClock for the offset. The clock can be stopped, moved on or given a fixed
 * offset, and these overrides are shared by the whole process behind one mutex.
 */
#include "base/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace tobrin::base {
namespace {

namespace chrono = std::chrono;

// From 1 January of year 1, which is tick 0, to 1 January 1970, where chrono starts counting its
// days.
constexpr int64_t kDaysBefore1970 = 719'162;
constexpr int64_t kEpochTicks = kDaysBefore1970 * TimeSpan::kTicksPerDay;
// The last tick of 31 December 9999.
constexpr int64_t kMaxTicks = 3'652'059 * TimeSpan::kTicksPerDay - 1;
constexpr size_t kFractionDigits = 7;

constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A stopped time replaces the system's, while the skipped span is added to either of them.
struct ClockOverrides {
  std::optional<int64_t> stoppedAt;
  TimeSpan skipped;
  std::optional<TimeSpan> utcOffset;
};
// Guards clockOverrides. It is not recursive, so code that holds it must not call a WallClock
// method or UtcNow.
std::mutex clockMutex;
ClockOverrides clockOverrides;

chrono::year_month_day CalendarDate(int64_t ticks) {
  return chrono::sys_days(chrono::days(ticks / TimeSpan::kTicksPerDay - kDaysBefore1970));
}

// Parts that a format does not mention keep these values, so a date alone means midnight.
struct Fields {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;

  std::optional<int64_t> Ticks() const {
    const auto within = [](int value, int least, int most) { return value >= least && value <= most; };
    if (!within(year, 1, 9999) || !within(month, 1, 12) || !within(day, 1, 31)) return std::nullopt;
    const chrono::year_month_day date = chrono::year(year) / month / day;
    // ok() refuses days that the month lacks, such as 30 February, which pass the plain range
    // check above.
    if (!date.ok() || !within(hour, 0, 23) || !within(minute, 0, 59) || !within(second, 0, 59)) return std::nullopt;
    const int64_t days = chrono::sys_days(date).time_since_epoch().count() + kDaysBefore1970;
    return (((days * 24 + hour) * 60 + minute) * 60 + second) * TimeSpan::kTicksPerSecond + fraction;
  }

  // The letters and the pointers below must keep the same order. Case matters: M is the month and
  // m the minute.
  int* Find(char letter) {
    const size_t index = std::string_view("yMdHmsf").find(letter);
    return index == std::string::npos ? nullptr
                                      : std::array{&year, &month, &day, &hour, &minute, &second, &fraction}[index];
  }
};

// For times shifted by an offset: near either end of the calendar they stop at the limit, where
// the constructor would throw.
DateTime ClampedDate(int64_t ticks, DateTimeKind kind) {
  return DateTime(std::clamp<int64_t>(ticks, 0, kMaxTicks), kind);
}

// Removes the leading run of one character from a format.
std::string_view TakeRun(std::string_view& format) {
  // The format must not be empty. When one character fills all of it, the search finds nothing and
  // substr takes the whole.
  const std::string_view run = format.substr(0, format.find_first_not_of(format[0]));
  format.remove_prefix(run.size());
  return run;
}

std::string_view TakeDigits(std::string_view& text, size_t most) {
  const std::string_view digits = text.substr(0, std::min(most, text.find_first_not_of("0123456789")));
  text.remove_prefix(digits.size());
  return digits;
}

// Pads with zeros on the right and cuts after seven digits: "25" becomes 2500000 ticks, a quarter
// of a second, and an eighth digit is dropped without rounding.
int FractionTicks(std::string_view digits) { return ParseInt(fmt::format("{:0<7.7}", digits)); }

// Reads the start of `text` by `format`. Changes nothing unless the whole format matches.
bool Take(std::string_view& text, std::string_view format, Fields& fields) {
  std::string_view rest = text;
  Fields read = fields;
  while (!format.empty()) {
    const std::string_view run = TakeRun(format);
    if (int* field = read.Find(run[0])) {
      // A single letter takes one or two digits, so "M" reads both "3" and "12"; longer runs take
      // exactly as many digits as they have letters.
      const std::string_view digits = TakeDigits(rest, std::clamp<size_t>(run.size(), 2, kFractionDigits));
      if (digits.size() < run.size()) return false;
      *field = run[0] == 'f' ? FractionTicks(digits) : ParseInt(digits) + (run == "yy" ? 2000 : 0);
    } else {
      if (!rest.starts_with(run)) return false;
      rest.remove_prefix(run.size());
    }
  }
  text = rest;
  fields = read;
  return true;
}

// Stops at the first format that matches, so a longer one must stand before its own beginning: "
// H:m" would match "12:30:45" after its space and leave the seconds behind. A failed try leaves no
// trace.
bool TakeAny(std::string_view& text, std::initializer_list<std::string_view> formats, Fields& fields) {
  return std::ranges::any_of(formats, [&](std::string_view format) { return Take(text, format, fields); });
}

std::optional<TimeSpan> ParseZone(std::string_view text) {
  if (text == "Z") return TimeSpan{};
  const int sign = text.starts_with('-') ? -1 : 1;
  Fields offset;
  if (!TakeAny(text, {"+HH:mm", "-HH:mm", "+HHmm", "-HHmm", "+HH", "-HH"}, offset) || !text.empty())
    return std::nullopt;
  // The sign covers the minutes too: "-03:30" is -(3 * 60 + 30) = -210 minutes.
  return TimeSpan::FromMinutes(sign * (offset.hour * 60 + offset.minute));
}

// The run's length sets the width or the form. For March, M gives "3", MM "03", MMM "Mar" and MMMM
// "March". Characters that are not format letters come out as they are.
std::string FormatRun(DateTime time, std::string_view run) {
  const auto padded = [&](int value) { return fmt::format("{:0{}}", value, run.size()); };
  const auto named = [&](std::string_view name) { return std::string(run.size() == 3 ? name.substr(0, 3) : name); };
  switch (run[0]) {
    case 'y': return padded(run.size() <= 2 ? time.Year() % 100 : time.Year());
    case 'M': return run.size() <= 2 ? padded(time.Month()) : named(kMonthNames[time.Month() - 1]);
    case 'd': return run.size() <= 2 ? padded(time.Day()) : named(kDayNames[static_cast<int>(time.DayOfWeek())]);
    case 'H': return padded(time.Hour());
    case 'm': return padded(time.Minute());
    case 's': return padded(time.Second());
    case 'f': return fmt::format("{:07}", time.Ticks() % TimeSpan::kTicksPerSecond).substr(0, run.size());
    default: return std::string(run);
  }
}

DateTime ParsedOrThrow(std::optional<DateTime> parsed, std::string_view text) {
  return parsed ? *parsed : throw FormatError(fmt::format("\"{}\" is not a valid date", text));
}

}  // namespace

// Rounds to whole milliseconds, so 1.5 becomes 2. The negated comparison makes NaN throw as well.
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  // Half of what the ticks can hold, so that the sum of two spans fits too.
  if (!(std::abs(milliseconds) < 0x1p62 / kTicksPerMillisecond)) throw OverflowError("The time span is too long");
  return {std::llround(milliseconds) * kTicksPerMillisecond};
}

// The sign is written once in front, so every part after it is made positive. The fraction appears
// only when there is one, with all seven digits.
std::string TimeSpan::ToString() const {
  std::string text = ticks < 0 ? "-" : "";
  if (Days() != 0) text += fmt::format("{}.", std::abs(Days()));
  text += fmt::format("{:02}:{:02}:{:02}", std::abs(Hours()), std::abs(Minutes()), std::abs(Seconds()));
  if (const int64_t fraction = std::abs(ticks % kTicksPerSecond)) text += fmt::format(".{:07}", fraction);
  return text;
}

// All dates pass through this check, so the other methods can count on ticks between 0 and
// kMaxTicks.
DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks(ticks), kind(kind) {
  if (ticks < 0 || ticks > kMaxTicks) throw ArgumentError("There is no such date in the years 1 to 9999");
}

// Fields that form no date become -1, which the other constructor refuses.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(Fields{year, month, day, hour, minute, second}.Ticks().value_or(-1), kind) {}

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks); }
DateTime DateTime::UnixEpoch() { return DateTime(kEpochTicks, DateTimeKind::Utc); }

DateTime DateTime::UtcNow() {
  const int64_t system = kEpochTicks + chrono::system_clock::now().time_since_epoch() / chrono::nanoseconds(100);
  const std::scoped_lock lock(clockMutex);
  return DateTime(clockOverrides.stoppedAt.value_or(system), DateTimeKind::Utc) + clockOverrides.skipped;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string_view rest = trimmed;
  Fields fields;
  // The date is required. "yyyy" needs four digits, so "3/14/2024" falls through to the last
  // format, with the month first.
  if (!TakeAny(rest, {"yyyy-M-d", "yyyy/M/d", "M/d/yyyy"}, fields)) return std::nullopt;
  // The result is ignored on purpose: without a time the fields stay at midnight, and text that is
  // no time is left for the zone to refuse.
  TakeAny(rest, {"TH:m:s", " H:m:s", "TH:m", " H:m"}, fields);
  if (Take(rest, ".", fields)) fields.fraction = FractionTicks(TakeDigits(rest, rest.size()));

  const auto ticks = fields.Ticks();
  if (!ticks) return std::nullopt;
  if (rest.empty()) return DateTime(*ticks);
  const auto offset = ParseZone(Trim(rest));
  if (!offset) return std::nullopt;
  // Local time minus its offset is UTC: 12:00+02:00 becomes 10:00.
  return ClampedDate(*ticks - offset->ticks, DateTimeKind::Utc);
}

DateTime DateTime::Parse(std::string_view text) { return ParsedOrThrow(TryParse(text), text); }

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format) {
  Fields fields;
  // The text must be used up; anything after the format's end makes it fail.
  if (!Take(text, format, fields) || !text.empty()) return std::nullopt;
  const auto ticks = fields.Ticks();
  return ticks ? std::optional(DateTime(*ticks)) : std::nullopt;
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format) {
  return ParsedOrThrow(TryParseExact(text, format), text);
}

int DateTime::Year() const { return static_cast<int>(CalendarDate(ticks).year()); }
int DateTime::Month() const { return static_cast<unsigned>(CalendarDate(ticks).month()); }
int DateTime::Day() const { return static_cast<unsigned>(CalendarDate(ticks).day()); }
// Day 0 was a Monday and Sunday counts as 0, hence the 1. For 1 January 1970, 719163 % 7 is 4, a
// Thursday.
DayOfWeek DateTime::DayOfWeek() const { return static_cast<base::DayOfWeek>((ticks / TimeSpan::kTicksPerDay + 1) % 7); }

int64_t DateTime::ToUnixSeconds() const {
  // Dividing both before subtracting rounds down before 1970 too: half a second before the epoch
  // gives -1, not 0.
  return ticks / TimeSpan::kTicksPerSecond - kEpochTicks / TimeSpan::kTicksPerSecond;
}

// Goes by way of the first of the target month, then takes the old day or the month's last,
// whichever is earlier: 31 January 2024 plus one month is 29 February. A year outside 1 to 9999
// throws.
DateTime DateTime::AddMonths(int count) const {
  const int64_t months = int64_t{count} + Year() * 12 + Month() - 1;
  const DateTime first(months / 12, months % 12 + 1, 1, 0, 0, 0, kind);
  const int lastDay = static_cast<unsigned>((chrono::year(first.Year()) / first.Month() / chrono::last).day());
  return first.AddDays(std::min(Day(), lastDay) - 1) + TimeOfDay();
}

DateTime DateTime::ToLocalTime() const {
  // A time of any other kind is taken as UTC, while ToUniversalTime takes whatever is not UTC as
  // local.
  if (kind == DateTimeKind::Local) return *this;
  return ClampedDate(ticks + WallClock::UtcOffset(*this).ticks, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  // The offset is known by UTC moment; a first estimate lands on the right side of a change to or from summer time.
  const DateTime estimate = ClampedDate(ticks - WallClock::UtcOffset(*this).ticks, DateTimeKind::Utc);
  return ClampedDate(ticks - WallClock::UtcOffset(estimate).ticks, DateTimeKind::Utc);
}

std::string DateTime::ToString(std::string_view format) const {
  std::string text;
  while (!format.empty()) text += FormatRun(*this, TakeRun(format));
  return text;
}

std::string DateTime::ToIso8601() const {
  const std::string text = ToString("yyyy-MM-ddTHH:mm:ss.fffffff");
  if (kind != DateTimeKind::Local) return kind == DateTimeKind::Utc ? text + "Z" : text;
  // The offset in force at this very time, so summer time is included. Its sign is written
  // separately, since the hours of -00:30 are 0 and would lose it.
  const TimeSpan offset = *this - ToUniversalTime();
  return fmt::format("{}{}{:02}:{:02}", text, offset.ticks < 0 ? '-' : '+', std::abs(offset.Hours()),
                     std::abs(offset.Minutes()));
}

DateTime DateTime::operator+(TimeSpan span) const {
  // The cap keeps the sum from overflowing and is still large enough to land past kMaxTicks, so
  // the constructor throws.
  return DateTime(ticks + std::min(span.ticks, kMaxTicks + 1), kind);
}

// Drops what was skipped before, so Advance has to come after this. A fixed offset stays in force.
void WallClock::Set(DateTime utc) {
  const std::scoped_lock lock(clockMutex);
  clockOverrides.stoppedAt = utc.Ticks();
  clockOverrides.skipped = {};
}

void WallClock::Advance(TimeSpan span) {
  const std::scoped_lock lock(clockMutex);
  clockOverrides.skipped += span;
}

void WallClock::SetUtcOffset(TimeSpan offset) {
  const std::scoped_lock lock(clockMutex);
  clockOverrides.utcOffset = offset;
}

void WallClock::Reset() {
  const std::scoped_lock lock(clockMutex);
  clockOverrides = {};
}

// The fixed offset wins when there is one; otherwise the system's time zone rules answer for that
// moment, in seconds east of UTC.
TimeSpan WallClock::UtcOffset(DateTime utc) {
  const std::scoped_lock lock(clockMutex);
  if (clockOverrides.utcOffset) return *clockOverrides.utcOffset;
  const std::time_t seconds = utc.ToUnixSeconds();
  std::tm local{};
  localtime_r(&seconds, &local);
  return TimeSpan::FromSeconds(local.tm_gmtoff);
}

}  // namespace tobrin::base
