#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/localization/language_code.h"

namespace tobrin::views {

// Translations by language and key.
class TranslationStore {
 public:
  using LanguageTable = std::unordered_map<std::string, std::string>;

  void SetTranslation(LanguageCode languageCode, std::string key, std::string translation);
  bool HasTranslationEntry(LanguageCode languageCode, const std::string& key) const;
  // Empty when there is none.
  std::string_view GetTranslation(LanguageCode languageCode, const std::string& key) const;
  // A blank entry is no translation.
  bool IsTranslated(LanguageCode languageCode, const std::string& key) const;

  void RemoveTranslation(LanguageCode languageCode, const std::string& key);
  void RemoveAllTranslations(const std::string& key);

  std::vector<LanguageCode> GetAllLanguages() const;
  auto begin() const { return translationsByLanguage.begin(); }
  auto end() const { return translationsByLanguage.end(); }

 private:
  const std::string* Find(LanguageCode languageCode, const std::string& key) const;

  std::map<LanguageCode, LanguageTable> translationsByLanguage;
};

// Reads language files, given by their languages' names. Each throws FormatError for a file of another form.
namespace TranslationStoreDeserializer {

using Files = std::map<std::string, std::string>;

// A language file is a JSON array that has a text for each key of the key file, in its order.
TranslationStore DeserializeTranslationsWithKeyMap(const Files& languagesByCode, std::string_view keyMap);
// A language file is a JSON object, from key to text.
TranslationStore DeserializeTranslations(const Files& languagesByCode);
void DeserializeTranslationsToExistingStore(const Files& languagesByCode, TranslationStore& store);

}  // namespace TranslationStoreDeserializer
}  // namespace tobrin::views
