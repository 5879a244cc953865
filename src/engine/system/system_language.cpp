#include "engine/system/system_language.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"

namespace tobrin::engine {
namespace {

struct Language {
  std::string_view name;
  std::string_view locales;
};

// In the order of the enumeration.
// clang-format off
constexpr Language kLanguages[] = {
    {"Afrikaans", "af"}, {"Arabic", "ar"}, {"Basque", "eu"}, {"Belarusian", "be"}, {"Bulgarian", "bg"},
    {"Catalan", "ca"}, {"Chinese", "zh"}, {"Czech", "cs"}, {"Danish", "da"}, {"Dutch", "nl"}, {"English", "en"},
    {"Estonian", "et"}, {"Faroese", "fo"}, {"Finnish", "fi"}, {"French", "fr"}, {"German", "de"}, {"Greek", "el"},
    {"Hebrew", "he"}, {"Hungarian", "hu"}, {"Icelandic", "is"}, {"Indonesian", "id"}, {"Italian", "it"},
    {"Japanese", "ja"}, {"Korean", "ko"}, {"Latvian", "lv"}, {"Lithuanian", "lt"}, {"Norwegian", "nb nn no"},
    {"Polish", "pl"}, {"Portuguese", "pt"}, {"Romanian", "ro"}, {"Russian", "ru"}, {"SerboCroatian", "bs hr sr"},
    {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"}, {"Swedish", "sv"}, {"Thai", "th"}, {"Turkish", "tr"},
    {"Ukrainian", "uk"}, {"Vietnamese", "vi"}, {"ChineseSimplified", "zh_CN zh_SG"},
    {"ChineseTraditional", "zh_HK zh_TW"}, {"Unknown", ""},
};
// clang-format on
static_assert(std::size(kLanguages) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

std::optional<SystemLanguage> FindLanguage(const auto& matches) {
  const auto found = std::ranges::find_if(kLanguages, matches);
  if (found == std::end(kLanguages)) return std::nullopt;
  return static_cast<SystemLanguage>(found - kLanguages);
}

std::optional<SystemLanguage> LanguageOf(const std::string& locale) {
  return FindLanguage([&](Language language) { return std::ranges::count(Split(language.locales, ' '), locale) > 0; });
}

std::function<std::string(std::string_view)>& SystemTextTranslator() {
  static std::function<std::string(std::string_view)> translator;
  return translator;
}

}  // namespace

std::string NameOf(SystemLanguage language) { return std::string(kLanguages[static_cast<size_t>(language)].name); }

// "de_DE.UTF-8" gives "de_DE", "pl@latin" "pl". The portable locales name no language, and read as English.
std::string SystemLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string_view setting = value;
    const std::string locale(setting.substr(0, setting.find_first_of(".@")));
    return locale.empty() || locale == "C" || locale == "POSIX" ? "en_US" : locale;
  }
  return "en_US";
}

SystemLanguage CurrentSystemLanguage() {
  const std::string locale = SystemLocale();
  if (const auto regional = LanguageOf(locale)) return *regional;
  return LanguageOf(locale.substr(0, locale.find('_'))).value_or(SystemLanguage::Unknown);
}

std::string SystemText(std::string_view english) {
  const auto& translator = SystemTextTranslator();
  return translator ? translator(english) : std::string(english);
}

void SetSystemTextTranslator(std::function<std::string(std::string_view english)> translator) {
  SystemTextTranslator() = std::move(translator);
}

}  // namespace tobrin::engine
