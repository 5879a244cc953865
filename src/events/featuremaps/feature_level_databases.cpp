/*
 * Answers the level queries of the event maps from the progress of the feature's handler instead
 * of stored results. A level is addressed by a path of indices: tier, group and dot for the
 * treasure hunt, group and level for the one-life challenge. The challenge's group comes from a
 * hash of the running instance's id. Completion is worked out on each request by comparing a
 * level's index with the farthest one won.
 */
#include "events/featuremaps/feature_level_databases.h"

#include <cstdlib>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "liveops/data/feature_manager_interface.h"
#include "platform/facade/puzzle_game.h"

namespace tobrin::events {
namespace {

using progression::LevelProxy;

liveops::IFeatureManager* Features() { return ManagerRepository::Find<liveops::IFeatureManager>(); }

// The registered handler of that feature type, looked up anew each time; null without one.
liveops::HandlerPtr HandlerOf(std::string_view featureType) {
  const auto* features = Features();
  if (!features) return nullptr;
  for (const liveops::HandlerPtr& handler : features->GetAllFeatureHandlers()) {
    // Empty entries are skipped, and the first handler of the type wins.
    if (handler && handler->FeatureType() == featureType) return handler;
  }
  return nullptr;
}

// Null in two cases: no handler is registered, or the one found does not implement
// IFeatureMapProgress. Callers have to handle both.
std::shared_ptr<IFeatureMapProgress> ProgressOf(std::string_view featureType) {
  return std::dynamic_pointer_cast<IFeatureMapProgress>(HandlerOf(featureType));
}

// Completed once the feature's progress has reached the level.
std::shared_ptr<progression::ILevelAccomplishment> AccomplishmentFrom(std::string_view featureType,
                                                                      const LevelProxy& levelProxy) {
  const auto progress = ProgressOf(featureType);
  auto accomplishment = progress ? progress->NewLevelAccomplishment() : std::make_shared<events::LevelAccomplishment>();
  // With level 4 as the farthest, indices 0 to 4 get 1 point and index 5 gets 0. Without progress
  // the -1 leaves level 0 open as well.
  const int farthest = progress ? progress->FarthestCompletedLevel() : -1;
  accomplishment->SetPoints(farthest >= levelProxy.Index() ? 1 : 0);
  // Set explicitly because the handler may supply an accomplishment class of its own.
  accomplishment->SetStars(0);
  return accomplishment;
}

int HumanNumberInCollection(const LevelProxy& levelProxy) {
  const auto collection = levelProxy.LevelCollection();
  const int index = levelProxy.Index();
  // The negative check has to come before the cast to size_t below, which would turn -1 into a
  // huge index.
  if (!collection || index < 0 || index >= static_cast<int>(collection->LevelStubs().size())) {
    throw IndexError("The level " + std::to_string(index) + " lies beyond its collection's stubs.");
  }
  return collection->LevelStubs()[static_cast<size_t>(index)].humanNumber;
}

}  // namespace

// The result picks the group a running challenge plays, so a change to the arithmetic would move
// players to other levels in the middle of an event.
int32_t FeatureTextHash(std::string_view text) {
  const std::u16string units = ToUtf16(text);
  // Sum a takes the units at even positions, b those at odd ones. For "AB", a becomes 177573 ^ 65
  // = 177636 and b becomes 177573 ^ 66 = 177639.
  uint32_t a = 5381, b = 5381;
  for (size_t i = 0; i < units.size(); i += 2) {
    if (units[i] == 0) break;
    a = (a * 33) ^ units[i];
    // With an odd number of units, b keeps the value of the step before.
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    b = (b * 33) ^ units[i + 1];
  }
  // Unsigned arithmetic wraps modulo 2^32, and the cast can give a negative number, which
  // GroupOfHash has to cope with.
  return static_cast<int32_t>(a + b * 1566083941u);
}

// ---------------------------------------------------------------------------------------------------------------------
// TieredLevelDatabase

void TieredLevelDatabase::Describe(TypeBuilder<TieredLevelDatabase>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.TieredLevelDatabase").Base<progression::LevelDatabase>();
}

LevelProxy TieredLevelDatabase::GetDifficultyTierLevelProxy(int tierIndex) const {
  // With 3 tiers, index 5 becomes 2.
  return LevelProxy(*this, {std::min(tierIndex, NumberOfAvailableLevels() - 1)});
}

int TieredLevelDatabase::GetLevelGroupIndex(int difficultyTier, int levelGroup) const {
  const LevelProxy tier = GetDifficultyTierLevelProxy(difficultyTier);
  const auto groups = std::dynamic_pointer_cast<progression::LevelGroupAsset>(tier.LevelAsset());
  if (!groups) {
    // Names the tier that was actually read, after the clamp, which may differ from
    // difficultyTier.
    throw InvalidCastError("The tier " + std::to_string(tier.Index()) + " of " +
                           GetMapAndLevelsIdentifier().ToString() + " is no level group asset.");
  }
  const int count = groups->NumberOfAvailableLevels();
  // Keeps the modulo below from dividing by zero.
  if (count <= 0) throw InvalidOperationError("The tier " + std::to_string(tier.Index()) + " holds no groups.");
  // With 3 groups, counter 7 gives group 1.
  return levelGroup % count;
}

LevelProxy TieredLevelDatabase::GetLevel(int difficultyTier, int levelGroup, int levelDotIndex) const {
  // Both steps clamp the tier alike, so the group is wrapped by the count of the very tier it is
  // taken from. With 3 tiers of 3 groups each, (5, 7, 2) leads to [2, 1, 2].
  return GetDifficultyTierLevelProxy(difficultyTier)
      .CreateChildProxy(GetLevelGroupIndex(difficultyTier, levelGroup))
      .CreateChildProxy(levelDotIndex);
}

int TieredLevelDatabase::GetTotalNumberOfLevels() const {
  // The last index only serves to reach the collection that holds the dots; which dot it names
  // does not matter.
  const auto collection = LevelProxy(*this, {0, 0, 0}).LevelCollection();
  return collection ? collection->NumberOfAvailableLevels() : 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// TreasureHuntLevelDatabase

void TreasureHuntLevelDatabase::Describe(TypeBuilder<TreasureHuntLevelDatabase>& type) {
  type.FullName("TreasureHuntLevelDatabase")
      .Base<TieredLevelDatabase>()
      .Field("mapIdentifier", &TreasureHuntLevelDatabase::mapIdentifier);
}

// Calls the overload with three arguments, which this override would hide without the using
// declaration in the class.
LevelProxy TreasureHuntLevelDatabase::GetLevel(int index) const { return GetLevel(0, 0, index); }

progression::MapIdentifier TreasureHuntLevelDatabase::GetMapAndLevelsIdentifier() const {
  return mapIdentifier.empty() ? progression::MapIdentifier::TreasureHunt : progression::MapIdentifier(mapIdentifier);
}

void TreasureHuntLevelDatabase::Save() {
  // Without a handler there is no progress to write, and the call does nothing.
  if (const auto progress = ProgressOf(kFeatureType)) progress->Save();
}

std::shared_ptr<progression::ILevelAccomplishment> TreasureHuntLevelDatabase::GetLevelData(
    bool, const LevelProxy& levelProxy) {
  // The flag for creating missing data is ignored, since a fresh result is made on each call.
  return AccomplishmentFrom(kFeatureType, levelProxy);
}

int TreasureHuntLevelDatabase::GetHumanNumber(const LevelProxy& levelProxy) const {
  return HumanNumberInCollection(levelProxy);
}

void TreasureHuntLevelGroup::Describe(TypeBuilder<TreasureHuntLevelGroup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.TreasureHuntLevelGroup").Base<progression::LevelGroupAsset>();
}

void TreasureHuntLevelGroup::TreasureHuntLevelGroupMetaData::Describe(
    TypeBuilder<TreasureHuntLevelGroupMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.TreasureHuntLevelGroup.TreasureHuntLevelGroupMetaData")
      .Base<progression::LevelMetaData>();
}

// ---------------------------------------------------------------------------------------------------------------------
// OneLifeChallengeLevelDatabase

void OneLifeChallengeLevelDatabase::Describe(TypeBuilder<OneLifeChallengeLevelDatabase>& type) {
  type.FullName("OneLifeChallengeLevelDatabase").Base<progression::LevelDatabase>();
}

int OneLifeChallengeLevelDatabase::GroupOfHash(int32_t hash, int groupCount) {
  // Covers an empty database, where the modulo would divide by zero.
  if (groupCount <= 0) return 0;
  // In 64 bits, the magnitude of the lowest hash is there too.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(hash));
  // Hash -7 with 3 groups gives 1. The lowest hash, -2147483648, with 5 groups gives 3.
  return static_cast<int>(magnitude % groupCount);
}

LevelProxy OneLifeChallengeLevelDatabase::GetLevel(int index) const {
  int group = 0;
  if (const auto handler = HandlerOf(kFeatureType)) {
    // HandlerOf returns a handler only when it found the manager, which is why Features() is not
    // checked again here.
    if (const auto instance = Features()->GetActivatedFeature(*handler)) {
      // The pick depends on the id and on the number of groups, so adding or removing a group can
      // change the levels of a running challenge.
      group = GroupOfHash(FeatureTextHash(instance->Id()), NumberOfAvailableLevels());
    }
  }
  return LevelProxy(*this, {group}).CreateChildProxy(index);
}

// Writes the user settings directly instead of going through the handler as the treasure hunt
// does.
void OneLifeChallengeLevelDatabase::Save() { PuzzleGame::UserSettings().SaveLocal(); }

std::shared_ptr<progression::ILevelAccomplishment> OneLifeChallengeLevelDatabase::GetLevelData(
    bool, const LevelProxy& levelProxy) {
  return AccomplishmentFrom(kFeatureType, levelProxy);
}

int OneLifeChallengeLevelDatabase::GetHumanNumber(const LevelProxy& levelProxy) const {
  return HumanNumberInCollection(levelProxy);
}

}  // namespace tobrin::events
