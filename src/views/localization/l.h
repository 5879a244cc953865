#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "views/localization/format_options.h"
#include "views/localization/language_code.h"

namespace tobrin::views {

class ILocalizationRuntime;

// Turns the game's English texts, its numbers and its times into the player's language. Whatever needs the runtime
// throws InvalidOperationError until `LocalizationSystemBuilder::Build` has run.
class L {
 public:
  // The bake collects the literals that stand in these three calls. Fill in "{0}" afterwards, with `Format`.
  static std::string Get(std::string_view sourceText, std::string_view context = "");
  static std::string _(std::string_view sourceText) { return Get(sourceText); }
  // As Get, but the source text itself where no translations have been loaded, as in tests and tools.
  static std::string GetOrSource(std::string_view sourceText);
  // For a text that reaches `Get` later, from a table or a constant.
  static constexpr const char* Source(const char* sourceText) { return sourceText; }
  // A text with a count, "{0} minutes ago", in the form that the count takes, with the count filled in. A translation
  // gives each form of its language, separated by "|": German one and other, Japanese one form for every count, Polish
  // one, few and many ("{0} minutę temu|{0} minuty temu|{0} minut temu"). English texts have one form.
  static std::string GetCounted(std::string_view sourceText, int64_t count);
  // A translated text as it leaves the game, for a friend's inbox, a notification, the service or analytics: without
  // the marks ("\r") at which the game's own labels may break a Japanese or Chinese line.
  static std::string Plain(std::string_view text);

  // "12 500"
  static std::string FormatNumber(int64_t number);
  // "1.5" or "1,5" as the player's language writes it; with a point where no translations have been loaded.
  static std::string FormatDecimal(double number);
  static std::string FormatDateTimeAsShortData(DateTime dateTime);
  // "Sunday, 20 December 2026": the weekday, the day, the month and the year in the order and with the names of the
  // player's language, and in English where no translations have been loaded.
  static std::string FormatDateTimeAsLongDate(DateTime dateTime);
  // "3 days ago" (`core::PrettyDate`) in the player's language, in English where no translations have been loaded.
  static std::optional<std::string> FormatPrettyDate(DateTime localTime);
  // "01:05:09" or "3 days", and `timesUpString` below one second.
  static std::string FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                                    TimeFormatOptions options = TimeFormatOptions::None);
  static std::string FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                                    bool isDaysFormattingAllowed);

  static LanguageCode CurrentLanguageCode();
  static LanguageCode LanguageCodeFromLanguageName(std::string_view languageName);

  static void SetRuntime(std::shared_ptr<ILocalizationRuntime> runtime);
  static void SetLocalizationFormatOptions(StringFormattingOptions options);
};

}  // namespace tobrin::views
