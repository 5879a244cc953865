/*
 * Answers requests for texts, counts, numbers and dates through one shared runtime that
 * `SetRuntime` installs for the whole program. Calls that go through `Runtime()` throw while none
 * is set; `GetOrSource`, and the counted texts, long dates and pretty dates built on it, fall back
 * to the English source instead, as `FormatDecimal` falls back to a default formatter. Translated
 * patterns and plural forms are fetched first and filled in afterwards, so a translator controls
 * the word order while the code supplies the values.
 */
#include "views/localization/l.h"

#include "base/error.h"
#include "base/text.h"
#include "core/time/date_helper.h"
#include "views/localization/localization_runtime.h"

namespace tobrin::views {
namespace {

// Null until `SetRuntime` is called, and again if it is given null. Holding a share keeps the
// runtime alive between the static calls.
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

// The reference lasts only as long as `current` holds that runtime, so use it at once and do not
// keep it across a `SetRuntime`.
ILocalizationRuntime& Runtime() {
  if (current) return *current;
  throw InvalidOperationError("LocalizationRuntime is null! Did you call LocalizationSystemBuilder.Build during boot?");
}

// Which of its forms a language gives a count: one and other in English and German, one form in Japanese and
// Chinese, and in Polish one, few (2 to 4, 22 to 24, but not 12 to 14) and many.
size_t PluralFormOf(LanguageCode language, int64_t count) {
  using enum LanguageCode;
  // The sign goes first because `%` keeps it in C++: -3 % 10 is -3, which would miss the range of
  // few below. So -1 takes the form of 1.
  const int64_t number = count < 0 ? -count : count;
  switch (language) {
    case JA:
    case ZH:
    case ZH_HANS:
    case ZH_HANT: return 0;
    case PL: {
      if (number == 1) return 0;
      const int64_t last = number % 10, lastTwo = number % 100;
      // 22 ends in 2 and its last two digits are 22, so it gives 1 (few). 112 also ends in 2, but
      // its last two digits are 12, so it gives 2 (many), as 0 and 5 do.
      return last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? 1 : 2;
    }
    // Zero counts as other, and so does a language that is not listed above.
    default: return number == 1 ? 0 : 1;
  }
}

}  // namespace

std::string L::GetCounted(std::string_view sourceText, int64_t count) {
  const std::vector<std::string> forms = Split(GetOrSource(sourceText), '|');
  // Without a runtime the text is the English source, whose single form is the first.
  const size_t form = current ? PluralFormOf(current->CurrentLanguageCode(), count) : 0;
  // A text may have fewer forms than its language asks for. An untranslated "{0} hours ago" in
  // Polish with a count of 5 asks for form 2, has one form, and so uses index 0.
  return Format(forms[std::min(form, forms.size() - 1)], count);
}

std::optional<std::string> L::FormatPrettyDate(DateTime localTime) {
  using enum core::PrettyDate::Age::Unit;
  const std::optional<core::PrettyDate::Age> age = core::PrettyDate::AgeOf(localTime);
  if (!age) return std::nullopt;
  // English source texts have one form, so the singular is a text of its own; otherwise a count of
  // 1 would read "1 minutes ago" where no translation exists.
  const bool one = age->count == 1;
  switch (age->unit) {
    case Moment: return GetOrSource(L::Source("just now"));
    case Yesterday: return GetOrSource(L::Source("yesterday"));
    case Minutes: return one ? GetOrSource(L::Source("1 minute ago")) : L::GetCounted("{0} minutes ago", age->count);
    case Hours: return one ? GetOrSource(L::Source("1 hour ago")) : L::GetCounted("{0} hours ago", age->count);
    case Days: return L::GetCounted("{0} days ago", age->count);
    case Weeks: return one ? GetOrSource(L::Source("1 week ago")) : L::GetCounted("{0} weeks ago", age->count);
  }
  return std::nullopt;
}

std::string L::Get(std::string_view sourceText, std::string_view context) { return Runtime().Get(sourceText, context); }

std::string L::Plain(std::string_view text) { return Replace(text, "\r", ""); }

// The empty context is also the default of `Get`, so both look up the same key.
std::string L::GetOrSource(std::string_view sourceText) {
  return current ? current->Get(sourceText, "") : std::string(sourceText);
}

// The formatter takes a double, which holds whole numbers exactly up to 2^53.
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
  // The pattern is itself translated, so each language sets its own order. In English it becomes
  // "\x01, dd \x02 yyyy"; "dddd" is taken out whole, while the separate "dd" stays for the day's
  // number.
  const std::string pattern =
      Replace(Replace(GetOrSource(L::Source("dddd, dd MMMM yyyy")), "dddd", kWeekday), "MMMM", kMonth);
  const std::string text = dateTime.ToString(pattern);
  // For 20 December 2026 the text is now "\x01, 20 \x02 2026". Month 12 reads index 11,
  // "December", because months count from 1 and the table from 0.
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
  // The third argument is now a `TimeFormatOptions`, which selects the other overload, so this
  // does not call itself.
  return FormatSecondsAsColumnSeparated(totalSeconds, timesUpString,
                                        isDaysFormattingAllowed ? None : DisallowDaysFormatting);
}

LanguageCode L::CurrentLanguageCode() { return Runtime().CurrentLanguageCode(); }

LanguageCode L::LanguageCodeFromLanguageName(std::string_view languageName) {
  return LanguageCodeParser::ParseLanguageNameString(languageName);
}

// The previous runtime loses this share and is destroyed if nobody else holds it. Its translations
// and format options do not carry over to the new one.
void L::SetRuntime(std::shared_ptr<ILocalizationRuntime> runtime) { current = std::move(runtime); }

void L::SetLocalizationFormatOptions(StringFormattingOptions options) {
  Runtime().GetStringFormatter().ApplyFormatOptions(options);
}

}  // namespace tobrin::views
