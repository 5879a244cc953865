/*
 * Declares the main map's database, which joins the authored level list to the main progression:
 * list questions are answered here, result questions are forwarded.
 */
#pragma once

#include "progression/levels/level_database.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::progression {

// The levels of the main map. The player's results on them are the main progression's.
class MainLevelDatabase final : public LevelDatabase {
 public:
  static void Describe(TypeBuilder<MainLevelDatabase>& type);
  static constexpr int NO_LEVEL = -1;

  MapIdentifier GetMapAndLevelsIdentifier() const override { return MapIdentifier::Main; }
  // As the root's descriptor, this comes first in the descriptors of each main map level.
  std::string GetAnalyticsDescriptor() const override { return "main"; }
  LevelProxy GetLevel(int levelIndex) const override;
  int GetLoopedAssetIndex(int levelIndex) const override;

  std::string GetPersistedKey(const LevelProxy& levelProxy) const override;
  std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting, const LevelProxy& levelProxy) override;
  void RemoveLevelData(const LevelProxy& levelProxy) override;
  void Save() override;
  double GetGateProgress(const LevelProxy& levelProxy) const override;

  int WeekOneMaxAvailableHumanLevel() const { return weekOneMaxAvailableHumanLevel; }
  int MaxSupportedHumanLevel() const { return maxSupportedHumanLevel; }

  // The lower and upper bounds between which the live number of available levels is held; see
  // SafeMaxAvailableHumanNumber.
  int weekOneMaxAvailableHumanLevel = 0;
  int maxSupportedHumanLevel = 0;
};

}  // namespace tobrin::progression
