#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::engine {

enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};

// The name of the enumerator.
std::string NameOf(SystemLanguage language);

// "de_DE", or "ja" where the setting names no country, from the environment; "en_US" where none is set.
std::string SystemLocale();
// Of a locale such as "de_AT", "zh-TW" or "zh_Hans_CN"; Unknown for one that names no language of the list.
SystemLanguage SystemLanguageOfLocale(std::string_view locale);
SystemLanguage CurrentSystemLanguage();

// A text of the device's own sheets, which the stand-ins show in place of a store's, a sign-in's or a prompt's, in
// the device's language. The game hands in its translations once it has loaded them; until then, as in tools, the
// English text stands.
std::string SystemText(std::string_view english);
void SetSystemTextTranslator(std::function<std::string(std::string_view english)> translator);
// Marks a text that reaches SystemText later, from a constant, so that it is collected for translation too.
constexpr const char* SystemTextSource(const char* english) { return english; }

}  // namespace tobrin::engine
