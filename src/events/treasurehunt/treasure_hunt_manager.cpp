/*
 * Runs the treasure hunt on top of the feature manager: it keeps the player's progress, swaps in
 * an optional theme for the island and pays out the chest. State lies in two places: the instance
 * data holds progress and the claim of one hunt, while the type data holds the tier and level
 * group that carry over to the next. ClaimReward sets the claim and then deactivates the instance,
 * and the deactivation handler reads that claim to choose the next tier. The popups at the end ask
 * the manager and its config whether they may show.
 */
#include "events/treasurehunt/treasure_hunt_manager.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "core/json/json_marks.h"
#include "core/json/json_serializer.h"
#include "liveops/manager/feature_manager.h"
#include "map/settings/map_settings.h"
#include "platform/facade/puzzle_game.h"
#include "views/localization/l.h"

namespace tobrin::events {

using progression::LevelProxy;
using progression::MapIdentifier;
using views::L;

// The JSON key differs from the field's name. Saved progress is found by the key, so the field can
// be renamed freely but the key cannot.
void TreasureHuntInstanceCustomData::Describe(TypeBuilder<TreasureHuntInstanceCustomData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.Data.TreasureHuntInstanceCustomData")
      .Base<map::MapFeatureInstanceCustomData>()
      .Mark(core::JsonType{"QuorvelModules.PuzzleGame.TreasureHunt.Data.TreasureHuntInstanceCustomData"})
      .Json("progress", &TreasureHuntInstanceCustomData::farthestCompletedLevel);
}

// Both values are stored under short keys that existing saves depend on, whatever the fields are
// called.
void TreasureHuntTypeCustomData::Describe(TypeBuilder<TreasureHuntTypeCustomData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.Data.TreasureHuntTypeCustomData")
      .Base<liveops::FeatureTypeCustomData>()
      .Mark(core::JsonType{"QuorvelModules.PuzzleGame.TreasureHunt.Data.TreasureHuntTypeCustomData"})
      .Json("thti", &TreasureHuntTypeCustomData::DifficultyTier)
      .Json("thgi", &TreasureHuntTypeCustomData::LevelGroup);
}

void TreasureHuntMetaData::Describe(TypeBuilder<TreasureHuntMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.TreasureHuntMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("levelSetOverrideIndex", &TreasureHuntMetaData::levelSetOverrideIndex)
      .Json("ThemedTreasureHuntAssetBundleName", &TreasureHuntMetaData::ThemedTreasureHuntAssetBundleName);
}

void TreasureHuntManager::Describe(TypeBuilder<TreasureHuntManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.TreasureHuntManager")
      .Base<liveops::IFeatureTypeHandler>()
      .Mark(liveops::DisplayNameAttribute{"Treasure Hunt 🏝"})
      .Mark(liveops::VersionDescriptionAttribute{
          "Use levelSetOverrideIndex to select level sequence to use for treasure hunt"});
}

TreasureHuntManager::TreasureHuntManager(liveops::IFeatureManager& featureManager,
                                         std::shared_ptr<ITreasureHuntProvider> provider,
                                         std::shared_ptr<progression::ILevelDatabaseCollection> levelDatabaseCollection,
                                         std::shared_ptr<map::IMapStreamerCollection> mapStreamerCollection)
    : MapFeatureHandlerOf(featureManager),
      provider(std::move(provider)),
      levelDatabaseCollection(std::move(levelDatabaseCollection)),
      mapStreamerCollection(std::move(mapStreamerCollection)) {
  // The parameters have the same names as the members and were moved from above, so they are null
  // by now. Without this-> the checks would look at the parameters and throw every time.
  if (!this->provider) throw ArgumentError("provider");
  if (!this->levelDatabaseCollection) throw ArgumentError("levelDatabaseCollection");
  if (!this->mapStreamerCollection) throw ArgumentError("mapStreamerCollection");
  // The handler captures a bare this, so the subscription must not outlive the manager; that is
  // why it is kept in a member.
  deactivated = featureManager.OnFeatureDeactivated.Subscribe(
      [this](const liveops::InstancePtr& instance) { OnFeatureDeactivated(instance); });
}

std::shared_ptr<TreasureHuntManager> TreasureHuntManager::Create(
    liveops::IFeatureManager& featureManager, map::IMapPopupManager& popups,
    std::shared_ptr<ITreasureHuntProvider> provider,
    std::shared_ptr<progression::ILevelDatabaseCollection> levelDatabaseCollection,
    std::shared_ptr<map::IMapStreamerCollection> mapStreamerCollection) {
  // The manager has to be owned by a shared_ptr, because ClaimReward calls shared_from_this. The
  // three popups below share this one handler.
  auto handler = std::make_shared<TreasureHuntManager>(
      featureManager, std::move(provider), std::move(levelDatabaseCollection), std::move(mapStreamerCollection));
  // The map's popups keep them for the process.
  map::MakeMapFeaturePopup<TreasureHuntEndPopup>(popups, featureManager, handler);
  map::MakeMapFeaturePopup<TreasureHuntSessionStartPopup>(popups, featureManager, handler);
  map::MakeMapFeaturePopup<TreasureHuntStartPopup>(popups, featureManager, handler);
  return handler;
}

// Overwrites the activation's server timestamp with -1 and saves at once. An instance that is null
// or has no activation data is left alone, and nothing is saved.
void TreasureHuntManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  if (!instance || !instance->FeatureInstanceActivationData) return;
  instance->FeatureInstanceActivationData->ActivationServerTimeStamp = -1;
  Save();
}

