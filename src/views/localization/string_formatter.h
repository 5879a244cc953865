#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "views/localization/format_options.h"
#include "views/localization/language_code.h"

namespace tobrin::views {

// How a country writes numbers and dates. The default is the invariant culture.
struct CultureInfo {
  std::string_view name;
  char32_t groupSeparator = ',';
  std::string_view shortDatePattern = "MM/dd/yyyy";
  char32_t decimalSeparator = '.';
};

class StringFormatter {
 public:
  const CultureInfo& Culture() const { return culture; }
  // The options outlast a change of culture. A language without a culture of its own gets "en-US".
  void SetCulture(LanguageCode languageWithLocale);
  void SetCulture(CultureInfo cultureInfo);
  const StringFormattingOptions& FormatOptions() const { return formatOptions; }
  void ApplyFormatOptions(StringFormattingOptions options);

  std::string FormatNumberAsIntegerWithThousandSeparators(double value) const;
  // As few digits as the value needs, with the culture's decimal mark and without grouping: "1.5", "1,5".
  std::string FormatDecimal(double value) const;
  std::string FormatDateTimeAsShortDate(DateTime date) const { return date.ToString(culture.shortDatePattern); }
  static std::string FormatSecondsAsColumnSeparated(int totalSeconds, std::string_view timesUpString,
                                                    TimeFormatOptions options);
  // "3h25m"; empty below a minute.
  static std::string FormatDetailedHours(int totalSeconds);

 private:
  CultureInfo culture;
  StringFormattingOptions formatOptions;
};

}  // namespace tobrin::views
