/*
 * Works out the device's language from the environment, and passes system texts through a
 * translator that the game hands in. The locale is cut down to its language and country or script,
 * which are looked up in a table whose row numbers are the enumeration's values. The same table
 * gives each language its name. The translator is one object for the whole process and has no
 * lock, so it must not be replaced while another thread uses it.
 */
#include "engine/system/system_language.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/text.h"

namespace tobrin::engine {
namespace {

struct Language {
  std::string_view name;
  std::string_view locales;
};

// In the order of the enumeration. A locale names its language by one of these, in any case, with "-" or "_" before
// its country or script: the regional ones ("zh_tw", "zh_hans") are looked for before the language alone.
// clang-format off
constexpr Language kLanguages[] = {
    {"Afrikaans", "af"}, {"Arabic", "ar"}, {"Basque", "eu"}, {"Belarusian", "be"}, {"Bulgarian", "bg"},
    {"Catalan", "ca"}, {"Chinese", "zh"}, {"Czech", "cs"}, {"Danish", "da"}, {"Dutch", "nl"}, {"English", "en"},
    {"Estonian", "et"}, {"Faroese", "fo"}, {"Finnish", "fi"}, {"French", "fr"}, {"German", "de"}, {"Greek", "el"},
    {"Hebrew", "he iw"}, {"Hungarian", "hu"}, {"Icelandic", "is"}, {"Indonesian", "id in"}, {"Italian", "it"},
    {"Japanese", "ja"}, {"Korean", "ko"}, {"Latvian", "lv"}, {"Lithuanian", "lt"}, {"Norwegian", "nb nn no"},
    {"Polish", "pl"}, {"Portuguese", "pt"}, {"Romanian", "ro"}, {"Russian", "ru"}, {"SerboCroatian", "bs hr sr sh"},
    {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"}, {"Swedish", "sv"}, {"Thai", "th"}, {"Turkish", "tr"},
    {"Ukrainian", "uk"}, {"Vietnamese", "vi"}, {"ChineseSimplified", "zh_cn zh_sg zh_hans"},
    {"ChineseTraditional", "zh_hk zh_mo zh_tw zh_hant"}, {"Unknown", ""},
};
// clang-format on
static_assert(std::size(kLanguages) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

std::optional<SystemLanguage> FindLanguage(const auto& matches) {
  const auto found = std::ranges::find_if(kLanguages, matches);
  if (found == std::end(kLanguages)) return std::nullopt;
  // The row number becomes the enumerator, so a new language needs its row and its enumerator at
  // the same position.
  return static_cast<SystemLanguage>(found - kLanguages);
}

std::optional<SystemLanguage> LanguageOf(std::string_view name) {
  // Whole entries are compared, so "zh" finds Chinese and not the row that lists "zh_cn".
  return FindLanguage([&](Language language) { return std::ranges::count(Split(language.locales, ' '), name) > 0; });
}

std::function<std::string(std::string_view)>& SystemTextTranslator() {
  // Built at the first call, so it exists even for a caller that runs during static
  // initialisation.
  static std::function<std::string(std::string_view)> translator;
  return translator;
}

}  // namespace

std::string NameOf(SystemLanguage language) { return std::string(kLanguages[static_cast<size_t>(language)].name); }

// "de_DE.UTF-8" gives "de_DE", "pl@latin" "pl". The portable locales name no language, and read as English.
std::string SystemLocale() {
  // The first variable that is not empty decides alone: LC_ALL=C gives "en_US" even when LANG is
  // "de_DE".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string_view setting = value;
    const std::string locale(setting.substr(0, setting.find_first_of(".@")));
    return locale.empty() || locale == "C" || locale == "POSIX" ? "en_US" : locale;
  }
  return "en_US";
}

// "zh-Hant-TW" becomes "zh_hant_tw", and its first two parts find ChineseTraditional. "de_AT" has
// no row of its own, so "de" alone finds German. Parts after the second are ignored.
SystemLanguage SystemLanguageOfLocale(std::string_view locale) {
  const std::string name = ToLower(Replace(locale, "-", "_"));
  const std::vector<std::string> parts = Split(name, '_');
  if (parts.size() > 1) {
    if (const auto regional = LanguageOf(parts[0] + "_" + parts[1])) return *regional;
  }
  return LanguageOf(parts.empty() ? "" : parts[0]).value_or(SystemLanguage::Unknown);
}

SystemLanguage CurrentSystemLanguage() { return SystemLanguageOfLocale(SystemLocale()); }

std::string SystemText(std::string_view english) {
  const auto& translator = SystemTextTranslator();
  return translator ? translator(english) : std::string(english);
}

void SetSystemTextTranslator(std::function<std::string(std::string_view english)> translator) {
  SystemTextTranslator() = std::move(translator);
}

}  // namespace tobrin::engine
