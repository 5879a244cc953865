/*
 * Sets up hard-levels tests: Range builds a scheduled feature record, and HardLevelsWorld joins
 * the map, the feature manager, the handler, the activation and HardLevels. Applying a range is
 * not enough here; the tests call RefreshFeatures on the activation themselves.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "liveops/feature_world.h"
#include "progression/hard/hard_levels.h"
#include "progression_fixture.h"

namespace tobrin::progression {

// A scheduled hard-levels range, in human numbers.
inline liveops::FeaturePtr Range(std::string id, int from, int to, int64_t end = 0, int maxDuration = 0,
                                 std::string context = "main", bool infoViews = true) {
  auto record =
      liveops::Record(std::move(id), "hard-levels", liveops::FeatureWorld::kNow - 3600, end, maxDuration, 0, 3);
  Hashtable range;
  range.Set("FromHumanNumber", from);
  range.Set("ToHumanNumber", to);
  Hashtable meta;
  meta.Set("LevelDatabaseContext", context);
  meta.Set("LevelRange", range);
  meta.Set("ShowInfoViews", infoViews);
  record->MetaData = meta;
  return record;
}

// A main map of 70 levels, its progression and a feature manager with the given handlers, then the hard-levels one.
class HardLevelsWorld : public MainMapTest {
 protected:
  explicit HardLevelsWorld(std::vector<liveops::HandlerPtr> handlers = {}) : world(std::move(handlers)) {
    Make(std::string(70, 'L'));
    handler = std::make_shared<HardLevelsFeatureHandler>(collection);
    world.manager->RegisterFeatureHandler(handler);
    activation = std::make_shared<HardLevelsActivation>(*world.manager, handler, *world.game.store, *manager);
    hardLevels = std::make_shared<HardLevels>(activation);
  }

  // Declared first, so that it outlives the activation, which was built from its manager and
  // store.
  liveops::FeatureWorld world;
  std::shared_ptr<HardLevelsFeatureHandler> handler;
  std::shared_ptr<HardLevelsActivation> activation;
  std::shared_ptr<HardLevels> hardLevels;
};

}  // namespace tobrin::progression