std::optional<Hashtable> TreasureHuntManager::UpgradeMetaData(const Hashtable& metaData, int fromVersion,
                                                              int toVersion) {
  // These two steps leave the format as it was, so the data passes through unchanged.
  if ((fromVersion == 0 && toVersion == 1) || (fromVersion == 2 && toVersion == 3)) return metaData;
  if (fromVersion == 1 && toVersion == 2) {
    // Version 1 data is not carried over: the result is a freshly built TreasureHuntMetaData with
    // its default values.
    return core::JsonSerializer::ObjectToHashtable(Instance::Of(std::make_shared<TreasureHuntMetaData>()));
  }
  // Only single steps are handled, so a jump such as 0 to 3 ends here as well.
  throw InvalidOperationError("The treasure hunt cannot upgrade its meta data from version " +
                              std::to_string(fromVersion) + " to " + std::to_string(toVersion));
}

std::shared_ptr<TreasureHuntInstanceCustomData> TreasureHuntManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<TreasureHuntInstanceCustomData>();
}

std::shared_ptr<TreasureHuntTypeCustomData> TreasureHuntManager::NewFeatureTypeCustomData() {
  return std::make_shared<TreasureHuntTypeCustomData>();
}

void TreasureHuntManager::MergeFeatureInstanceStatesImplementor(TreasureHuntInstanceCustomData& toMerge,
                                                                const TreasureHuntInstanceCustomData* current,
                                                                const TreasureHuntInstanceCustomData* cloud) {
  // The farther progress wins, and a missing side counts as -1, the value for no completed level.
  // With 3 here and 5 in the cloud the result is 5; with both sides missing it is -1.
  toMerge.farthestCompletedLevel =
      std::max(current ? current->farthestCompletedLevel : -1, cloud ? cloud->farthestCompletedLevel : -1);
  // One claimed side is enough, so merging with an older copy cannot make a claimed chest
  // claimable again.
  toMerge.RewardClaimed = (current && current->RewardClaimed) || (cloud && cloud->RewardClaimed);
}

