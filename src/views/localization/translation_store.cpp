/*
 * Keeps translations in one table per language and fills these tables from JSON. Lookups go
 * through Find, which tells a missing entry from an empty one; the public methods build on that
 * difference. The deserializers parse each file, check its form and pass every pair to
 * SetTranslation, where a later text for the same key replaces the earlier one.
 */
#include "views/localization/translation_store.h"

#include <ranges>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"
#include "views/localization/language_detection.h"

namespace tobrin::views {
namespace {

// A null counts as an empty text: its key then has an entry but is not translated. Numbers, lists
// and objects are refused.
std::string TextOf(const JsonValue& entry) {
  if (!entry.IsString() && !entry.IsNull()) throw FormatError("A translation file holds something that is no text.");
  return entry.TryString().value_or("");
}

ArrayList ParseList(std::string_view file) {
  const std::optional<ArrayList> list = ParseJson(file).TryList();
  if (!list) throw FormatError("A translation file is no JSON array.");
  return *list;
}

}  // namespace

void TranslationStore::SetTranslation(LanguageCode languageCode, std::string key, std::string translation) {
  translationsByLanguage[languageCode].insert_or_assign(std::move(key), std::move(translation));
}

bool TranslationStore::HasTranslationEntry(LanguageCode languageCode, const std::string& key) const {
  return Find(languageCode, key) != nullptr;
}

std::string_view TranslationStore::GetTranslation(LanguageCode languageCode, const std::string& key) const {
  const std::string* translation = Find(languageCode, key);
  // The view points into the store and holds only until this entry is replaced or removed.
  return translation ? *translation : std::string_view();
}

bool TranslationStore::IsTranslated(LanguageCode languageCode, const std::string& key) const {
  return !IsBlank(GetTranslation(languageCode, key));
}

void TranslationStore::RemoveTranslation(LanguageCode languageCode, const std::string& key) {
  // Without this check, operator[] would add an empty table for an unknown language, and
  // GetAllLanguages would then list it.
  if (HasTranslationEntry(languageCode, key)) translationsByLanguage[languageCode].erase(key);
}

void TranslationStore::RemoveAllTranslations(const std::string& key) {
  // Tables that become empty stay, so their languages are still listed.
  for (auto& [language, table] : translationsByLanguage) table.erase(key);
}

std::vector<LanguageCode> TranslationStore::GetAllLanguages() const {
  const auto languages = std::views::keys(translationsByLanguage);
  return {languages.begin(), languages.end()};
}

const std::string* TranslationStore::Find(LanguageCode languageCode, const std::string& key) const {
  const auto table = translationsByLanguage.find(languageCode);
  if (table == translationsByLanguage.end()) return nullptr;
  const auto entry = table->second.find(key);
  return entry == table->second.end() ? nullptr : &entry->second;
}

namespace TranslationStoreDeserializer {

TranslationStore DeserializeTranslationsWithKeyMap(const Files& languagesByCode, std::string_view keyMap) {
  TranslationStore store;
  const ArrayList keys = ParseList(keyMap);
  for (const auto& [code, file] : languagesByCode) {
    const LanguageCode language = LanguageCodeParser::ParseLanguageCodeString(code);
    const ArrayList texts = ParseList(file);
    // Checked before the file's first text is stored, as the loop below reads a text for each key.
    // With 3 keys, 2 texts throw, while a fourth text is ignored.
    if (texts.size() < keys.size()) throw FormatError("The language file " + code + " is shorter than its key file.");
    for (size_t i = 0; i < keys.size(); ++i) store.SetTranslation(language, TextOf(keys[i]), TextOf(texts[i]));
  }
  return store;
}

TranslationStore DeserializeTranslations(const Files& languagesByCode) {
  TranslationStore store;
  // Filling a fresh store means that a file that throws leaves the caller with nothing half read.
  DeserializeTranslationsToExistingStore(languagesByCode, store);
  return store;
}

void DeserializeTranslationsToExistingStore(const Files& languagesByCode, TranslationStore& store) {
  for (const auto& [code, file] : languagesByCode) {
    const LanguageCode language = LanguageCodeParser::ParseLanguageCodeString(code);
    const std::optional<Hashtable> texts = ParseJson(file).TryMap();
    if (!texts) throw FormatError("The language file " + code + " is no JSON object.");
    // Entries are added to what the store holds already. If a text is refused, those set before it
    // remain.
    for (const auto& [key, text] : *texts) store.SetTranslation(language, key, TextOf(text));
  }
}

}  // namespace TranslationStoreDeserializer
}  // namespace tobrin::views
