#pragma once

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
SystemLanguage CurrentSystemLanguage();

}  // namespace tobrin::engine
