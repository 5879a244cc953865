/*
 * Writes numbers, dates and time spans as the player's language expects. Numbers are first written
 * with a comma and a point, which are then replaced by the marks of the current culture. That
 * culture comes from a table by language, and the stored format options may override its group
 * separator. The time formats use no culture: they take their units from `L`, so a runtime has to
 * be set there before units are needed.
 */
#include "views/localization/string_formatter.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"
#include "views/localization/l.h"

namespace tobrin::views {
namespace {

constexpr int kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour;
constexpr char32_t kNoBreakSpace = 0xA0;

struct LanguageCulture {
  LanguageCode language;
  CultureInfo culture;
};

constexpr CultureInfo kAmerican{"en-US", ',', "M/d/yyyy", '.'};
constexpr LanguageCulture kCultures[] = {
    {LanguageCode::PT_BR, {"pt-BR", '.', "dd/MM/yyyy", ','}},
    {LanguageCode::EN_GB, {"en-GB", ',', "dd/MM/yyyy", '.'}},
    {LanguageCode::DA, {"da-DK", '.', "dd.MM.yyyy", ','}},
    {LanguageCode::DE, {"de-DE", '.', "dd.MM.yyyy", ','}},
    {LanguageCode::ES, {"es-ES", '.', "dd/MM/yyyy", ','}},
    {LanguageCode::FR, {"fr-FR", kNoBreakSpace, "dd/MM/yyyy", ','}},
    {LanguageCode::IT, {"it-IT", '.', "dd/MM/yyyy", ','}},
    {LanguageCode::NO, {"nb-NO", kNoBreakSpace, "dd.MM.yyyy", ','}},
    {LanguageCode::PL, {"pl-PL", kNoBreakSpace, "dd.MM.yyyy", ','}},
    {LanguageCode::SV, {"sv-SE", kNoBreakSpace, "yyyy-MM-dd", ','}},
    {LanguageCode::TR, {"tr-TR", '.', "d.MM.yyyy", ','}},
    {LanguageCode::NL, {"nl-NL", '.', "d-M-yyyy", ','}},
};

// Adding a flag that is already there changes nothing, so equality means that it is set.
bool IsFlagSet(TimeFormatOptions options, TimeFormatOptions flag) { return (options | flag) == options; }

std::string FormatDays(int totalSeconds, bool isDetailed) {
  // Only whole days and the whole hours left over count; minutes are dropped. 90000 seconds are 1
  // day and 1 hour: "1d 1h" in detail, otherwise "1 day".
  const int days = totalSeconds / kDay, hours = totalSeconds % kDay / kHour;
  if (!isDetailed) return days == 1 ? L::Get("1 day") : ToText(days) + L::Get(" days");
  return ToText(days) + L::Get("d") + (hours == 0 ? "" : " " + ToText(hours) + L::Get("h"));
}

}  // namespace

void StringFormatter::SetCulture(LanguageCode languageWithLocale) {
  const auto found = std::ranges::find(kCultures, languageWithLocale, &LanguageCulture::language);
  SetCulture(found == std::end(kCultures) ? kAmerican : found->culture);
}

void StringFormatter::SetCulture(CultureInfo cultureInfo) {
  culture = cultureInfo;
  // A new culture brings its own group separator, so the stored options must be applied again or
  // their override would be lost.
  ApplyFormatOptions(formatOptions);
}

void StringFormatter::ApplyFormatOptions(StringFormattingOptions options) {
  formatOptions = options;
  culture.groupSeparator = options.ThousandSeparatorOverride.value_or(culture.groupSeparator);
}

std::string StringFormatter::FormatNumberAsIntegerWithThousandSeparators(double value) const {
  // The number is grouped with commas first: 1234567 becomes "1,234,567", and in German
  // "1.234.567".
  return Replace(Format("{0:N0}", value), ",", ToUtf8(culture.groupSeparator));
}

std::string StringFormatter::FormatDecimal(double value) const {
  return Replace(ToText(value), ".", ToUtf8(culture.decimalSeparator));
}

std::string StringFormatter::FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                                            TimeFormatOptions options) {
  using enum TimeFormatOptions;
  if (totalSeconds < 1) return std::string(timesUpString);
  // Detailed hours take precedence over days, so 90000 seconds with this flag give "25h" and not a
  // day.
  if (IsFlagSet(options, DetailedHoursFormatting)) return FormatDetailedHours(totalSeconds);
  if (totalSeconds >= kDay && !IsFlagSet(options, DisallowDaysFormatting)) {
    return FormatDays(totalSeconds, IsFlagSet(options, DetailedDaysFormatting));
  }
  // Hours are not reduced by whole days: where days are disallowed, 90000 seconds give "25:00:00".
  const int hours = totalSeconds / kHour, minutes = totalSeconds % kHour / kMinute, seconds = totalSeconds % kMinute;
  // 3599 seconds give "59:59" here, and "00:59:59" without the flag.
  if (hours == 0 && IsFlagSet(options, HideHoursIfZero)) return fmt::format("{:02}:{:02}", minutes, seconds);
  return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

std::string StringFormatter::FormatDetailedHours(int totalSeconds) {
  const int hours = totalSeconds / kHour, minutes = totalSeconds % kHour / kMinute;
  // Seconds are dropped, so 7200 gives "2h" and 45 gives an empty text.
  if (minutes == 0) return hours > 0 ? ToText(hours) + L::Get("h") : "";
  const std::string minutesUnit = L::Get("m");
  if (hours == 0) return ToText(minutes) + minutesUnit;
  // A language that sets its units apart from their numbers sets the minutes apart from the hours too, with the same
  // space: "1 Std. 30 Min."
  std::string_view afterSpace = minutesUnit;
  // TakeCodePoint moves the view past the first character. For " Min." 5 bytes shrink to 4, so the
  // first 1 byte is the space to repeat. Counting bytes this way also keeps a no-break space
  // whole, which takes two in UTF-8.
  const bool spaced = !afterSpace.empty() && IsWhiteSpace(TakeCodePoint(afterSpace));
  const std::string_view between =
      spaced ? std::string_view(minutesUnit).substr(0, minutesUnit.size() - afterSpace.size()) : "";
  return fmt::format("{}{}{}{}{}", hours, L::Get("h"), between, minutes, minutesUnit);
}

}  // namespace tobrin::views
