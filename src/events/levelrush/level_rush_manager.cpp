/*
 * Runs the level rush: it starts a timed rush, measures how far the player gets beyond the start
 * level, gives out presents on the way and ends the rush with its last present or its time. The
 * state lives in the feature framework's instance record, which the manager looks up afresh
 * instead of keeping a copy. Popups on the map drive it: TryShowPopup decides whether something is
 * due, and what it queues then activates, claims, reminds or deactivates. LevelRushMainMap keeps
 * the spawned presents in step with that state while the main map shows.
 */
#include "events/levelrush/level_rush_manager.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_marks.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/levelrush/level_rush_views.h"
#include "liveops/manager/feature_manager.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"

namespace tobrin::events {

void LevelRushInstanceCustomData::Describe(TypeBuilder<LevelRushInstanceCustomData>& type) {
  using T = LevelRushInstanceCustomData;
  // The short keys are what a saved record carries: sl the start level, rl the progress, lrc the
  // last claim. A changed key would no longer match records already saved.
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Data.LevelRushInstanceCustomData")
      .Base<liveops::FeatureInstanceCustomData>()
      .Mark(core::JsonType{"QuorvelModules.PuzzleGame.LevelRush.Data.LevelRushInstanceCustomData"})
      .Json("sl", &T::StartLevel)
      .Json("rl", &T::Progress)
      .Json("lrc", &T::LatestRewardClaimed);
}

void LevelRushManager::Describe(TypeBuilder<LevelRushManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.LevelRushManager")
      .Base<liveops::IFeatureTypeHandler>()
      .Mark(liveops::DisplayNameAttribute{"Level Rush 🏁"})
      .Mark(liveops::MainMapFeatureAttribute{});
}

LevelRushManager::LevelRushManager(liveops::IFeatureManager& featureManager,
                                   std::shared_ptr<ILevelRushManagerProvider> provider,
                                   ConfigGetter<LevelRushConfig> levelRushConfigGetter,
                                   PuzzleGame::IUserSettings& userSettings, IPlayerState& playerState)
    : featureManager(featureManager),
      provider(std::move(provider)),
      levelRushConfigGetter(std::move(levelRushConfigGetter)),
      userSettings(userSettings),
      playerState(playerState) {
  // The parameter of the same name has been moved from by now, so the check has to read the
  // member.
  if (!this->provider) throw ArgumentError("provider");
  // The start level follows from the merged progress, so the main progression merges first.
  if (auto* manager = dynamic_cast<liveops::FeatureManager*>(&featureManager)) {
    // Only the concrete FeatureManager is asked for a merge order; with another IFeatureManager
    // the cast gives null and no dependency is set.
    manager->AddMergeDependency(TypeOf<progression::MainProgressionManager::PersistableState>());
  }
}

std::shared_ptr<LevelRushManager> LevelRushManager::Create(liveops::IFeatureManager& featureManager,
                                                           map::IMapPopupManager& popups,
                                                           std::shared_ptr<ILevelRushManagerProvider> provider,
                                                           ConfigGetter<LevelRushConfig> levelRushConfigGetter,
                                                           PuzzleGame::IUserSettings& userSettings,
                                                           IPlayerState& playerState) {
  // Activation calls shared_from_this(), so a shared_ptr has to own the manager. The popups share
  // that ownership; the started popup also holds a reference to the feature manager, which must
  // outlive it.
  auto manager = std::make_shared<LevelRushManager>(featureManager, std::move(provider),
                                                    std::move(levelRushConfigGetter), userSettings, playerState);
  popups.RegisterPopupObject(std::make_shared<LevelRushStartedPopup>(manager, featureManager));
  popups.RegisterPopupObject(std::make_shared<LevelRushEndedPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<LevelRushRewardPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<LevelRushStartupPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<LevelRushLocalStartedPopup>(manager));
  return manager;
}

std::shared_ptr<LevelRushInstanceCustomData> LevelRushManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<LevelRushInstanceCustomData>();
}

std::shared_ptr<liveops::FeatureTypeCustomData> LevelRushManager::NewFeatureTypeCustomData() {
  return std::make_shared<liveops::FeatureTypeCustomData>();
}

// Takes the higher claim and the higher progress of the two records, so a present claimed on
// either side stays claimed. The start level is derived, not copied: with the farthest unlocked
// level at 120 and progress 4 here and 7 in the cloud, progress becomes 7 and the start level 113.
void LevelRushManager::MergeFeatureInstanceStates(LevelRushInstanceCustomData& toMerge,
                                                  const LevelRushInstanceCustomData* current,
                                                  const LevelRushInstanceCustomData* cloud) {
  // Stands in for a missing side; its -1 loses to values of 0 or more in the max calls.
  const LevelRushInstanceCustomData none;
  const auto& mine = current ? *current : none;
  const auto& theirs = cloud ? *cloud : none;
  toMerge.LatestRewardClaimed = std::max(mine.LatestRewardClaimed, theirs.LatestRewardClaimed);
  toMerge.Progress = std::max(mine.Progress, theirs.Progress);
  toMerge.StartLevel = FarthestUnlockedLevelIndex() - toMerge.Progress;
}

