#pragma once

#include <string>

#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::progression {

// Whatever can stand in a collection of levels: a level, or a group of them.
class LevelCollectionEntry : public Asset {
 public:
  static void Describe(TypeBuilder<LevelCollectionEntry>& type);

  std::string contentHash;
};

// An entry that can be played.
class LevelAssetBase : public LevelCollectionEntry {
 public:
  static void Describe(TypeBuilder<LevelAssetBase>& type);
};

// An entry that is reached rather than played, such as the chest at the end of a treasure map.
class RewardLevelAsset : public LevelCollectionEntry {
 public:
  static void Describe(TypeBuilder<RewardLevelAsset>& type);
};

}  // namespace tobrin::progression
