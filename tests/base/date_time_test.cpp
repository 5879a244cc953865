/*
 * Checks dates against the calendar, several written forms, a time zone with summer time and a
 * clock that tests can set.
 */
#include "base/date_time.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace tobrin {
namespace {

TEST(DateTime, KnowsTheCalendar) {
  EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621'355'968'000'000'000);
  // February has no 31st, so the day is drawn back to the month's last, the 29th in a leap year.
  EXPECT_EQ(DateTime(2024, 1, 31, 8).AddMonths(1), DateTime(2024, 2, 29, 8));
  EXPECT_EQ(DateTime(2024, 3, 9, 8, 5).ToString("ddd d MMM yyyy, HH:mm"), "Sat 9 Mar 2024, 08:05");
  EXPECT_EQ(DateTime::MaxValue().ToString(), "12/31/9999 23:59:59");
  EXPECT_THROW(DateTime(2023, 2, 29), ArgumentError);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), ArgumentError);
  EXPECT_THROW(TimeSpan::FromSeconds(1e300), OverflowError);
}

TEST(DateTime, ParsesTheInvariantFormAndIso8601) {
  // Four spellings of one moment: 19:30 at an offset of one hour is 18:30 UTC.
  for (const char* text :
       {"03/09/2024 18:30:00", "2024-03-09 18:30", "2024-03-09T18:30:00Z", "2024-03-09T19:30:00.000+01:00"}) {
    EXPECT_EQ(DateTime::TryParse(text), DateTime(2024, 3, 9, 18, 30)) << text;
  }
  for (const char* text : {"", "2024-13-01", "2024-03-09T24:00:00", "2024-03-09 soon"}) {
    EXPECT_FALSE(DateTime::TryParse(text)) << text;
  }
  EXPECT_EQ(DateTime::Parse("2024-03-09T18:30:00.25Z").ToIso8601(), "2024-03-09T18:30:00.2500000Z");
  EXPECT_FALSE(DateTime::TryParseExact("2024-3-09", "yyyy-MM-dd"));
}

TEST(DateTime, LocalTimeFollowsSummerTime) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  // The C library need not notice a changed `TZ` until `tzset` reads it.
  tzset();
  const DateTime before(2024, 3, 31, 0, 30, 0, DateTimeKind::Utc);
  EXPECT_EQ(before.ToLocalTime().Hour(), 1);
  // 01:30 UTC falls after the change, when local clocks jump from 2 to 3, so hour 2 is skipped.
  EXPECT_EQ(before.AddHours(1).ToLocalTime().Hour(), 3);
  EXPECT_EQ(before.ToLocalTime().ToUniversalTime(), before);
}

TEST(WallClock, CanBeStoppedAndMoved) {
  WallClock::Set(DateTime(2024, 3, 9, 23));
  WallClock::SetUtcOffset(TimeSpan::FromHours(2));
  WallClock::Advance(TimeSpan::FromMinutes(5));
  // 23:00 plus 5 minutes is 23:05 UTC, and two hours ahead that is already the next day.
  EXPECT_EQ(DateTime::Now().ToIso8601(), "2024-03-10T01:05:00.0000000+02:00");
  WallClock::Reset();
}

}  // namespace
}  // namespace tobrin
