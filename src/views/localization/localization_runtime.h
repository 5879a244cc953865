#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "views/localization/language_detection.h"
#include "views/localization/language_formatters.h"
#include "views/localization/string_formatter.h"
#include "views/localization/translation_loader.h"

namespace tobrin::views {

// The translations of the one language in use. The game reaches it through `L`.
class ILocalizationRuntime {
 public:
  virtual ~ILocalizationRuntime() = default;

  // N until a table has been found.
  virtual LanguageCode CurrentLanguageCode() const = 0;
  virtual StringFormatter& GetStringFormatter() = 0;
  // Adds to the current language what a downloaded bundle has of it.
  virtual void UpdateTranslations(const IAssetBundleReader& assetBundle) = 0;
  // A text without a translation stays in English, whatever other tables there are.
  virtual std::string Get(std::string_view sourceText, std::string_view context) = 0;
  virtual void LoadBestFittingTranslations() = 0;
  virtual void AddFormatter(std::shared_ptr<ILanguageFormatter> languageFormatter) = 0;
};

class LocalizationRuntime : public ILocalizationRuntime {
 public:
  LocalizationRuntime(TranslationLoader translationLoader, std::shared_ptr<ILanguageDetector> languageDetector,
                      StringFormatter stringFormatter, LanguageFormatterPicker languageFormatterPicker);

  LanguageCode CurrentLanguageCode() const override { return currentLanguageCode; }
  StringFormatter& GetStringFormatter() override { return stringFormatter; }
  void UpdateTranslations(const IAssetBundleReader& assetBundle) override;
  std::string Get(std::string_view sourceText, std::string_view context) override;
  void LoadBestFittingTranslations() override;
  void AddFormatter(std::shared_ptr<ILanguageFormatter> languageFormatter) override;

 private:
  void SetCurrentLanguage(LanguageCode language);

  TranslationLoader translationLoader;
  std::shared_ptr<ILanguageDetector> languageDetector;
  StringFormatter stringFormatter;
  LanguageFormatterPicker languageFormatterPicker;

  TranslationStore translationStore;
  LanguageCode currentLanguageCode = LanguageCode::N;
  std::optional<LanguageFormatters> currentLanguageFormatters;
};

}  // namespace tobrin::views
