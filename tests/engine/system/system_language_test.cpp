/*
 * Checks how the environment's locale settings become a locale name and then a language.
 * SystemLocale picks the setting that counts and strips it, and CurrentSystemLanguage gives the
 * language for it. SystemLanguageOfLocale is tested on its own, with names passed in directly and
 * no environment involved.
 */
#include "engine/system/system_language.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "fixtures/engine/locale_variables.h"

namespace tobrin::engine {
namespace {

// Each test starts with no locale set.
class LocaleSettings : public testing::Test {
  LocaleVariables variables;
};

// What follows a dot or an @ is dropped, so "ja_JP.eucJP" gives ja_JP and "pl@something" gives pl.
// C and POSIX name no language and count as en_US, while a code that is not known keeps its name
// and gives Unknown.
TEST_F(LocaleSettings, TheLanguageFollowsTheFirstSettingWithOrWithoutItsCountry) {
  const struct {
    const char* variable;
    const char* setting;
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"LANG", "de_DE.UTF-8", "de_DE", SystemLanguage::German},
      {"LANG", "de", "de", SystemLanguage::German},
      {"LANG", "de.UTF-8", "de", SystemLanguage::German},
      {"LC_MESSAGES", "ja", "ja", SystemLanguage::Japanese},
      {"LC_ALL", "ja_JP.eucJP", "ja_JP", SystemLanguage::Japanese},
      {"LC_ALL", "pl@something", "pl", SystemLanguage::Polish},
      {"LANG", "pl_PL", "pl_PL", SystemLanguage::Polish},
      {"LANG", "zh_TW.UTF-8", "zh_TW", SystemLanguage::ChineseTraditional},
      {"LANG", "C", "en_US", SystemLanguage::English},
      {"LANG", "C.UTF-8", "en_US", SystemLanguage::English},
      {"LANG", "POSIX", "en_US", SystemLanguage::English},
      {"LANG", "xx_YY", "xx_YY", SystemLanguage::Unknown},
  };
  for (const auto& [variable, setting, locale, language] : cases) {
    setenv(variable, setting, 1);
    EXPECT_EQ(SystemLocale(), locale) << variable << "=" << setting;
    EXPECT_EQ(CurrentSystemLanguage(), language) << variable << "=" << setting;
    // Without this, an LC_ALL from one case would hide the LANG of a later one.
    unsetenv(variable);
  }
}

// The variables are set from the weakest to the strongest and none is removed, so each new
// language shows that its variable overrides those before it.
TEST_F(LocaleSettings, LcAllComesFirstThenLcMessagesThenLangAndNoneIsEnglish) {
  EXPECT_EQ(SystemLocale(), "en_US");
  setenv("LANG", "pl_PL.UTF-8", 1);
  setenv("LC_MESSAGES", "", 1);  // an empty setting is no setting
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Polish);
  setenv("LC_MESSAGES", "ja", 1);
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Japanese);
  setenv("LC_ALL", "de", 1);
  EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::German);
}

// The device's reports (analytics, the device's registration, support) and the game's own language read a locale
// the same way.
TEST(SystemLanguageOfLocale, ReadsTheLanguageItsScriptOrCountryAndTheOldCodes) {
  // Both separators and capital letters are accepted. For Chinese the script or the country
  // decides between the two ways of writing, and zh alone stays plain Chinese. An empty name is
  // Unknown here, unlike an environment without settings, which is English.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"de_AT", SystemLanguage::German},
      {"pt-BR", SystemLanguage::Portuguese},
      {"zh", SystemLanguage::Chinese},
      {"zh-TW", SystemLanguage::ChineseTraditional},
      {"zh_MO", SystemLanguage::ChineseTraditional},
      {"zh_Hans_CN", SystemLanguage::ChineseSimplified},
      {"ZH_SG", SystemLanguage::ChineseSimplified},
      {"nb_NO", SystemLanguage::Norwegian},
      {"sr_RS", SystemLanguage::SerboCroatian},
      {"iw_IL", SystemLanguage::Hebrew},
      {"in_ID", SystemLanguage::Indonesian},
      {"ja", SystemLanguage::Japanese},
      {"xx_YY", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases) EXPECT_EQ(SystemLanguageOfLocale(locale), language) << locale;
}

}  // namespace
}  // namespace tobrin::engine
