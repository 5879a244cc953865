/*
 * Works out the player's language from the device and converts between system languages, names and
 * codes. `LanguageDetector` looks up the system language in a table and then tries to narrow it by
 * the locale's country. `CreatePriorityList` turns such a result into the order in which
 * translations are to be tried. `N` stands for an unknown language throughout.
 */
#include "views/localization/language_detection.h"

#include <algorithm>

#include "base/text.h"
#include "platform/device/system_info_helper.h"
#include "platform/logging/log.h"
#include "views/localization/localization_constants.h"

namespace tobrin::views {
namespace {

using enum LanguageCode;

constexpr std::string_view kLogCategory = "LanguageDetector";

// A row is found by its position for a `SystemLanguage` and by its name for a text, so both the
// order and the spelling matter.
struct Language {
  std::string_view name;
  LanguageCode code;
};

// In the order of SystemLanguage.
// clang-format off
constexpr Language kLanguages[] = {
    {"Afrikaans", AF}, {"Arabic", AR}, {"Basque", EU}, {"Belarusian", BE}, {"Bulgarian", BG}, {"Catalan", CA},
    {"Chinese", ZH}, {"Czech", CS}, {"Danish", DA}, {"Dutch", NL}, {"English", EN}, {"Estonian", ET},
    {"Faroese", FO}, {"Finnish", FI}, {"French", FR}, {"German", DE}, {"Greek", EL}, {"Hebrew", HE},
    {"Hungarian", HU}, {"Icelandic", IS}, {"Indonesian", ID}, {"Italian", IT}, {"Japanese", JA}, {"Korean", KO},
    {"Latvian", LV}, {"Lithuanian", LT}, {"Norwegian", NO}, {"Polish", PL}, {"Portuguese", PT}, {"Romanian", RO},
    {"Russian", RU}, {"SerboCroatian", SH}, {"Slovak", SK}, {"Slovenian", SL}, {"Spanish", ES}, {"Swedish", SV},
    {"Thai", TH}, {"Turkish", TR}, {"Ukrainian", UK}, {"Vietnamese", VI}, {"ChineseSimplified", ZH_HANS},
    {"ChineseTraditional", ZH_HANT}, {"Unknown", N},
};
// clang-format on
static_assert(std::size(kLanguages) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

// A value past the end takes the last row, "Unknown", which carries `N`.
const Language& LanguageOf(SystemLanguage language) {
  return kLanguages[std::min(static_cast<size_t>(language), std::size(kLanguages) - 1)];
}

}  // namespace

LanguageCode LanguageCodeParser::ParseLanguageCodeString(std::string_view languageCode) {
  const std::string name = ToUpper(languageCode);
  // Walks the enum from its first value to its last, `ZH_HANT`; a code added after that one would
  // not be found until this bound moves.
  for (int value = 0; value <= static_cast<int>(ZH_HANT); ++value) {
    if (NameOf(static_cast<LanguageCode>(value)) == name) return static_cast<LanguageCode>(value);
  }
  return N;
}

LanguageCode LanguageCodeParser::ParseSystemLanguage(SystemLanguage systemLanguage) {
  return LanguageOf(systemLanguage).code;
}

LanguageCode LanguageCodeParser::ParseLanguageNameString(std::string_view languageName) {
  const auto found = std::ranges::find(kLanguages, languageName, &Language::name);
  return found == std::end(kLanguages) ? N : found->code;
}

std::vector<LanguageCode> LanguagePrioritiser::CreatePriorityList(LanguageCode desiredLanguageCode) {
  const std::string_view name = NameOf(desiredLanguageCode);
  // "PT_BR" is cut to "PT". A name without an underscore, such as "DE", stays whole because `find`
  // then gives `npos`, and so the base equals the desired code.
  const LanguageCode base = LanguageCodeParser::ParseLanguageCodeString(name.substr(0, name.find('_')));
  std::vector<LanguageCode> list{desiredLanguageCode, base, LocalizationConstants::kDefaultLanguage};
  // `unique` drops only neighbours that are equal, which is enough here: `EN_GB` gives EN_GB, EN,
  // EN and ends as EN_GB, EN, while `PT_BR` keeps all three.
  list.erase(std::ranges::unique(list).begin(), list.end());
  return list;
}

SystemLanguage ApplicationQuery::GetSystemLanguage() const {
  return SystemLanguageOfLocale(SystemInfoHelper::GetCurrentLocale());
}

std::string SystemInfoQuery::GetLocaleCountryCode() const { return SystemInfoHelper::GetLocaleCountryCode(); }

LanguageCode LanguageDetector::DetectLanguage() const {
  const Language& language = LanguageOf(applicationQuery->GetSystemLanguage());
  Log::Info(kLogCategory, "System Language = {}", language.name);
  const std::string country = systemInfoQuery->GetLocaleCountryCode();
  Log::Info(kLogCategory, "Locale = {}", country);
  // Portuguese with "BR" gives "PT_BR", which has a code. German with "DE" gives "DE_DE", which
  // has none, and an empty country gives "DE_"; both parse to `N`, so the plain language is
  // returned.
  const LanguageCode regional =
      LanguageCodeParser::ParseLanguageCodeString(fmt::format("{}_{}", NameOf(language.code), country));
  return regional != N ? regional : language.code;
}

LanguageCode EditorLanguageDetector::DetectLanguage() const {
  using namespace LocalizationConstants;
  // The preference holds the enum's number, so reordering `LanguageCode` would change what a
  // stored value means. With the base `EditorPreferencesQuery` this is the default language.
  return static_cast<LanguageCode>(preferences->GetInt(kEditorPrefKeyLanguage, static_cast<int>(kDefaultLanguage)));
}

}  // namespace tobrin::views