// An instance without activation data is left alone, and nothing is saved for it.
void LevelRushManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  if (!instance || !instance->FeatureInstanceActivationData) return;
  instance->FeatureInstanceActivationData->ActivationServerTimeStamp = -1;
  Save();
}

std::optional<Hashtable> LevelRushManager::UpgradeMetaData(const Hashtable&, int fromVersion, int toVersion) {
  throw InvalidOperationError("Level rush cannot upgrade its meta data from version " + std::to_string(fromVersion) +
                              " to " + std::to_string(toVersion));
}

std::shared_ptr<const liveops::FeatureNotificationSettings> LevelRushManager::GetFeatureNotificationSettings() const {
  return liveops::NotificationSettingsIn(Config());
}

std::string LevelRushManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                  const liveops::ActivatedFeatureInstanceData& instance) {
  return provider->GetTextForNotification(timeSpan, instance);
}

std::shared_ptr<LevelRushInstanceCustomData> LevelRushManager::CustomData() {
  return liveops::GetFeatureInstanceCustomData(featureManager, *this);
}

int LevelRushManager::StartLevel() {
  const auto data = CustomData();
  return data ? data->StartLevel : -1;
}

int LevelRushManager::Progress() {
  const auto data = CustomData();
  return data ? data->Progress : -1;
}

int LevelRushManager::LatestRewardClaimed() {
  const auto data = CustomData();
  return data ? data->LatestRewardClaimed : -1;
}

int LevelRushManager::SecondsLeft() {
  return featureManager.GetActivatedFeature(*this) ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*this)
                                                   : -1;
}

int LevelRushManager::RewardCount() const {
  const auto config = Config();
  return config ? static_cast<int>(config->LevelRushRewards.size()) : 0;
}

// Looks just at the next present, since claims go in index order. With the start level 100,
// offsets 3 and 6 and present 0 claimed, level index 106 is needed. After the last claim the next
// index is past the end, and kNoSuchLevel, the largest int, keeps the comparison false.
bool LevelRushManager::HasUnclaimedRewards() {
  return IsActive() && FarthestUnlockedLevelIndex() >= GetLevelIndexFromRewardIndex(LatestRewardClaimed() + 1);
}

// Adds the present's offset to the start level: offset 5 from a start at 100 gives 105. A negative
// index or a missing configuration gives kNoSuchLevel too, which callers then see as a level
// beyond the map.
int LevelRushManager::GetLevelIndexFromRewardIndex(int rewardIndex) {
  const auto config = Config();
  if (!config || rewardIndex < 0 || rewardIndex >= static_cast<int>(config->LevelRushRewards.size())) {
    return kNoSuchLevel;
  }
  return StartLevel() + config->LevelRushRewards[rewardIndex].LevelIndex;
}

// One stored index covers all claims: with 2 as the last claimed, presents 0, 1 and 2 count as
// claimed.
bool LevelRushManager::IsRewardClaimed(int rewardIndex) { return rewardIndex <= LatestRewardClaimed(); }

bool LevelRushManager::IsLevelIndexReward(int levelIndex) {
  for (int i = 0; i < RewardCount(); ++i) {
    if (GetLevelIndexFromRewardIndex(i) == levelIndex) return true;
  }
  return false;
}

// Runs through to the end instead of stopping at the first present that does not fit, so the
// offsets need not be sorted. With a level count of 200, a present on index 199 counts and one on
// 200 does not.
int LevelRushManager::GetLastAvailableRewardIndex() {
  int last = -1;
  for (int i = 0; i < RewardCount(); ++i) {
    if (GetLevelIndexFromRewardIndex(i) < LevelCount()) last = i;
  }
  return last;
}

// A rush without presents never starts: the first present decides whether the rush fits before the map's end.
bool LevelRushManager::ShouldActivateLevelRush() {
  const auto config = Config();
  if (!config || !config->FeatureEnabled || config->LevelRushRewards.empty()) return false;
  if (playerState.FarthestUnlockedLevelHumanNumber() < config->LevelRequired) return false;
  // With 199 as the last level index and a first offset of 3, a player at 195 passes with 198,
  // while one at 196 reaches 199 and is refused.
  if (FarthestUnlockedLevelIndex() + config->LevelRushRewards.front().LevelIndex >=
      provider->MaxAvailableLevelIndex()) {
    return false;
  }
  return featureManager.CanActivateFeature(*this);
}

