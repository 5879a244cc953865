#pragma once

#include <vector>

#include "base/type.h"
#include "economy/inventory/inventory_item.h"
#include "liveops/data/feature_data.h"

namespace tobrin::events {

// What a feature with a map of its own is configured with: from which main level it is offered, whether it is on,
// the prize at the end of its map and the reminders before it ends.
struct FeatureMapConfig {
  static void Describe(TypeBuilder<FeatureMapConfig>& type);

  // As a human number of the farthest unlocked main level.
  int LevelRequired = 0;
  bool FeatureEnabled = false;
  std::vector<economy::ItemAmount> Rewards;
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

}  // namespace tobrin::events
