#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/database/goal_type.h"
#include "progression/levels/level_database.h"
#include "progression/levels/map_identifier.h"

namespace tobrin::progression {

// The address of one level: a map, whose database is the root, and the positions that lead from it through nested
// groups to the entry. It holds no level data; every answer is looked up in the map's current database, and a level
// that is not there answers as invalid rather than throwing.
//
// Two proxies are equal when their maps and their last positions are, whatever the positions above; so a proxy is
// never used as a hash key.
class LevelProxy {
 public:
  static constexpr int INVALID_INDEX = -1;
  // Of no map, at position -1.
  static const LevelProxy& Invalid();

  LevelProxy(MapIdentifier mapIdentifier, std::vector<int> indexPath);
  LevelProxy(const ILevelDatabase& rootDatabase, std::vector<int> indexPath);

  const MapIdentifier& GetMapIdentifier() const { return mapIdentifier; }
  const std::vector<int>& IndexPath() const { return indexPath; }

  // The last position; -1 for an empty path.
  int Index() const;
  bool IsValid() const;
  // The collection that holds the entry; null when the path leads nowhere.
  std::shared_ptr<ILevelCollection> LevelCollection() const;
  std::shared_ptr<LevelDatabase> RootDatabase() const;
  // These need the entry, and throw when it is out of range.
  LevelStub& GetLevelStub() const;
  std::shared_ptr<LevelMetaData> LevelMetaData() const;

  int HumanNumber() const;
  std::string DisplayName() const { return std::to_string(HumanNumber()); }
  std::string LevelAssetName() const;
  // Throws when the proxy is not valid.
  std::shared_ptr<LevelCollectionEntry> LevelAsset() const;
  LevelDifficulty GetLevelDifficulty() const;
  std::array<int, 3> StarThresholds() const;
  int NumberOfStarsFromPoints(int points) const;

  std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting) const;
  int Points() const;
  int Stars() const;
  // Not saved.
  void SetPoints(int points) const;
  void SetStars(int stars) const;
  bool IsCompleted() const { return Points() > 0; }
  bool IsUnlocked() const;
  // Raises the stored points and stars, or overwrites them, and saves the map's progress.
  void SaveSessionAccomplishment(int newPoints, bool forceOverWriteResult) const;
  void CheatComplete() const;
  void CheatUnComplete() const;

  // Neighbours, children and parent; none of them is checked.
  LevelProxy PreviousLevel() const { return Moved(-1); }
  LevelProxy NextLevel() const { return Moved(1); }
  LevelProxy CreateChildProxy(int childIndex) const;
  LevelProxy CreateParentProxy() const;

  // The descriptors of the root and of each group on the way, root first; empty when the path leads nowhere.
  std::vector<std::string> AnalyticsDescriptors() const;
  // Those of the groups alone, joined by "/".
  std::string LevelCollectionPath() const;

  bool operator==(const LevelProxy& other) const;

 private:
  LevelProxy Moved(int step) const;
  // The collections from the root to the one that holds the entry; empty when the walk fails.
  std::vector<std::shared_ptr<ILevelCollection>> Walk() const;

  MapIdentifier mapIdentifier;
  std::vector<int> indexPath;
};

// A playable level, as opposed to a gate or a group.
bool IsLevel(const LevelProxy& levelProxy);
bool IsGate(const LevelProxy& levelProxy);
// A level of the main map that is no gate's quest.
bool IsNormalLevel(const LevelProxy& levelProxy);
std::vector<std::string> GetMainLevelDatabaseContexts(const LevelProxy& levelProxy);
std::vector<std::string> GetDatabaseContexts(const LevelProxy& levelProxy);

}  // namespace tobrin::progression
