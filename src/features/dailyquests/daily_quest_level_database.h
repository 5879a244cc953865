#pragma once

#include "progression/levels/level_database.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::features {

// The quests of the daily chain, quest i at index i. It keeps no results of its own: a quest reads as won, with one
// star and one point, exactly when the chain has moved past it.
class DailyQuestLevelDatabase final : public progression::LevelDatabase {
 public:
  static void Describe(TypeBuilder<DailyQuestLevelDatabase>& type);
  static constexpr std::string_view kPersistedKey = "DummyEntryDailyQuest";

  progression::LevelProxy GetLevel(int levelIndex) const override;
  std::string GetAnalyticsDescriptor() const override { return "daily"; }
  progression::MapIdentifier GetMapAndLevelsIdentifier() const override { return progression::MapIdentifier::Daily; }
  std::string GetPersistedKey(const progression::LevelProxy& levelProxy) const override;
  void Save() override;
  std::shared_ptr<progression::ILevelAccomplishment> GetLevelData(bool createIfNotExisting,
                                                                  const progression::LevelProxy& levelProxy) override;
  void RemoveLevelData(const progression::LevelProxy& levelProxy) override;
  double GetGateProgress(const progression::LevelProxy& levelProxy) const override;
};

}  // namespace tobrin::features
