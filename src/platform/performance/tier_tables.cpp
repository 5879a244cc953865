/*
 * Turns a raw model name into a tier. Benchmark tables are searched in the configured order, then
 * a table of fixed tiers, and a model that neither settles gets the default Tier, which is Low.
 * The tables are loaded in the constructor, so a lookup loads nothing.
 */
#include "platform/performance/tier_tables.h"

#include <algorithm>

#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::platform {
namespace {

// A threshold below 1 is switched off.
TierType TierOfScore(int score, int low, int high) {
  // High is tested first, so it wins if the limits overlap. With limits of 5500 and 9000, a score
  // of 9000 is High, 5500 is Low and 5501 is Normal.
  if (high >= 1 && score >= high) return TierType::High;
  if (low >= 1 && score <= low) return TierType::Low;
  // A score of 0 or less reaches this line only when the low limit is off, and then settles
  // nothing.
  return score > 0 ? TierType::Normal : TierType::None;
}

}  // namespace

void PassmarkDatabaseConfiguration::Describe(TypeBuilder<PassmarkDatabaseConfiguration>& type) {
  type.Json("file", &PassmarkDatabaseConfiguration::File)
      .Json("thresholdLowToNormal", &PassmarkDatabaseConfiguration::ThresholdLowToNormal)
      .Json("thresholdNormalToHigh", &PassmarkDatabaseConfiguration::ThresholdNormalToHigh);
}

void TieredPerformanceConfig::Describe(TypeBuilder<TieredPerformanceConfig>& type) {
  type.Mark(ConfigProvider{"tieredPerformanceConfig"})
      .Json("passmarkDatabaseConfigurationIOS", &TieredPerformanceConfig::iOS)
      .Json("passmarkDatabaseConfigurationAndroid", &TieredPerformanceConfig::Android);
}

Hashtable LoadTierTable(const std::string& resourcePath) {
  const auto asset = Resources::Load<TextAsset>(resourcePath);
  return ParseJson(asset ? asset->text : "").TryMap().value_or(Hashtable());
}

TierTables::TierTables(const TieredPerformanceConfig& config,
                       const std::function<Hashtable(const std::string&)>& loadTable)
    : fallbackDatabase(loadTable("RawModelToTier")) {
  for (const auto& entry : config.GetAll()) passmarkDatabases.push_back({entry, loadTable(entry.File)});
}

Tier TierTables::SelectTier(std::string_view rawModel) const {
  if (const std::optional<Tier> tier = FromPassmark(rawModel)) return *tier;
  return FromFallback(rawModel).value_or(Tier());
}

std::optional<Tier> TierTables::FromPassmark(std::string_view rawModel) const {
  for (const auto& [configuration, scores] : passmarkDatabases) {
    const std::optional<double> listed = scores[rawModel].TryDouble();
    if (!listed) continue;
    // Clamped first because converting a double outside int's range is undefined. The fraction is
    // dropped: 5500.9 becomes 5500.
    const int score = static_cast<int>(std::clamp<double>(*listed, INT32_MIN, INT32_MAX));
    const auto& [file, low, high] = configuration;
    const TierType type = TierOfScore(score, low, high);
    // The first table with a number for the model decides: an unusable score ends the search, and
    // later benchmark tables are not tried.
    if (type == TierType::None) break;
    return Tier{type, DeviceToTierMappingInfo::PassmarkMapping, score, file, low, high};
  }
  return std::nullopt;
}

std::optional<Tier> TierTables::FromFallback(std::string_view rawModel) const {
  const std::string listed = ToLower(fallbackDatabase[rawModel].TryString().value_or(""));
  // Case does not matter, but any other word counts as unlisted.
  if (listed != "low" && listed != "high") return std::nullopt;
  const TierType type = listed == "low" ? TierType::Low : TierType::High;
  return Tier{type, DeviceToTierMappingInfo::FallbackMapping, 0, "Fallback"};
}

}  // namespace tobrin::platform
