#include "views/localization/l.h"

#include "base/error.h"
#include "base/text.h"
#include "views/localization/localization_runtime.h"

namespace tobrin::views {
namespace {

std::shared_ptr<ILocalizationRuntime> current;

// The names that a long date writes, from Sunday and from January. A language whose months change their ending in a
// date translates them in that form.
constexpr const char* kWeekdays[] = {L::Source("Sunday"),    L::Source("Monday"),   L::Source("Tuesday"),
                                     L::Source("Wednesday"), L::Source("Thursday"), L::Source("Friday"),
                                     L::Source("Saturday")};
constexpr const char* kMonths[] = {L::Source("January"), L::Source("February"), L::Source("March"),
                                   L::Source("April"),   L::Source("May"),      L::Source("June"),
                                   L::Source("July"),    L::Source("August"),   L::Source("September"),
                                   L::Source("October"), L::Source("November"), L::Source("December")};

ILocalizationRuntime& Runtime() {
  if (current) return *current;
  throw InvalidOperationError("LocalizationRuntime is null! Did you call LocalizationSystemBuilder.Build during boot?");
}

}  // namespace

std::string L::Get(std::string_view sourceText, std::string_view context) { return Runtime().Get(sourceText, context); }

std::string L::GetOrSource(std::string_view sourceText) {
  return current ? current->Get(sourceText, "") : std::string(sourceText);
}

std::string L::FormatNumber(int64_t number) {
  return Runtime().GetStringFormatter().FormatNumberAsIntegerWithThousandSeparators(static_cast<double>(number));
}

std::string L::FormatDecimal(double number) {
  return current ? current->GetStringFormatter().FormatDecimal(number) : StringFormatter().FormatDecimal(number);
}

std::string L::FormatDateTimeAsShortData(DateTime dateTime) {
  return Runtime().GetStringFormatter().FormatDateTimeAsShortDate(dateTime);
}

std::string L::FormatDateTimeAsLongDate(DateTime dateTime) {
  // The names go in once the numbers are written, so that none of their letters is read as a part of the pattern.
  constexpr std::string_view kWeekday = "\x01", kMonth = "\x02";
  const std::string pattern =
      Replace(Replace(GetOrSource(L::Source("dddd, dd MMMM yyyy")), "dddd", kWeekday), "MMMM", kMonth);
  const std::string text = dateTime.ToString(pattern);
  return Replace(Replace(text, kWeekday, GetOrSource(kWeekdays[static_cast<int>(dateTime.DayOfWeek())])), kMonth,
                 GetOrSource(kMonths[dateTime.Month() - 1]));
}

std::string L::FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                              TimeFormatOptions options) {
  return Runtime().GetStringFormatter().FormatSecondsAsColumnSeparated(totalSeconds, timesUpString, options);
}

std::string L::FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                              bool isDaysFormattingAllowed) {
  using enum TimeFormatOptions;
  return FormatSecondsAsColumnSeparated(totalSeconds, timesUpString,
                                        isDaysFormattingAllowed ? None : DisallowDaysFormatting);
}

LanguageCode L::CurrentLanguageCode() { return Runtime().CurrentLanguageCode(); }

LanguageCode L::LanguageCodeFromLanguageName(std::string_view languageName) {
  return LanguageCodeParser::ParseLanguageNameString(languageName);
}

void L::SetRuntime(std::shared_ptr<ILocalizationRuntime> runtime) { current = std::move(runtime); }

void L::SetLocalizationFormatOptions(StringFormattingOptions options) {
  Runtime().GetStringFormatter().ApplyFormatOptions(options);
}

}  // namespace tobrin::views
