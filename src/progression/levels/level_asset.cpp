/*
 * Describes the entries of level collections to the type system. The content hash is described
 * once, on the entry type that levels and reward entries both name as their base.
 */
#include "progression/levels/level_asset.h"

#include "base/type_builder.h"

namespace tobrin::progression {

void LevelCollectionEntry::Describe(TypeBuilder<LevelCollectionEntry>& type) {
  type.Base<Asset>().Field("contentHash", &LevelCollectionEntry::contentHash);
}

void LevelAssetBase::Describe(TypeBuilder<LevelAssetBase>& type) { type.Base<LevelCollectionEntry>(); }

void RewardLevelAsset::Describe(TypeBuilder<RewardLevelAsset>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.RewardLevelAsset").Base<LevelCollectionEntry>();
}

}  // namespace tobrin::progression
