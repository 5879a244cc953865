#include "views/localization/localization_system.h"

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
  L::SetRuntime(runtime);
  return {runtime};
}

}  // namespace tobrin::views