void LevelRushManager::ActivateLevelRush(const liveops::FeaturePtr& featureData) {
  SetInitialLevelRushValues(
      featureManager.ActivateFeature(std::static_pointer_cast<LevelRushManager>(shared_from_this()), featureData));
}

// Checks neither the feature switch nor the required level; the local popup tests the switch and
// the trigger level before it calls this.
void LevelRushManager::ActivateLocalLevelRush() {
  const auto config = Config();
  if (!config || config->LevelRushRewards.empty()) return;
  SetInitialLevelRushValues(featureManager.ActivateLocalFeature(
      std::static_pointer_cast<LevelRushManager>(shared_from_this()), config->MaxPlayTimeDurationLocal));
}

// Fixes the start level from which progress and the presents' levels are then reckoned.
// LatestRewardClaimed keeps the new record's -1, so present 0 comes next. If activation gave no
// instance or no record, nothing is written or saved.
void LevelRushManager::SetInitialLevelRushValues(const liveops::InstancePtr& instance) {
  const auto data = instance ? instance->GetCustomInstanceData<LevelRushInstanceCustomData>() : nullptr;
  if (!data) return;
  data->StartLevel = FarthestUnlockedLevelIndex();
  data->Progress = 0;
  Save();
}

bool LevelRushManager::ShouldDeactivateLevelRush() { return featureManager.ShouldDeactivateFeature(*this); }

void LevelRushManager::DeactivateLevelRush() {
  if (featureManager.GetActivatedFeature(*this)) featureManager.DeactivateFeature(*this);
}

// Works progress out anew instead of counting wins, so a repeated call gives the same value. From
// a start at 100, a farthest level of 104 gives 4.
void LevelRushManager::RefreshPlayerProgress() {
  const auto data = CustomData();
  if (!data) return;
  data->Progress = FarthestUnlockedLevelIndex() - data->StartLevel;
  Save();
}

std::vector<Ref<LevelRushPresent>> LevelRushManager::SpawnPresentsIfNeeded(const Ref<map::MapView>& map) {
  std::vector<Ref<LevelRushPresent>> presents;
  // The map is pooled and keeps what was placed on it: the presents go down once, however often it appears.
  provider->DestroyAllPresents();
  // The old presents are gone by this point, so without a rush or a configuration the map stays
  // without presents.
  const auto config = Config();
  if (!IsActive() || !config) return presents;
  for (int i = 0; i < static_cast<int>(config->LevelRushRewards.size()); ++i) {
    if (IsRewardClaimed(i) || GetLevelIndexFromRewardIndex(i) >= LevelCount()) continue;
    if (const Ref<LevelRushPresent> present = provider->SpawnPresent(config->LevelRushRewards[i], i, map)) {
      presents.push_back(present);
    }
  }
  return presents;
}

// Both conditions are asked again after each yield, because the rush can end or its record change
// while a present is being shown.
Routine LevelRushManager::TryClaimReward() {
  // One present after another, as far as the player has come.
  while (IsActive() && HasUnclaimedRewards()) {
    // Holding the pointer keeps this configuration alive across the yield, even if the getter
    // hands out another meanwhile.
    const auto config = Config();
    const int reward = LatestRewardClaimed() + 1;
    if (!config || reward >= static_cast<int>(config->LevelRushRewards.size())) co_return;
    // Kept before anything shows or is given, and saved in the frame in which the items go in.
    CustomData()->LatestRewardClaimed = reward;
    Save();
    co_yield provider->ClaimReward(config->LevelRushRewards[reward]);
    // The last present ends the rush whatever time is left; with three presents that is index 2.
    if (reward == static_cast<int>(config->LevelRushRewards.size()) - 1) {
      DeactivateLevelRush();
      co_return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------------
// Popups

bool LevelRushPopup::Enabled() const {
  // A missing configuration counts as switched off.
  const auto config = manager->Config();
  return config && config->FeatureEnabled;
}

void LevelRushStartedPopup::Describe(TypeBuilder<LevelRushStartedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Popups.LevelRushStartedPopup");
}

void LevelRushStartedPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!Enabled() || manager->IsActive() || !manager->ShouldActivateLevelRush()) return;
  popupFlow.AddPopup(ShowPopup(manager, &featureManager));
}

Routine LevelRushStartedPopup::ShowPopup(std::shared_ptr<LevelRushManager> manager,
                                         liveops::IFeatureManager* featureManager) {
  // Asked again because things may have changed since the popup was queued, for instance through a
  // local rush that started first.
  if (manager->IsActive() || !manager->ShouldActivateLevelRush()) co_return;
  manager->ActivateLevelRush(featureManager->GetFeature(*manager));
  co_yield manager->Provider().ShowLevelRushStartedView(false);
}

void LevelRushLocalStartedPopup::Describe(TypeBuilder<LevelRushLocalStartedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Popups.LevelRushLocalStartedPopup");
}

void LevelRushLocalStartedPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (!Enabled() || manager->IsActive()) return;
  const auto config = manager->Config();
  if (!config->UseTriggerLevels || config->LevelRushRewards.empty()) return;
  // TriggerLevels holds human numbers, so the index has to be converted before the search.
  const int humanNumber = manager->Provider().GetHumanNumberFromLevelIndex(unlockedLevelIndex);
  if (std::ranges::find(config->TriggerLevels, humanNumber) == config->TriggerLevels.end()) return;
  popupFlow.AddPopup(ShowPopup(manager));
}

