/*
 * Builds the list handler by handler: those without the main-map mark drop out first, then each
 * remaining one adds its activated instances as one block.
 */
#include "progression/hard/main_map_features.h"

#include "boot/managers/manager_repository.h"
#include "progression/hard/hard_levels.h"

namespace tobrin::progression {

liveops::InstanceList GetAllMainMapActiveFeaturesForLevel(liveops::IFeatureManager& featureManager,
                                                          const LevelProxy& levelProxy) {
  // Walking the handlers' own lists finds each instance's handler as the manager's order of handlers does.
  liveops::InstanceList features;
  for (const liveops::HandlerPtr& handler : featureManager.GetAllFeatureHandlers()) {
    if (!liveops::IsMainMapFeature(*handler)) continue;
    // The level decides for this handler alone, and its instances are taken or skipped together.
    // Without a registered IHardLevels they are skipped.
    if (dynamic_cast<const HardLevelsFeatureHandler*>(handler.get())) {
      const IHardLevels* hardLevels = ManagerRepository::Find<IHardLevels>();
      if (!hardLevels || !hardLevels->IsLevelHard(levelProxy)) continue;
    }
    for (const liveops::InstancePtr& instance : featureManager.GetActivatedFeatures(*handler)) {
      features.push_back(instance);
    }
  }
  return features;
}

}  // namespace tobrin::progression
