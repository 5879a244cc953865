/*
 * Pins down how clock time turns into day numbers, timestamps, parsed dates, ages in words and the
 * seconds left of an event. The helpers read the current time and UTC offset from a clock that the
 * tests set through ClockAt and WallClock, so a test arranges these before it calls a helper. Many
 * expected values sit right at a limit, where rounding and signs show.
 */
#include "core/time/date_helper.h"

#include <gtest/gtest.h>

#include "core/time/joinable_event_helper.h"
#include "fixtures/base/fixtures.h"

namespace tobrin {
namespace {

TEST(DateHelper, DaysBeginAtLocalMidnight) {
  const ClockAt wallClock(DateTime(2014, 1, 1, 21, 59, 59));
  WallClock::SetUtcOffset(TimeSpan::FromHours(2));
  EXPECT_EQ(DateHelper::GetDayID(), 0);
  // 21:59:59 UTC is 23:59:59 at an offset of two hours, so this second reaches local midnight: day
  // 1 and hour 24 begin while the UTC date is still 1 January.
  WallClock::Advance(TimeSpan::FromSeconds(1));
  EXPECT_EQ(DateHelper::GetDayID(), 1);
  EXPECT_EQ(DateHelper::GetHourID(), 24);
  EXPECT_EQ(DateHelper::GetLocalTimeFromDayID(1).ToUniversalTime(), DateTime::UtcNow());
  // Part days are cut towards zero: half a day before day 0 is still 0, and the -1.5 days from the
  // first date to the second give -1.
  EXPECT_EQ(DateHelper::GetDayIDFromDate(DateTime(2013, 12, 31, 12)), 0);
  EXPECT_EQ(DateHelper::DifferenceInDays(DateTime(2020, 1, 3), DateTime(2020, 1, 1, 12), false), -1);
}

TEST(DateHelper, OnlyTheUnixTimestampConvertsFromLocalTime) {
  WallClock::SetUtcOffset(TimeSpan::FromHours(1));
  const DateTime time = DateTime(1970, 1, 1, 1, 0, 1).AddMilliseconds(900);
  // 01:00:01.9 local is 00:00:01.9 UTC, cut to 1. ToUtcEpoch takes the same fields as they stand,
  // hence 3601.9.
  EXPECT_EQ(DateHelper::GetUnixTimestampFromDateTime(time), 1);
  EXPECT_DOUBLE_EQ(DateTimeExtensions::ToUtcEpoch(time), 3601.9);
  EXPECT_EQ(DateTimeExtensions::ToDateTimeFromEpochInt(-1), DateTime(1969, 12, 31, 23, 59, 59));
}

TEST(DateHelper, ParsesWhateverSeparatorsTheDeviceWrote) {
  const auto parse = [](const char* text) { return DateHelper::ParseDateTimeCultureSafe(text, "yyyy-MM-dd HH:mm:ss"); };
  for (const char* text : {"2021-03-04 05:06:07", "2021/03/04 05.06.07", "2021年03月04日05時06分07"}) {
    EXPECT_EQ(parse(text), DateTime(2021, 3, 4, 5, 6, 7)) << text;
  }
  // One separator of a different kind, even a multi-byte one, is accepted between two numbers, but
  // not two in a row, nor a missing time.
  for (const char* text : {"", "2021-03-04", "2021--03-04 05:06:07"}) EXPECT_THROW(parse(text), FormatError) << text;
  // An impossible date gives MinValue here instead of an exception.
  EXPECT_EQ(DateHelper::GetDateTimeFromString("2020-02-30"), DateTime::MinValue());
}

TEST(PrettyDate, NamesTheAge) {
  constexpr int kDay = 86'400;
  const ClockAt wallClock(DateTime(2024, 6, 1));
  // Ages in seconds, negative for the future, with "-" for no value. Minutes, hours and days round
  // down but weeks round up: 8 days are 8/7 weeks, told as 2.
  const std::pair<int, const char*> cases[] = {{-kDay, "-"},
                                               {-30, "just now"},
                                               {59, "just now"},
                                               {119, "1 minute ago"},
                                               {3599, "59 minutes ago"},
                                               {7199, "1 hour ago"},
                                               {7200, "2 hours ago"},
                                               {kDay, "yesterday"},
                                               {6 * kDay, "6 days ago"},
                                               {7 * kDay, "1 week ago"},
                                               {8 * kDay, "2 weeks ago"},
                                               {30 * kDay, "5 weeks ago"},
                                               {31 * kDay, "-"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(PrettyDate::GetPrettyDate(DateTime::Now().AddSeconds(-seconds)).value_or("-"), text);
  }
}

TEST(JoinableEventHelper, PlayTimeEndsWithTheEvent) {
  const ClockAt wallClock(DateTime(2021, 3, 6, 1));
  // The earlier end counts: three days from the first date would last until 9 March, but the week
  // from 1 March ends at midnight on 8 March, 47 hours after 01:00.
  EXPECT_EQ(JoinableEventHelper::SecondsLeft(DateTime(2021, 3, 6), 604'800, 259'200, "2021-03-01"), 169'200);
  // These three days ended an hour ago; the result goes below zero rather than stopping there.
  EXPECT_EQ(JoinableEventHelper::SecondsLeft(DateTime(2021, 3, 3), 604'800, 259'200, "2021-03-01"), -3600);
  // Exactly 3600 s after the start still counts as open; one second less of window, or a start
  // still to come, does not.
  EXPECT_TRUE(JoinableEventHelper::JoinWindowOpen(3600, "2021-03-06"));
  EXPECT_FALSE(JoinableEventHelper::JoinWindowOpen(3599, "2021-03-06"));
  EXPECT_FALSE(JoinableEventHelper::JoinWindowOpen(3600, "2021-03-07"));
}

}  // namespace
}  // namespace tobrin
