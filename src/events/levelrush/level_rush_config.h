#pragma once

#include <vector>

#include "base/type.h"
#include "economy/inventory/inventory_item.h"
#include "liveops/data/feature_data.h"

namespace tobrin::events {

// "LevelRushConfig": when a rush may start, how long a local one lasts, and its presents. The presents are shared by
// scheduled and local rushes.
struct LevelRushConfig {
  // One present: on the level this many after the rush's start level, with these items. Unlimited lives are seconds.
  struct Reward {
    static void Describe(TypeBuilder<Reward>& type);
    int LevelIndex = 0;
    std::vector<economy::ItemAmount> Items;
  };

  static void Describe(TypeBuilder<LevelRushConfig>& type);

  bool FeatureEnabled = false;
  // As a human number of the farthest unlocked main level; only scheduled rushes ask it.
  int LevelRequired = 0;
  int MaxPlayTimeDurationLocal = 0;  // seconds of a local rush
  bool UseTriggerLevels = false;
  std::vector<int> TriggerLevels;  // human numbers whose unlocking starts a local rush
  std::vector<Reward> LevelRushRewards;
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

}  // namespace tobrin::events
