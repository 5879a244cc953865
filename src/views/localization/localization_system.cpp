#include "views/localization/localization_system.h"

#include "engine/system/system_language.h"
#include "views/localization/l.h"

namespace tobrin::views {

LocalizationSystem LocalizationSystemBuilder::Build(const StringFormattingOptions& formattingOptions) {
  LanguageFormatterPicker picker;
  picker.AddFormatter(std::make_shared<ChineseWordWrappingFormatter>());
  picker.AddFormatter(std::make_shared<JapaneseWordWrappingFormatter>());
  StringFormatter formatter;
  formatter.ApplyFormatOptions(formattingOptions);

  const auto runtime = std::make_shared<LocalizationRuntime>(
      TranslationLoader(std::make_shared<ResourceLoader>()),
      std::make_shared<LanguageDetector>(std::make_shared<ApplicationQuery>(), std::make_shared<SystemInfoQuery>()),
      formatter, std::move(picker));
  runtime->LoadBestFittingTranslations();
  SpeakWith(runtime);
  return {runtime};
}

void SpeakWith(std::shared_ptr<ILocalizationRuntime> runtime) {
  L::SetRuntime(std::move(runtime));
  // The device's sheets speak the language that the game follows, and break Japanese lines at the same marks.
  engine::SetSystemTextTranslator([](std::string_view english) { return L::GetOrSource(english); });
}

}  // namespace tobrin::views