Routine LevelRushLocalStartedPopup::ShowPopup(std::shared_ptr<LevelRushManager> manager) {
  if (manager->IsActive()) co_return;
  manager->ActivateLocalLevelRush();
  // The activation returns nothing, so this tells whether it worked; the view must not announce a
  // rush that did not start.
  if (!manager->IsActive()) co_return;
  co_yield manager->Provider().ShowLevelRushStartedView(false);
}

void LevelRushStartupPopup::Describe(TypeBuilder<LevelRushStartupPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Popups.LevelRushStartupPopup");
}

void LevelRushStartupPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  // A rush whose time is up gets no reminder and is left to the ended popup.
  if (!Enabled() || !manager->IsActive() || manager->ShouldDeactivateLevelRush()) return;
  popupFlow.AddPopup(manager->Provider().ShowLevelRushStartedView(true));
}

void LevelRushRewardPopup::Describe(TypeBuilder<LevelRushRewardPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Popups.LevelRushRewardPopup");
}

void LevelRushRewardPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!Enabled() || !manager->HasUnclaimedRewards()) return;
  // One routine claims all the presents reached, so passing two of them needs no second popup.
  popupFlow.AddPopup(manager->TryClaimReward());
}

void LevelRushEndedPopup::Describe(TypeBuilder<LevelRushEndedPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelRush.Popups.LevelRushEndedPopup");
}

void LevelRushEndedPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (!Enabled() || !manager->ShouldDeactivateLevelRush()) return;
  if (manager->Progress() > 0) {
    popupFlow.AddPopup(ShowPopup(manager));
    return;
  }
  // The capture copies the shared_ptr, so the manager stays alive until the action has run.
  popupFlow.AddSilentAction([manager = manager] { manager->DeactivateLevelRush(); });
}

Routine LevelRushEndedPopup::ShowPopup(std::shared_ptr<LevelRushManager> manager) {
  if (!manager->IsActive()) co_return;
  // Deactivated before the view, so the rush is over even if the view is cut short.
  manager->DeactivateLevelRush();
  co_yield manager->Provider().ShowLevelRushEndedView();
}

LevelRushMainMap::LevelRushMainMap() {
  map::MapView::MainMapViewWillAppear.Add(this, [this](map::MapView& view) {
    const Ref<map::MapView> map(&view);
    if (const auto rush = FindFeatureHandler<LevelRushManager>()) rush->SpawnPresentsIfNeeded(map);
    if (auto* settings = ManagerRepository::Find<playerdata::IUserSettings>()) {
      // A synchronised save can bring another start level or more claims, which moves or removes
      // presents. The captured map is the one now showing.
      settingsSynced = settings->SettingsSynced.Subscribe([map] {
        if (const auto rush = FindFeatureHandler<LevelRushManager>()) {
          rush->Provider().DestroyAllPresents();
          rush->SpawnPresentsIfNeeded(map);
        }
      });
    }
    if (auto* features = ManagerRepository::Find<liveops::IFeatureManager>()) {
      featureDeactivated = features->OnFeatureDeactivated.Subscribe([](const liveops::InstancePtr& instance) {
        // The event also reports other features; without this test, the end of one of those would
        // clear a running rush's presents.
        if (!instance || !instance->FeatureData() || instance->FeatureData()->Type != LevelRushManager::kFeatureType) {
          return;
        }
        if (const auto rush = FindFeatureHandler<LevelRushManager>()) rush->Provider().DestroyAllPresents();
      });
    }
  });
  // The subscriptions last for one showing; left in place, a later synchronisation would place
  // presents on a map that has gone from the screen.
  map::MapView::MainMapViewWillDisappear.Add(this, [this](map::MapView&) {
    settingsSynced.Cancel();
    featureDeactivated.Cancel();
  });
}

}  // namespace tobrin::events
