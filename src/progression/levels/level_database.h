#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/type.h"
#include "cloud/delivery/bundle_downloader.h"
#include "engine/assets/asset_bundle.h"
#include "engine/scene/asset.h"
#include "platform/database/goal_type.h"
#include "progression/levels/level_asset.h"
#include "progression/levels/level_metadata.h"
#include "progression/levels/map_identifier.h"

namespace tobrin::platform {
// Read from a database's authored list.
void Describe(TypeBuilder<LevelDifficulty>& type);
}  // namespace tobrin::platform

namespace tobrin::progression {

class LevelProxy;
class ILevelCollection;

// What a player has achieved on one level.
class ILevelAccomplishment {
 public:
  virtual ~ILevelAccomplishment() = default;
  virtual int Stars() const = 0;
  virtual void SetStars(int stars) = 0;
  virtual int Points() const = 0;
  virtual void SetPoints(int points) = 0;
};

// One entry of a database or group, as authored: enough to list it without loading its asset.
struct LevelStub {
  static void Describe(TypeBuilder<LevelStub>& type);

  // Loads the entry's asset unless it is loaded; its collection's bundle, or the shipped resources, hold it.
  void Load(const ILevelCollection* levelCollection);
  // Throws "No level was loaded!" when it is not loaded.
  std::shared_ptr<LevelCollectionEntry> GetLevelAsset() const;
  void Unload();
  bool IsLoaded() const;
  bool IsGroupAsset() const;
  // The loaded assets stay with whoever holds them, such as a level that is being played.
  static void UnloadAllLevels();

  // The decoded metadata, cached once it could be decoded; null when it cannot.
  std::shared_ptr<LevelMetaData> MetaData() const;

  std::string metaClassType;  // full name of the metadata's class; empty for none
  std::string metaDataAsJson;
  std::string assetResourcePath;  // ".../Resources/<resource path>.<extension>" for shipped assets
  int humanNumber = -1;
  int index = -1;
  std::vector<int> starThresholds{0, 0, 0};  // for one, two and three stars

 private:
  mutable std::shared_ptr<LevelMetaData> metaData;
};

// A list of levels: a map's database, or a group nested in one.
class ILevelCollection {
 public:
  virtual ~ILevelCollection() = default;

  virtual int NumberOfAvailableLevels() const = 0;
  virtual int GetHumanNumber(const LevelProxy& levelProxy) const = 0;
  virtual std::vector<LevelStub>& LevelStubs() = 0;
  const std::vector<LevelStub>& LevelStubs() const { return const_cast<ILevelCollection*>(this)->LevelStubs(); }
  // Null for shipped assets.
  virtual std::shared_ptr<AssetBundle> GetAssetBundle() const = 0;
  virtual bool ValidateLevelIndex(int index) const = 0;
  virtual std::string GetAnalyticsDescriptor() const = 0;
  virtual int GetLoopedAssetIndex(int levelIndex) const { return levelIndex; }

  // The entry's metadata, decoded on first use.
  std::shared_ptr<LevelMetaData> GetLevelMetaData(int index) const;
};

// Whether a live feature makes a level hard.
class ILevelDifficultyModifier {
 public:
  virtual ~ILevelDifficultyModifier() = default;
  virtual bool IsLevelHard(const LevelProxy& levelProxy) const = 0;
};

class ILevelDifficultyModifiersRegistry : public ILevelDifficultyModifier {
 public:
  virtual void Register(std::shared_ptr<ILevelDifficultyModifier> modifier) = 0;
};

class LevelDifficultyModifiersRegistry final : public ILevelDifficultyModifiersRegistry {
 public:
  void Register(std::shared_ptr<ILevelDifficultyModifier> modifier) override;
  bool IsLevelHard(const LevelProxy& levelProxy) const override;

 private:
  std::vector<std::shared_ptr<ILevelDifficultyModifier>> modifiers;
};

// The root collection of a map, which also knows where the player's results on it are kept.
class ILevelDatabase : public ILevelCollection {
 public:
  virtual std::string GetPersistedKey(const LevelProxy& levelProxy) const = 0;
  virtual void Save() = 0;
  // Null when missing and not asked to create it.
  virtual std::shared_ptr<ILevelAccomplishment> GetLevelData(bool createIfNotExisting,
                                                             const LevelProxy& levelProxy) = 0;
  virtual void RemoveLevelData(const LevelProxy& levelProxy) = 0;
  virtual LevelProxy GetLevel(int levelIndex) const = 0;
  virtual int GetGateIndex(int entryIndex) const = 0;
};

// A group of levels inside another collection, such as a gate with its quests.
class LevelGroupAsset : public LevelCollectionEntry, public ILevelCollection {
 public:
  static void Describe(TypeBuilder<LevelGroupAsset>& type);

