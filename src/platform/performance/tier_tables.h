#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "platform/performance/tier.h"

namespace tobrin::platform {

struct PassmarkDatabaseConfiguration {
  static void Describe(TypeBuilder<PassmarkDatabaseConfiguration>& type);

  std::string File;  // a text resource that maps raw model names to scores
  int ThresholdLowToNormal = 5500;
  int ThresholdNormalToHigh = 9000;
};

struct TieredPerformanceConfig {
  static void Describe(TypeBuilder<TieredPerformanceConfig>& type);

  // This platform's tables, in order of priority.
  const std::vector<PassmarkDatabaseConfiguration>& GetAll() const { return Android; }

  std::vector<PassmarkDatabaseConfiguration> iOS;
  std::vector<PassmarkDatabaseConfiguration> Android;
};

// A JSON object among the resources; empty when it is missing.
Hashtable LoadTierTable(const std::string& resourcePath);

// The benchmark tables, and behind them the table of models with a fixed tier.
class TierTables {
 public:
  explicit TierTables(const TieredPerformanceConfig& config,
                      const std::function<Hashtable(const std::string&)>& loadTable = LoadTierTable);

  Tier SelectTier(std::string_view rawModel) const;

 private:
  struct PassmarksDatabase {
    PassmarkDatabaseConfiguration configuration;
    Hashtable scores;
  };

  std::optional<Tier> FromPassmark(std::string_view rawModel) const;
  std::optional<Tier> FromFallback(std::string_view rawModel) const;

  std::vector<PassmarksDatabase> passmarkDatabases;
  Hashtable fallbackDatabase;
};

}  // namespace tobrin::platform
