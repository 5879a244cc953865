#pragma once

#include <vector>

#include "map/doodads/map_power_up_doodad.h"

namespace tobrin::map {

// The levels, as the player counts them, at which the game features with a map doodad open.
class GameFeaturesManager {
 public:
  // Beyond every level: the feature is not in this build.
  static constexpr int kNeverUnlocks = 1 << 24;

  static int GetUnlockLevelForGameFeature(FeatureType feature);
  // Daily quests, tournament, VIP.
  static std::vector<int> GetUnlockLevelsForFeatures();
};

}  // namespace tobrin::map
