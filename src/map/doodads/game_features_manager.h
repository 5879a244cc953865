#pragma once

#include <vector>

#include "map/doodads/map_power_up_doodad.h"

namespace tobrin::map {

// The levels, as the player counts them, at which the game features with a map doodad open. 0 for a feature that
// this build does not have.
class GameFeaturesManager {
 public:
  static int GetUnlockLevelForGameFeature(FeatureType feature);
  // Daily quests, tournament, VIP.
  static std::vector<int> GetUnlockLevelsForFeatures();
};

}  // namespace tobrin::map
