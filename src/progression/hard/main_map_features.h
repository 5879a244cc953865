#pragma once

#include "liveops/data/feature_manager_interface.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::progression {

// The activated instances that a play of the main map counts for, in the manager's order: those of every handler
// marked as a main-map feature, and a hard-levels instance only when the level is hard just now.
liveops::InstanceList GetAllMainMapActiveFeaturesForLevel(liveops::IFeatureManager& featureManager,
                                                          const LevelProxy& levelProxy);

}  // namespace tobrin::progression
