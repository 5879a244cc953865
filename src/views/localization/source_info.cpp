/*
 * Derives the key of a text from its context and wording, and keeps collected texts and
 * translators' notes by key.
 */
#include "views/localization/source_info.h"

#include "base/hash.h"
#include "base/text.h"

namespace tobrin::views {

std::string SourceInfoKeyGenerator::GetTextHash(std::string_view text) { return ToUpper(ToHex(Md5(text))); }

std::string SourceInfoKeyGenerator::GenerateKey(std::string_view text, std::string_view context) {
  // The context stands first with nothing in between: context "Menu" and text "Play" are hashed as
  // "MenuPlay". Another order would change the keys, and translations stored under the old ones
  // would no longer be found.
  return GetTextHash(std::string(context).append(text));
}

std::string SourceInfoStore::GenerateKey(const SourceInfo& info) {
  return SourceInfoKeyGenerator::GenerateKey(info.Text, info.Context);
}

std::string SourceInfoStore::AddSourceInfo(SourceInfo info) {
  const std::string key = GenerateKey(info);
  // The known entry keeps its place and its SortingValue. Sources are appended even when listed
  // already, and a tag of the same name takes the new value.
  if (SourceInfo* known = sourceInfosByKey.Find(key)) {
    known->Sources.insert(known->Sources.end(), info.Sources.begin(), info.Sources.end());
    for (const auto& [name, value] : info.Tags) known->Tags[name] = value;
  } else {
    sourceInfosByKey.Set(key, std::move(info));
  }
  return key;
}

std::vector<std::string> SourceInfoStore::GetAllKeys() const {
  const auto keys = sourceInfosByKey.Keys();
  return {keys.begin(), keys.end()};
}

std::optional<ManualInfo> ManualInfoStore::GetManualInfo(const std::string& key) const {
  return HasManualInfo(key) ? std::optional(manualInfosByKey.at(key)) : std::nullopt;
}

}  // namespace tobrin::views