void TreasureHuntManager::MergeFeatureTypeStateImplementor(TreasureHuntTypeCustomData& toMerge,
                                                           const TreasureHuntTypeCustomData* current,
                                                           const TreasureHuntTypeCustomData* cloud) {
  // Each field takes its own maximum, so the result may mix both sides: tier 2 and group 5 merged
  // with tier 3 and group 4 give tier 3 and group 5.
  toMerge.DifficultyTier = std::max(current ? current->DifficultyTier : 0, cloud ? cloud->DifficultyTier : 0);
  toMerge.LevelGroup = std::max(current ? current->LevelGroup : 0, cloud ? cloud->LevelGroup : 0);
}

std::shared_ptr<const liveops::FeatureNotificationSettings> TreasureHuntManager::GetFeatureNotificationSettings()
    const {
  return liveops::NotificationSettingsIn(Config());
}

std::string TreasureHuntManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                     const liveops::ActivatedFeatureInstanceData& instance) {
  return provider->GetNotificationText(timeSpan, instance);
}

// Gives the theme bundle of the activated hunt. An empty name stands for no theme, whether the
// instance, its feature data or its meta data is missing; UseThemedTreasureHunt relies on this.
std::string TreasureHuntManager::ThemeBundleName() {
  const auto instance = featureManager.GetActivatedFeature(*this);
  if (!instance || !instance->FeatureData()) return {};
  const auto metaData = featureManager.GetFeatureInstanceMetaData<TreasureHuntMetaData>(*instance->FeatureData());
  return metaData ? metaData->ThemedTreasureHuntAssetBundleName : std::string();
}

// Reads the feature data passed in, not the activated instance, so it also answers for a hunt that
// is not running. An unnamed bundle gives an empty list, not a list with an empty name.
std::vector<std::string> TreasureHuntManager::GetAssetBundles(const liveops::FeatureData& featureData) {
  const auto metaData = featureManager.GetFeatureInstanceMetaData<TreasureHuntMetaData>(featureData);
  if (!metaData || metaData->ThemedTreasureHuntAssetBundleName.empty()) return {};
  return {metaData->ThemedTreasureHuntAssetBundleName};
}

void TreasureHuntManager::FeatureInstanceWasHidden(const liveops::InstancePtr&) {
  // The flag is set and cleared by the two fade handlers below, so a player who is on the main map
  // already is not moved.
  if (isPlayingTreasureHunt) SwitchToMainMapView();
}

bool TreasureHuntManager::UseThemedTreasureHunt() { return !ThemeBundleName().empty(); }

// The theme is swapped while the screen is black, so the change of island is not seen.
void TreasureHuntManager::FadedToBlackSwitchingToFeatureMapView() {
  if (UseThemedTreasureHunt()) LoadThemeFromAssetBundle();
  isPlayingTreasureHunt = true;
}

void TreasureHuntManager::FadedToBlackSwitchingToMainMapView() {
  UnloadTheme();
  isPlayingTreasureHunt = false;
}

void TreasureHuntManager::LoadThemeFromAssetBundle() {
  const cloud::DownloadResult loaded = featureManager.LoadAssetBundleFromCache(ThemeBundleName());
  if (!loaded.Success()) return;  // the island that ships stays
  themeAssetBundle = loaded.assetBundle;
  const auto settings = themeAssetBundle->LoadAllAssets<map::MapSettingsFile>();
  // The bundle is already held in themeAssetBundle at this point, so UnloadTheme still unloads it
  // even though no theme was added.
  if (settings.empty() || !settings.front()->settings) return;
  // Only the first settings file in the bundle counts. Its identifier tells both collections which
  // map stands in for the hunt's own.
  const MapIdentifier theme = settings.front()->settings->identifier;
  mapStreamerCollection->AddThemeAssetBundle(MapIdentifier::TreasureHunt, theme, themeAssetBundle);
  levelDatabaseCollection->AddThemeAssetBundle(MapIdentifier::TreasureHunt, theme, themeAssetBundle);
}

