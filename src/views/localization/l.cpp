#include "views/localization/l.h"

#include "base/error.h"
#include "views/localization/localization_runtime.h"

namespace tobrin::views {
namespace {

std::shared_ptr<ILocalizationRuntime> current;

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

std::string L::FormatDateTimeAsShortData(DateTime dateTime) {
  return Runtime().GetStringFormatter().FormatDateTimeAsShortDate(dateTime);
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
