/*
 * Checks how StringFormatter writes countdowns, dates and numbers, each from a table of cases
 * walked in a loop. Countdowns go through a static function that takes its options with each call.
 * Dates and numbers go through one formatter object, which keeps its options while its culture is
 * switched from row to row.
 */
#include <gtest/gtest.h>

#include "views/localization/l.h"
#include "views/localization/localization_system.h"
#include "views/localization/string_formatter.h"

namespace tobrin::views {
namespace {

class Formatting : public testing::Test {
 protected:
  Formatting() { LocalizationSystemBuilder::Build({}); }
};

TEST_F(Formatting, CountdownsReadAsTheirOptionsSay) {
  using enum TimeFormatOptions;
  // The rows sit on both sides of each threshold. Without options a full day, 86400 seconds,
  // changes the clock into a count of days, rounded down: 172799 is still "1 day". With days
  // disallowed the hours run on, so 90000 seconds are "25:00:00". The detailed forms leave out a
  // part that is zero: 12300 is 3 * 3600 + 25 * 60, "3h25m", but 3600 is just "1h".
  const struct {
    int seconds;
    TimeFormatOptions options;
    std::string text;
  } cases[] = {
      {0, None, "Time's up"},
      {-5, None, "Time's up"},
      {59, HideHoursIfZero, "00:59"},
      {59, None, "00:00:59"},
      {3599, HideHoursIfZero, "59:59"},
      {3600, HideHoursIfZero, "01:00:00"},
      {3600, None, "01:00:00"},
      {86399, None, "23:59:59"},
      {86400, None, "1 day"},
      {172799, None, "1 day"},
      {172800, None, "2 days"},
      {90000, DisallowDaysFormatting, "25:00:00"},
      {93600, DetailedDaysFormatting, "1d 2h"},
      {259200, DetailedDaysFormatting, "3d"},
      {30, DetailedHoursFormatting, ""},
      {3600, DetailedHoursFormatting, "1h"},
      {12300, DetailedHoursFormatting, "3h25m"},
      {90000, DetailedHoursFormatting, "25h"},
  };
  for (const auto& [seconds, options, text] : cases) {
    EXPECT_EQ(StringFormatter::FormatSecondsAsColumnSeparated(seconds, "Time's up", options), text)
        << seconds << " seconds with options " << static_cast<int>(options);
  }
  EXPECT_EQ(StringFormatter::FormatSecondsAsColumnSeparated(0, "", None), "");
}

// A fraction takes the culture's decimal mark and no grouping, whatever separator the override groups whole numbers
// with.
TEST_F(Formatting, EveryCultureWritesItsShortDateAndDecimalMarkAndTheOverrideGroupsItsThousands) {
  // The fifth of March has a day and a month of one digit each, which shows their order and their
  // padding: Turkish pads only the month, Dutch neither. Japanese has no culture of its own here
  // and takes en-US.
  const struct {
    LanguageCode language;
    std::string_view culture, date, decimal;
  } cases[] = {
      {LanguageCode::PT_BR, "pt-BR", "05/03/2026", "1234,5"}, {LanguageCode::EN_GB, "en-GB", "05/03/2026", "1234.5"},
      {LanguageCode::EN_US, "en-US", "3/5/2026", "1234.5"},   {LanguageCode::EN, "en-US", "3/5/2026", "1234.5"},
      {LanguageCode::DA, "da-DK", "05.03.2026", "1234,5"},    {LanguageCode::DE, "de-DE", "05.03.2026", "1234,5"},
      {LanguageCode::ES, "es-ES", "05/03/2026", "1234,5"},    {LanguageCode::FR, "fr-FR", "05/03/2026", "1234,5"},
      {LanguageCode::IT, "it-IT", "05/03/2026", "1234,5"},    {LanguageCode::NO, "nb-NO", "05.03.2026", "1234,5"},
      {LanguageCode::PL, "pl-PL", "05.03.2026", "1234,5"},    {LanguageCode::SV, "sv-SE", "2026-03-05", "1234,5"},
      {LanguageCode::TR, "tr-TR", "5.03.2026", "1234,5"},     {LanguageCode::NL, "nl-NL", "5-3-2026", "1234,5"},
      {LanguageCode::JA, "en-US", "3/5/2026", "1234.5"},
  };
  StringFormatter formatter;
  // Applied once, before the loop: the override has to survive each SetCulture.
  formatter.ApplyFormatOptions({.ThousandSeparatorOverride = U' '});
  for (const auto& [language, culture, date, decimal] : cases) {
    formatter.SetCulture(language);
    EXPECT_EQ(formatter.Culture().name, culture);
    EXPECT_EQ(formatter.FormatDateTimeAsShortDate(DateTime(2026, 3, 5)), date) << culture;
    EXPECT_EQ(formatter.FormatNumberAsIntegerWithThousandSeparators(1234567), "1 234 567") << culture;
    EXPECT_EQ(formatter.FormatDecimal(1234.5), decimal) << culture;
    // A whole number gets no decimal mark and no trailing zero.
    EXPECT_EQ(formatter.FormatDecimal(2), "2") << culture;
  }
}

}  // namespace
}  // namespace tobrin::views
