#include <gtest/gtest.h>

#include "base/text.h"
#include "core/time/date_helper.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/test_content.h"
#include "fixtures/views/language_device.h"
#include "views/localization/l.h"
#include "views/localization/localization_runtime.h"
#include "views/localization/source_info.h"
#include "views/localization/translation_loader.h"

namespace tobrin::views {
namespace {

// The bake collects the texts of the game's templates and code, in one order for every language.
TEST(ShippedTranslations, TheTextsOfTheStockViewsAreTranslated) {
  TestContent::Install();
  const TranslationLoader loader(std::make_shared<ResourceLoader>());
  const std::string notice = SourceInfoKeyGenerator::GenerateKey("Notice", "");
  for (const auto& [language, text] : {std::pair{LanguageCode::EN, "Notice"},
                                       {LanguageCode::DE, "Hinweis"},
                                       {LanguageCode::JA, "お知らせ"},
                                       {LanguageCode::PL, "Uwaga"}}) {
    const std::optional<TranslationStore> store = loader.TryLoadTranslations(language);
    ASSERT_TRUE(store) << static_cast<int>(language);
    EXPECT_EQ(store->GetTranslation(language, notice), text);
  }
  // A language that the game does not speak has none.
  EXPECT_FALSE(loader.TryLoadTranslations(LanguageCode::FR));
}

// Durations read as each language abbreviates its units: German "Std.", not the "h" of English, kept on one line with
// its number.
TEST(ShippedTranslations, DurationsAreWrittenWithEachLanguagesUnits) {
  TestContent::Install();
  using enum TimeFormatOptions;
  const struct {
    LanguageCode language;
    std::string_view hour, hoursAndMinutes, halfHour, dayAndHours, days;
  } cases[] = {
      {LanguageCode::EN, "1h", "3h25m", "30m", "1d 2h", "2 days"},
      {LanguageCode::DE, "1\u00A0Std.", "3\u00A0Std.\u00A025\u00A0Min.", "30\u00A0Min.", "1\u00A0T. 2\u00A0Std.",
       "2 Tage"},
      {LanguageCode::JA, "1時間", "3時間25分", "30分", "1日 2時間", "2日"},
      {LanguageCode::PL, "1\u00A0godz.", "3\u00A0godz.\u00A025\u00A0min", "30\u00A0min", "1\u00A0dz. 2\u00A0godz.",
       "2 dni"},
  };
  for (const auto& [language, hour, hoursAndMinutes, halfHour, dayAndHours, days] : cases) {
    SpeakShipped(language);
    const auto format = [](int seconds, TimeFormatOptions options) {
      return Replace(L::FormatSecondsAsColumnSeparated(seconds, "", options), "\r", "");
    };
    EXPECT_EQ(format(3600, DetailedHoursFormatting), hour);
    EXPECT_EQ(format(12300, DetailedHoursFormatting), hoursAndMinutes);
    EXPECT_EQ(format(1800, DetailedHoursFormatting), halfHour);
    EXPECT_EQ(format(93600, DetailedDaysFormatting), dayAndHours);
    EXPECT_EQ(format(172800, None), days);
  }
  L::SetRuntime(nullptr);
}

// Half an hour of unlimited lives, and a reminder's hours, read with the language's decimal mark: "0,5 Std.", not
// "0.5 Std.". Without a language loaded, as in tools, the point.
TEST(ShippedTranslations, AFractionOfHoursTakesTheLanguagesDecimalMark) {
  TestContent::Install();
  for (const auto& [language, text] : {std::pair{LanguageCode::EN, "0.5h"},
                                       {LanguageCode::DE, "0,5\u00A0Std."},
                                       {LanguageCode::JA, "0.5時間"},
                                       {LanguageCode::PL, "0,5\u00A0godz."}}) {
    SpeakShipped(language);
    EXPECT_EQ(L::FormatDecimal(0.5) + L::Get("h"), text) << static_cast<int>(language);
  }
  L::SetRuntime(nullptr);
  EXPECT_EQ(L::FormatDecimal(1.5), "1.5");
}

// A support backup's date reads as each language writes a date, names and all: a Polish month in its genitive. The
// half hour would show in a German month's "m" if the names went in before the numbers.
TEST(ShippedTranslations, ALongDateIsWrittenInThePlayersLanguage) {
  TestContent::Install();
  const DateTime date(2026, 12, 20, 10, 30, 0);
  EXPECT_EQ(L::FormatDateTimeAsLongDate(date), "Sunday, 20 December 2026");  // before any translations are loaded
  for (const auto& [language, text] : {std::pair{LanguageCode::EN, "Sunday, 20 December 2026"},
                                       {LanguageCode::DE, "Sonntag, 20. Dezember 2026"},
                                       {LanguageCode::JA, "2026年12月20日 日曜日"},
                                       {LanguageCode::PL, "niedziela, 20 grudnia 2026"}}) {
    SpeakShipped(language);
    // Japanese carries the marks at which its lines may break.
    EXPECT_EQ(Replace(L::FormatDateTimeAsLongDate(date), "\r", ""), text) << static_cast<int>(language);
  }
  L::SetRuntime(nullptr);
}

// A support message's age reads in the player's language, with the form that its count takes: Polish has three.
// Before any translations are loaded it is the date helper's English.
TEST(ShippedTranslations, AMessagesAgeTakesTheFormOfItsCount) {
  TestContent::Install();
  const ClockAt wallClock(DateTime(2024, 6, 1));
  const auto ago = [](int seconds) {
    return Replace(L::FormatPrettyDate(DateTime::Now().AddSeconds(-seconds)).value_or("-"), "\r", "");
  };
  constexpr int kMinute = 60, kHour = 3600, kDay = 86'400;
  const int ages[] = {30,        90,   2 * kMinute, 5 * kMinute, 12 * kMinute, 22 * kMinute, kHour,
                      3 * kHour, kDay, 6 * kDay,    7 * kDay,    8 * kDay,     30 * kDay,    31 * kDay};
  for (const int age : ages) {
    EXPECT_EQ(ago(age), core::PrettyDate::GetPrettyDate(DateTime::Now().AddSeconds(-age)).value_or("-")) << age;
  }
  const struct {
    LanguageCode language;
    std::vector<std::string> texts;  // for each of the ages
  } cases[] = {
      {LanguageCode::DE,
       {"gerade eben", "vor einer Minute", "vor 2 Minuten", "vor 5 Minuten", "vor 12 Minuten", "vor 22 Minuten",
        "vor einer Stunde", "vor 3 Stunden", "gestern", "vor 6 Tagen", "vor einer Woche", "vor 2 Wochen",
        "vor 5 Wochen", "-"}},
      {LanguageCode::JA,
       {"たった今", "1分前", "2分前", "5分前", "12分前", "22分前", "1時間前", "3時間前", "昨日", "6日前", "1週間前",
        "2週間前", "5週間前", "-"}},
      {LanguageCode::PL,
       {"przed chwilą", "minutę temu", "2 minuty temu", "5 minut temu", "12 minut temu", "22 minuty temu",
        "godzinę temu", "3 godziny temu", "wczoraj", "6 dni temu", "tydzień temu", "2 tygodnie temu", "5 tygodni temu",
        "-"}},
  };
  for (const auto& [language, texts] : cases) {
    SpeakShipped(language);
    for (size_t i = 0; i < std::size(ages); ++i) EXPECT_EQ(ago(ages[i]), texts[i]) << static_cast<int>(language);
  }
  L::SetRuntime(nullptr);
}

}  // namespace
}  // namespace tobrin::views