// Runs on every return to the main map, with or without a theme, hence the null check. Both
// collections were given the bundle, so they drop it before it is unloaded.
void TreasureHuntManager::UnloadTheme() {
  mapStreamerCollection->RemoveThemeAssetBundle(MapIdentifier::TreasureHunt);
  levelDatabaseCollection->RemoveThemeAssetBundle(MapIdentifier::TreasureHunt);
  if (themeAssetBundle) themeAssetBundle->Unload();
  themeAssetBundle = nullptr;
}

std::string TreasureHuntManager::GetTimeLeftAsText() {
  if (const int seconds = SecondsLeft(); seconds > 0) {
    return L::FormatSecondsAsColumnSeparated(seconds, "Ended", views::TimeFormatOptions::None);
  }
  // Reached when time is up and also when no hunt is activated, since SecondsLeft then gives -1.
  return LevelsLeft() == 1 ? L::Get("Last chance!") : L::Get("Ended");
}

std::shared_ptr<TreasureHuntTypeCustomData> TreasureHuntManager::TypeCustomData() {
  return liveops::GetFeatureTypeCustomData(featureManager, *this);
}

std::shared_ptr<TreasureHuntLevelDatabase> TreasureHuntManager::LevelDatabase() const {
  return levelDatabaseCollection->GetLevelDatabase<TreasureHuntLevelDatabase>(MapIdentifier::TreasureHunt);
}

bool TreasureHuntManager::FeatureEnabled() const {
  const auto config = Config();
  return config && config->FeatureEnabled;
}

int TreasureHuntManager::SecondsLeft() {
  return featureManager.GetActivatedFeature(*this) ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*this)
                                                   : -1;
}

// Depends on the instance data and the claim, not on the clock: a hunt whose time has run out
// still counts as active until its reward is claimed or its data is gone.
bool TreasureHuntManager::IsActive() {
  const auto data = InstanceCustomData();
  return data && !data->RewardClaimed;
}

int TreasureHuntManager::FarthestCompletedLevel() {
  const auto data = InstanceCustomData();
  return data ? data->farthestCompletedLevel : -1;
}

// The same dot can lead to a different level in the next hunt, because tier and group change when
// an instance is deactivated. Without type data both count as 0; without a database the level is
// invalid.
LevelProxy TreasureHuntManager::GetLevel(int levelDotIndex) {
  const auto database = LevelDatabase();
  if (!database) return LevelProxy::Invalid();
  const auto typeData = TypeCustomData();
  return database->GetLevel(typeData ? typeData->DifficultyTier : 0, typeData ? typeData->LevelGroup : 0,
                            levelDotIndex);
}

int TreasureHuntManager::LevelCount() const {
  const auto database = LevelDatabase();
  return database ? database->GetTotalNumberOfLevels() : 0;
}

void TreasureHuntManager::LevelCompleted(const LevelProxy& levelProxy) {
  if (const auto data = InstanceCustomData()) data->farthestCompletedLevel = levelProxy.Index();
  Save();
}

void TreasureHuntManager::Save() { PuzzleGame::UserSettings().SaveLocal(); }

// The exit handler is registered before anything else, so it also covers a claim that is stopped
// halfway. It holds a shared pointer to keep the manager alive until it has run.
Routine TreasureHuntManager::ClaimReward() {
  // However the claim ends, the instance ends with it, and the next hunt's tier rises.
  co_yield Fiber::OnExit{[self = std::static_pointer_cast<TreasureHuntManager>(shared_from_this())] {
    // The instance may already be gone by the time the claim ends, so it is looked up again.
    // RewardClaimed is true by now, which makes the deactivation count as a win.
    if (self->featureManager.GetActivatedFeature(*self)) self->featureManager.DeactivateFeature(*self);
  }};
  // Kept before the items go in, so that a kill between the two gives them at most once.
  if (const auto data = InstanceCustomData()) data->RewardClaimed = true;
  Save();
  const auto config = Config();
  // Without a config the provider is still called, with an empty list of rewards.
  co_yield provider->ClaimReward(config ? config->Rewards : std::vector<economy::ItemAmount>());
}

