/*
 * Keeps the translations of one language and produces finished texts from them.
 * `LoadBestFittingTranslations` detects the language and adopts the first candidate that has a
 * table; `UpdateTranslations` then lays a downloaded bundle over that table, so it belongs after
 * the load. `Get` looks up a text and passes it through the formatters of the current language.
 */
#include "views/localization/localization_runtime.h"

#include <ranges>

#include "base/text.h"
#include "platform/logging/log.h"
#include "views/localization/localization_constants.h"
#include "views/localization/source_info.h"

namespace tobrin::views {

using LocalizationConstants::kLogCategory;

LocalizationRuntime::LocalizationRuntime(TranslationLoader translationLoader,
                                         std::shared_ptr<ILanguageDetector> languageDetector,
                                         StringFormatter stringFormatter,
                                         LanguageFormatterPicker languageFormatterPicker)
    : translationLoader(std::move(translationLoader)),
      languageDetector(std::move(languageDetector)),
      stringFormatter(stringFormatter),
      languageFormatterPicker(std::move(languageFormatterPicker)) {}

void LocalizationRuntime::UpdateTranslations(const IAssetBundleReader& assetBundle) {
  Log::Info(kLogCategory, "Received asset bundle");
  const auto update = TranslationLoader::TryLoadFromBundle(currentLanguageCode, assetBundle);
  // Without usable content for the current language, the loaded table stays as it was.
  if (!update) return;
  Log::Info(kLogCategory, "Loaded language from asset bundle: {}", NameOf(currentLanguageCode));
  for (const auto& [language, table] : *update) {
    // Entries are set one by one instead of replacing the store, so keys that the bundle lacks
    // keep their translation.
    for (const auto& [key, translation] : table) translationStore.SetTranslation(language, key, translation);
  }
}

std::string LocalizationRuntime::Get(std::string_view sourceText, std::string_view context) {
  const std::string key = SourceInfoKeyGenerator::GenerateKey(sourceText, context);
  const std::string_view translation = translationStore.GetTranslation(currentLanguageCode, key);
  // A blank translation counts as missing. The English text that replaces it still passes through
  // the current language's formatters below.
  std::string text(IsBlank(translation) ? sourceText : translation);
  // Picked on first use and then kept. An empty list is a valid result for a language without
  // formatters, which is why an optional marks "not picked yet".
  if (!currentLanguageFormatters) {
    currentLanguageFormatters = languageFormatterPicker.GetFormattersForLanguage(currentLanguageCode);
  }
  for (const auto& formatter : *currentLanguageFormatters) text = formatter->ApplyFormatting(text);
  return text;
}

void LocalizationRuntime::LoadBestFittingTranslations() {
  const LanguageCode desired = languageDetector->DetectLanguage();
  Log::Info(kLogCategory, "System LanguageCode {}", NameOf(desired));
  const std::vector<LanguageCode> priorities = LanguagePrioritiser::CreatePriorityList(desired);
  const auto names = priorities | std::views::transform([](LanguageCode code) { return NameOf(code); });
  Log::Info(kLogCategory, "Language priorities {}", Join(names, ","));

  for (const LanguageCode language : priorities) {
    std::optional<TranslationStore> store = translationLoader.TryLoadTranslations(language);
    if (!store) continue;
    translationStore = *std::move(store);
    // The first table found ends the search. If no candidate has one, the store and the current
    // language stay unchanged.
    return SetCurrentLanguage(language);
  }
}

void LocalizationRuntime::AddFormatter(std::shared_ptr<ILanguageFormatter> languageFormatter) {
  languageFormatterPicker.AddFormatter(std::move(languageFormatter));
  // Drops the picked list so that the next `Get` includes the new formatter.
  currentLanguageFormatters.reset();
}

// The language, its formatters and the culture for numbers and dates must change together, or
// texts would mix two languages.
void LocalizationRuntime::SetCurrentLanguage(LanguageCode language) {
  currentLanguageFormatters.reset();
  currentLanguageCode = language;
  stringFormatter.SetCulture(language);
  Log::Info(kLogCategory, "Loaded language {}", NameOf(language));
}

}  // namespace tobrin::views