  int NumberOfAvailableLevels() const override { return static_cast<int>(levelStubs.size()); }
  int GetHumanNumber(const LevelProxy& levelProxy) const override;
  std::vector<LevelStub>& LevelStubs() override { return levelStubs; }
  std::shared_ptr<AssetBundle> GetAssetBundle() const override { return assetBundle; }
  void SetAssetBundle(std::shared_ptr<AssetBundle> bundle) { assetBundle = std::move(bundle); }
  bool ValidateLevelIndex(int index) const override { return index >= 0 && index < NumberOfAvailableLevels(); }
  std::string GetPersistedKey(const LevelProxy&) const { return "DummyEntryGate"; }
  std::string GetAnalyticsDescriptor() const override { return "LevelGroupAsset"; }

  std::vector<LevelStub> levelStubs;

 private:
  std::shared_ptr<AssetBundle> assetBundle;
};

class LevelSequenceAsset : public LevelGroupAsset {
 public:
  static void Describe(TypeBuilder<LevelSequenceAsset>& type);
  std::string GetAnalyticsDescriptor() const override { return "LevelSequenceAsset"; }
};

// The levels of one map, as shipped or downloaded. Each map's kind says where the player's results are kept.
class LevelDatabase : public Asset, public ILevelDatabase {
 public:
  static void Describe(TypeBuilder<LevelDatabase>& type);
  static constexpr std::string_view LEVELDATABASE_POST_ASSETNAME = "leveldatabase";
  // "Mainleveldatabase": the asset name of a map's database.
  static std::string GetAssetName(const MapIdentifier& mapIdentifier);

  virtual MapIdentifier GetMapAndLevelsIdentifier() const = 0;
  virtual double GetGateProgress(const LevelProxy& levelProxy) const = 0;

  int NumberOfAvailableLevels() const override { return static_cast<int>(levelStubs.size()); }
  bool ValidateLevelIndex(int index) const override { return index >= 0 && index < NumberOfAvailableLevels(); }
  int GetHumanNumber(const LevelProxy& levelProxy) const override;
  std::vector<LevelStub>& LevelStubs() override { return levelStubs; }
  std::shared_ptr<AssetBundle> GetAssetBundle() const override { return assetBundle; }
  void SetAssetBundle(std::shared_ptr<AssetBundle> bundle) { assetBundle = std::move(bundle); }
  int GetGateIndex(int entryIndex) const override;

  // Where a downloaded database came from; none for one that ships.
  const std::optional<cloud::AssetBundleInfo>& GetAssetBundleInfo() const { return assetBundleInfo; }
  void SetAssetBundleInfo(std::optional<cloud::AssetBundleInfo> info) { assetBundleInfo = std::move(info); }
  // The bundle's file name; for a shipped database the name that the app's own version would have.
  std::string AssetBundleFilename() const;
  // The bundle's address, or empty for a shipped database.
  std::string AssetBundleURL() const { return assetBundleInfo ? assetBundleInfo->Url : std::string(); }
  // The bundle's file name as the level events report it: empty for a shipped database.
  std::string AssetBundleFilenameForAnalytics() const {
    return assetBundleInfo ? assetBundleInfo->Filename : std::string();
  }
  // Which build of the levels this is: the app's bundle version for a shipped database; for a downloaded one the
  // number that its bundle's file name carries after the fourth dash, or -1 when the name carries none.
  int DatabaseRevision() const;

  double GetLevelProgress(const LevelProxy& levelProxy) const;
  const LevelStub* GetGateStubFromIndex(int gateIndex) const;
  // Between the position among the entries that are not of `metaDataType` (a gate when null) and the position among
  // all of them. Both answers are cached by index alone.
  int NonGateIndexToDotIndex(const LevelProxy& levelProxy, const Type* metaDataType = nullptr) const;
  // The same for an entry of this database's own list, without building a proxy for it.
  int NonGateIndexToDotIndex(int index, const Type* metaDataType = nullptr) const;
  int DotIndexToNonGateIndex(const LevelProxy& levelProxy, const Type* metaDataType = nullptr) const;
  LevelDifficulty GetLevelDifficulty(int levelId) const;
  int GetRewardAssetIndex(const LevelProxy& levelProxy) const;
  void Initialize(std::shared_ptr<const ILevelDifficultyModifier> modifier) {
    difficultyModifier = std::move(modifier);
  }

  bool validateHardLevelData = false;
  int startIndexForHardLevelDataValidation = 0;
  std::vector<LevelStub> levelStubs;
  std::vector<LevelDifficulty> levelDifficultyList;
  std::string contentHash;
  int loopingStartIndex = 0;
  int loopingEndIndex = 0;
  int gatesQuant = 0;
  int numberOfEntriesValue = 0;

 private:
  std::shared_ptr<const ILevelDifficultyModifier> difficultyModifier;
  std::shared_ptr<AssetBundle> assetBundle;
  std::optional<cloud::AssetBundleInfo> assetBundleInfo;
  int CountDotIndex(int index, const std::vector<LevelStub>& stubs, const Type* metaDataType) const;

  mutable std::map<int, int> nonGateIndexToDotIndexCache;
  mutable std::map<int, int> dotIndexToNonGateIndexCache;
};

}  // namespace tobrin::progression
