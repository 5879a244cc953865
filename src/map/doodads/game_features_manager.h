#pragma once

#include <functional>
#include <vector>

#include "map/doodads/map_power_up_doodad.h"

namespace tobrin::map {

// The levels, as the player counts them, at which the game features with a map doodad open.
class GameFeaturesManager {
 public:
  // Beyond every level: the feature is not in this build.
  static constexpr int kNeverUnlocks = 1 << 24;

  // Each feature with a doodad tells at boot how to read the level at which it opens; a feature that has told none is
  // not in this build.
  using UnlockLevel = std::function<int()>;
  static void SetUnlockLevel(FeatureType feature, UnlockLevel unlockLevel);

  static int GetUnlockLevelForGameFeature(FeatureType feature);
  // Daily quests, tournament, VIP.
  static std::vector<int> GetUnlockLevelsForFeatures();
};

}  // namespace tobrin::map
