#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"

namespace tobrin::views {

// A translation is found by a digest of its context and its source text, as 32 upper-case hexadecimal digits.
namespace SourceInfoKeyGenerator {

std::string GetTextHash(std::string_view text);
std::string GenerateKey(std::string_view text, std::string_view context);

}  // namespace SourceInfoKeyGenerator

// A source text that the bake has collected.
struct SourceInfo {
  std::string Text;
  std::string Context = {};
  std::string SortingValue = {};
  std::vector<std::string> Sources = {};  // the files in which it stands
  std::map<std::string, std::string> Tags = {};
};

// By key, in the order of adding.
class SourceInfoStore {
 public:
  static std::string GenerateKey(const SourceInfo& info);

  // A text that is there already takes over the new one's sources and tags. Returns its key.
  std::string AddSourceInfo(SourceInfo info);
  bool HasSourceInfo(const std::string& key) const { return sourceInfosByKey.Contains(key); }
  // Throws KeyError when there is none.
  const SourceInfo& GetSourceInfo(const std::string& key) const { return sourceInfosByKey.At(key); }
  void RemoveEntry(const std::string& key) { sourceInfosByKey.Remove(key); }

  std::vector<std::string> GetAllKeys() const;
  auto begin() const { return sourceInfosByKey.begin(); }
  auto end() const { return sourceInfosByKey.end(); }

 private:
  OrderedMap<std::string, SourceInfo> sourceInfosByKey;
};

// A note for translators.
struct ManualInfo {
  std::string Description;
};

class ManualInfoStore {
 public:
  void SetManualInfo(const std::string& key, ManualInfo info) { manualInfosByKey[key] = std::move(info); }
  bool HasManualInfo(const std::string& key) const { return manualInfosByKey.contains(key); }
  std::optional<ManualInfo> GetManualInfo(const std::string& key) const;
  void RemoveManualInfo(const std::string& key) { manualInfosByKey.erase(key); }

  auto begin() const { return manualInfosByKey.begin(); }
  auto end() const { return manualInfosByKey.end(); }

 private:
  std::map<std::string, ManualInfo> manualInfosByKey;
};

}  // namespace tobrin::views
