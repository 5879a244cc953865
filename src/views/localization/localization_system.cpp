/*
 * Puts together a localization runtime from a language detector, word-wrapping formatters, a
 * string formatter and a loader of translations, and connects it to `L` and the device's sheets.
 * Both ways in share Load and differ in whom the detector asks. Build asks the standard queries
 * and hands the runtime on through SpeakWith, while LoadSystemLanguage asks the environment and
 * only returns the runtime, so its caller must pass it to SpeakWith before `L` can use it.
 */
#include "views/localization/localization_system.h"

#include "engine/system/system_language.h"
#include "views/localization/l.h"

namespace tobrin::views {
namespace {

// The device's plugin tells the game the locale that the environment sets. Before the boot has installed it, the
// environment is asked itself.
struct EnvironmentLanguage : ApplicationQuery {
  SystemLanguage GetSystemLanguage() const override { return SystemLanguageOfLocale(engine::SystemLocale()); }
};

struct EnvironmentCountry : SystemInfoQuery {
  std::string GetLocaleCountryCode() const override {
    const std::string locale = engine::SystemLocale();
    const size_t separator = locale.find('_');
    // Keeps what follows the first underscore: "pt_BR" gives "BR", while "pt" has no country and
    // gives an empty text.
    return separator == std::string::npos ? "" : locale.substr(separator + 1);
  }
};

std::shared_ptr<LocalizationRuntime> Load(std::shared_ptr<ILanguageDetector> detector,
                                          const StringFormattingOptions& formattingOptions) {
  LanguageFormatterPicker picker;
  picker.AddFormatter(std::make_shared<ChineseWordWrappingFormatter>());
  picker.AddFormatter(std::make_shared<JapaneseWordWrappingFormatter>());
  picker.AddFormatter(std::make_shared<PolishWordWrappingFormatter>());
  StringFormatter formatter;
  // The options go in before the runtime receives the formatter. StringFormatter stores them and
  // applies them again at each change of culture.
  formatter.ApplyFormatOptions(formattingOptions);

  const auto runtime = std::make_shared<LocalizationRuntime>(TranslationLoader(std::make_shared<ResourceLoader>()),
                                                             std::move(detector), formatter, std::move(picker));
  // Loading comes before the return, so that SpeakWith is not handed a runtime that has yet to
  // look for its translations.
  runtime->LoadBestFittingTranslations();
  return runtime;
}

}  // namespace

LocalizationSystem LocalizationSystemBuilder::Build(const StringFormattingOptions& formattingOptions) {
  const auto runtime = Load(
      std::make_shared<LanguageDetector>(std::make_shared<ApplicationQuery>(), std::make_shared<SystemInfoQuery>()),
      formattingOptions);
  SpeakWith(runtime);
  return {runtime};
}

std::shared_ptr<ILocalizationRuntime> LoadSystemLanguage() {
  return Load(std::make_shared<LanguageDetector>(std::make_shared<EnvironmentLanguage>(),
                                                 std::make_shared<EnvironmentCountry>()),
              {});
}

void SpeakWith(std::shared_ptr<ILocalizationRuntime> runtime) {
  L::SetRuntime(std::move(runtime));
  // The device's sheets speak the language that the game follows, and break Japanese lines at the same marks.
  engine::SetSystemTextTranslator([](std::string_view english) { return L::GetOrSource(english); });
}

}  // namespace tobrin::views