void TreasureHuntManager::OnFeatureDeactivated(const liveops::InstancePtr& instance) {
  // The cast picks out the hunt's own instances: a null instance or another feature's data leaves
  // the tier as it is.
  const auto data =
      instance ? std::dynamic_pointer_cast<TreasureHuntInstanceCustomData>(instance->GetCustomInstanceData()) : nullptr;
  // A hunt that ends unclaimed counts as lost, however many of its levels were completed.
  if (data) CalculateNextTierAndLevelGroup(data->RewardClaimed);
}

void TreasureHuntManager::CalculateNextTierAndLevelGroup(bool won) {
  const auto typeData = TypeCustomData();
  if (!typeData) return;
  const auto database = LevelDatabase();
  const int lastTier = database ? database->NumberOfAvailableLevels() - 1 : 0;
  // The tier comes from the save game, which a damaged cloud copy may fill with any number: it moves without overflow.
  const int tier = typeData->DifficultyTier;
  // A win moves one tier up and a loss one down, within 0 and lastTier. With lastTier 2, a win
  // takes tier 1 to 2 and leaves 2 at 2, while a loss at 0 stays at 0. A stored tier far above the
  // range drops to 2 on a win.
  typeData->DifficultyTier = won ? (tier < lastTier ? tier + 1 : lastTier) : (tier > 0 ? tier - 1 : 0);
  // The group advances after a loss too, so the next hunt asks the database for another group
  // either way.
  ++typeData->LevelGroup;
  Save();
}

// ---------------------------------------------------------------------------------------------------------------------
// Popups

namespace {

// The popups know their handler only by its base type. A handler that is not the hunt's gives
// null, which each of them takes as a reason not to show.
std::shared_ptr<const TreasureHuntConfig> ConfigOf(const std::shared_ptr<map::MapFeatureHandler>& handler) {
  const auto* hunt = dynamic_cast<TreasureHuntManager*>(handler.get());
  return hunt ? hunt->Config() : nullptr;
}

}  // namespace

void TreasureHuntStartPopup::Describe(TypeBuilder<TreasureHuntStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.Popups.TreasureHuntStartPopup");
}

// Looks at the player's progress and not at an instance, unlike the two popups below. The limit is
// inclusive: with LevelRequired at 30, a player whose farthest unlocked level is 30 qualifies and
// one at 29 does not.
bool TreasureHuntStartPopup::ShouldShowPopup() {
  const auto config = ConfigOf(featureHandler);
  return config && config->FeatureEnabled &&
         PuzzleGame::PlayerState().FarthestUnlockedLevelHumanNumber() >= config->LevelRequired;
}

void TreasureHuntSessionStartPopup::Describe(TypeBuilder<TreasureHuntSessionStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.Popups.TreasureHuntSessionStartPopup");
}

// A claim that a kill cut short leaves a claimed instance that nobody deactivated: no invitation into it.
bool TreasureHuntSessionStartPopup::ShouldShowPopup() {
  const auto config = ConfigOf(featureHandler);
  auto* hunt = dynamic_cast<TreasureHuntManager*>(featureHandler.get());
  return config && config->FeatureEnabled && hunt && hunt->IsActive();
}

void TreasureHuntEndPopup::Describe(TypeBuilder<TreasureHuntEndPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.TreasureHunt.Popups.TreasureHuntEndPopup");
}

// Does not check the time left itself. IsActive keeps the popup away once the reward has been
// claimed.
bool TreasureHuntEndPopup::ShouldShowPopup() {
  const auto config = ConfigOf(featureHandler);
  auto* hunt = dynamic_cast<TreasureHuntManager*>(featureHandler.get());
  return config && config->FeatureEnabled && hunt && hunt->IsActive();
}

}  // namespace tobrin::events
