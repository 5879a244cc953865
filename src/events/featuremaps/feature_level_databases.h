#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "boot/managers/manager_repository.h"
#include "liveops/data/feature_manager_interface.h"
#include "progression/levels/level_database.h"
#include "progression/levels/level_proxy.h"

// The level databases of the live events that have maps of their own. Neither keeps results per level: a level counts
// as completed when its feature's progress has reached it.
namespace tobrin::events {

// The registered handler of that class, looked up anew each time through the feature manager of the repository; null
// without one.
template <class T>
std::shared_ptr<T> FindFeatureHandler() {
  auto* features = ManagerRepository::Find<liveops::IFeatureManager>();
  if (!features) return nullptr;
  for (const liveops::HandlerPtr& handler : features->GetAllFeatureHandlers()) {
    if (auto typed = std::dynamic_pointer_cast<T>(handler)) return typed;
  }
  return nullptr;
}

// What a feature map's database asks of its feature's handler.
class IFeatureMapProgress {
 public:
  virtual ~IFeatureMapProgress() = default;
  // The index of the farthest level won on the feature's map; -1 before the first win or without a running instance.
  virtual int FarthestCompletedLevel() = 0;
  virtual std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() = 0;
  virtual void Save() = 0;
};

// A result that is worked out and handed over: writing to it keeps nothing.
class LevelAccomplishment final : public progression::ILevelAccomplishment {
 public:
  int Stars() const override { return stars; }
  void SetStars(int value) override { stars = value; }
  int Points() const override { return points; }
  void SetPoints(int value) override { points = value; }

 private:
  int stars = 0;
  int points = 0;
};

// The same on every device and in every run: two interleaved multiply-xor sums over the UTF-16 code units of the text,
// each stopping at a unit 0.
int32_t FeatureTextHash(std::string_view text);

// Levels grouped in tiers of rising difficulty, each tier a group of level groups: entry [t, g, i] is dot i of group g
// of tier t.
class TieredLevelDatabase : public progression::LevelDatabase {
 public:
  static void Describe(TypeBuilder<TieredLevelDatabase>& type);

  // A tier past the last is the last.
  progression::LevelProxy GetDifficultyTierLevelProxy(int tierIndex) const;
  // The group counter wraps around the tier's groups. Throws InvalidCastError for a tier that holds no groups.
  int GetLevelGroupIndex(int difficultyTier, int levelGroup) const;
  progression::LevelProxy GetLevel(int difficultyTier, int levelGroup, int levelDotIndex) const;
  // The entries of group 0 of tier 0: the dots of every group.
  int GetTotalNumberOfLevels() const;
  using progression::LevelDatabase::GetLevel;
};

// The treasure hunt's levels, map "TreasureHunt" unless a theme names its own.
class TreasureHuntLevelDatabase final : public TieredLevelDatabase {
 public:
  static void Describe(TypeBuilder<TreasureHuntLevelDatabase>& type);
  static constexpr std::string_view kFeatureType = "treasure-hunt";

  // Always of tier 0, group 0: the handler addresses the tier and group of the hunt itself.
  progression::LevelProxy GetLevel(int index) const override;
  using TieredLevelDatabase::GetLevel;
  std::string GetAnalyticsDescriptor() const override { return "tressureHunt"; }
  progression::MapIdentifier GetMapAndLevelsIdentifier() const override;
  std::string GetPersistedKey(const progression::LevelProxy&) const override { return "DummyEntryTressureHunt"; }
  void Save() override;
  std::shared_ptr<progression::ILevelAccomplishment> GetLevelData(bool createIfNotExisting,
                                                                  const progression::LevelProxy& levelProxy) override;
  void RemoveLevelData(const progression::LevelProxy&) override {}
  double GetGateProgress(const progression::LevelProxy&) const override { return 0; }
  int GetHumanNumber(const progression::LevelProxy& levelProxy) const override;

  std::string mapIdentifier;  // a theme's own map; empty for the shipped hunt
};

// One treasure map: its levels, and the chest after them.
class TreasureHuntLevelGroup final : public progression::LevelGroupAsset {
 public:
  static void Describe(TypeBuilder<TreasureHuntLevelGroup>& type);

  class TreasureHuntLevelGroupMetaData final : public progression::LevelMetaData {
   public:
    static void Describe(TypeBuilder<TreasureHuntLevelGroupMetaData>& type);
  };

  std::string GetAnalyticsDescriptor() const override { return name; }
};

// The one-life challenge's levels: groups of equal length, of which a running challenge plays the one that its id
// picks. Entry 0 says how many levels a group holds.
class OneLifeChallengeLevelDatabase final : public progression::LevelDatabase {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelDatabase>& type);
  static constexpr std::string_view kFeatureType = "one-life-challenge";

  // The group of an instance id's hash: its magnitude, in 64 bits, modulo the groups.
  static int GroupOfHash(int32_t hash, int groupCount);
  // Of the running challenge's group; of group 0 without one.
  progression::LevelProxy GetLevel(int index) const override;
  std::string GetAnalyticsDescriptor() const override { return "oneLifeChallenge"; }
  progression::MapIdentifier GetMapAndLevelsIdentifier() const override {
    return progression::MapIdentifier::OneLifeChallenge;
  }
  std::string GetPersistedKey(const progression::LevelProxy&) const override { return "DummyEntryOneLifeChallenge"; }
  void Save() override;
  std::shared_ptr<progression::ILevelAccomplishment> GetLevelData(bool createIfNotExisting,
                                                                  const progression::LevelProxy& levelProxy) override;
  void RemoveLevelData(const progression::LevelProxy&) override {}
  double GetGateProgress(const progression::LevelProxy&) const override { return 0; }
  int GetHumanNumber(const progression::LevelProxy& levelProxy) const override;
};

}  // namespace tobrin::events
