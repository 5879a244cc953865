#pragma once

#include <string>

#include "progression/levels/level_proxy.h"

namespace tobrin::level {

// What a map view opens with after a level: the level whose start view it shows at once (Invalid for none), the
// level that it scrolls to, the type of the level played and whether the player got farther.
struct MapViewInitData {
  progression::LevelProxy levelToShowAtStartup = progression::LevelProxy::Invalid();
  progression::LevelProxy levelToFocus = progression::LevelProxy::Invalid();
  std::string lastLevelPlayedType;
  bool didProgress = false;
};

}  // namespace tobrin::level
