/*
 * Runs the hot streak, a timed feature in which wins in a row climb through tiers of bonuses. The
 * feature manager owns the running instance; HotStreakManager reads the instance, its custom data
 * and its meta data afresh on each query and keeps little itself beyond the progressChanged flag.
 * Wins and losses enter through IncreaseProgress and ResetProgress, which also log events. The
 * provider supplies configuration, level progress, saving and the progress view. Three map popups
 * start the streak and show its progress, all through ShowProgressViewAndWait.
 */
#include "features/streaks/hot_streak.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "features/streaks/hot_streak_views.h"
#include "liveops/manager/feature_manager.h"
#include "playerdata/settings/user_settings.h"
#include "progression/main/main_progression.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using views::L;

void HotStreakTier::Describe(TypeBuilder<HotStreakTier>& type) {
  using T = HotStreakTier;
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Data.HotStreakTier")
      .Json("RequiredWins", &T::RequiredWins)
      .Json("Bonuses", &T::Bonuses)
      .Json("LifeSaverExtraMoves", &T::LifeSaverExtraMoves);
}

// Some JSON names differ from their members: Enabled fills FeatureEnabled, and MaxPlayTimeDuration
// fills MaxPlayTimeDurationLocal.
void HotStreakConfig::Describe(TypeBuilder<HotStreakConfig>& type) {
  using T = HotStreakConfig;
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Data.HotStreakConfig")
      .Mark(ConfigProvider{"HotStreakConfig"})
      .Json("Enabled", &T::FeatureEnabled)
      .Json("LevelRequiredGlobal", &T::LevelRequiredGlobal)
      .Json("LevelRequiredLocal", &T::LevelRequiredLocal)
      .Json("MaxPlayTimeDuration", &T::MaxPlayTimeDurationLocal)
      .Json("HotStreakType", &T::HotStreakType)
      .Json("Tiers", &T::Tiers)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

// The tiers in play come from here and not from the configuration, so a running streak keeps the
// tiers it was started with. ActivateHotStreak writes a local streak's record through these same
// names.
void HotStreakMetaData::Describe(TypeBuilder<HotStreakMetaData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Data.HotStreakMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("HotStreakType", &HotStreakMetaData::HotStreakType)
      .Json("Tiers", &HotStreakMetaData::Tiers);
}

// The short key is part of the stored form: under another name, progress already written would no
// longer be found.
void HotStreakInstanceCustomData::Describe(TypeBuilder<HotStreakInstanceCustomData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Data.HotStreakInstanceCustomData")
      .Base<liveops::FeatureInstanceCustomData>()
      .Json("pr", &HotStreakInstanceCustomData::Progress);
}

void HotStreakTypeCustomData::Describe(TypeBuilder<HotStreakTypeCustomData>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Data.HotStreakTypeCustomData")
      .Base<liveops::FeatureTypeCustomData>()
      .Json("clf", &HotStreakTypeCustomData::HasEverStartedLocalFeature);
}

void HotStreakBasicEven::Describe(TypeBuilder<HotStreakBasicEven>& type) {
  using T = HotStreakBasicEven;
  type.Base<BasicEvent>()
      .Field("FeatureInstanceID", &T::FeatureInstanceID)
      .Field("LevelMapNumber", &T::LevelMapNumber)
      .Field("TierReached", &T::TierReached);
}

void HotStreakTierReached::Describe(TypeBuilder<HotStreakTierReached>& type) {
  type.Base<HotStreakBasicEven>().Mark(EventAttribute{"hotStreakTierReached"});
}

void HotStreakLost::Describe(TypeBuilder<HotStreakLost>& type) {
  type.Base<HotStreakBasicEven>()
      .Mark(EventAttribute{"hotStreakLost"})
      .Field("StreakLength", &HotStreakLost::StreakLength);
}

std::string HotStreakNotificationText(std::chrono::seconds timeLeft) {
  // The whole hours: 26 hours left read 26, and the last hour 1.
  const auto hours = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::hours>(timeLeft).count());
  return Format(L::Get("Only {0} hours left till Hot Streaks fizzles out!"), std::to_string(hours));
}

// ---------------------------------------------------------------------------------------------------------------------
// The provider

std::shared_ptr<const HotStreakConfig> HotStreakProvider::Config() const {
  return configuration.GetConfig<HotStreakConfig>();
}

std::string HotStreakProvider::GetTextForNotification(std::chrono::seconds timeLeft,
                                                      const liveops::ActivatedFeatureInstanceData&) const {
  return HotStreakNotificationText(timeLeft);
}

Routine HotStreakProvider::ShowProgressViewAndWait() {
  // Without a view manager the routine ends at once, and the caller carries on as if the view had
  // been closed.
  if (!views::UIViewManager::HasInstance()) co_return;
  const auto state = views::UIViewManager::Instance().ShowView<TNWHotStreakProgressView>();
  co_yield state.WaitForClose();
}

// With no progression manager the answer is 0, which keeps the streak from starting wherever a
// level of 1 or more is required.
int HotStreakProvider::FarthestUnlockedLevelHumanNumber() const {
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression ? progression->GetFarthestUnlockedLevelHumanNumber() : 0;
}

void HotStreakProvider::SaveLocalSettings() {
  if (auto* settings = ManagerRepository::Find<playerdata::IUserSettings>()) settings->SaveLocalSettings();
}

// ---------------------------------------------------------------------------------------------------------------------
// The manager

void HotStreakManager::Describe(TypeBuilder<HotStreakManager>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.HotStreakManager")
      .Base<liveops::IFeatureTypeHandler, liveops::IFeatureNotifications>()
      .Mark(liveops::MainMapFeatureAttribute{});
}

// A provider is mandatory and its absence throws. Analytics may be null; progress is then counted
// without events.
HotStreakManager::HotStreakManager(liveops::IFeatureManager* featureManager,
                                   std::shared_ptr<IHotStreakProvider> provider, IAnalytics* analytics)
    : featureManager(liveops::RequiredFeatureManager(featureManager)),
      provider(provider ? std::move(provider) : throw ArgumentError("provider")),
      analytics(analytics) {}

// The popups need a shared pointer to the manager, which does not exist until construction is
// over, so they are registered here and not in the constructor. Without a popup manager the streak
// still works but nothing on the map starts or shows it.
std::shared_ptr<HotStreakManager> HotStreakManager::Create(liveops::IFeatureManager* featureManager,
                                                           std::shared_ptr<IHotStreakProvider> provider,
                                                           map::IMapPopupManager* mapPopupManager,
                                                           IAnalytics* analytics) {
  auto manager = std::make_shared<HotStreakManager>(featureManager, std::move(provider), analytics);
  if (mapPopupManager) {
    mapPopupManager->RegisterPopupObject(std::make_shared<HotStreakStartPopup>(manager));
    mapPopupManager->RegisterPopupObject(std::make_shared<HotStreakProgressPopup>(manager));
    mapPopupManager->RegisterPopupObject(std::make_shared<HotStreakSessionPopup>(manager));
  }
  return manager;
}

// Never null for callers: an empty record stands in when there is no configuration. Read the
// reference at once and do not keep it across a wait, as an update may replace the record.
const HotStreakConfig& HotStreakManager::Config() const {
  static const HotStreakConfig none;
  const auto config = provider->Config();
  // The configuration keeps its records alive until the next update replaces them all.
  return config ? *config : none;
}

// Points at the handler base while sharing ownership of the whole manager. The manager must
// already be held by a shared pointer, as Create arranges, or shared_from_this throws.
liveops::HandlerPtr HotStreakManager::Self() {
  return liveops::HandlerPtr(shared_from_this(), static_cast<liveops::IFeatureTypeHandler*>(this));
}

liveops::InstancePtr HotStreakManager::ActiveInstance() const { return featureManager.GetActivatedFeature(*this); }

// SetProgress writes through this pointer, so it has to be the instance's own data and not a copy.
std::shared_ptr<HotStreakInstanceCustomData> HotStreakManager::InstanceCustomData() const {
  const liveops::InstancePtr instance = ActiveInstance();
  return instance ? instance->GetCustomInstanceData<HotStreakInstanceCustomData>() : nullptr;
}

std::shared_ptr<HotStreakTypeCustomData> HotStreakManager::TypeCustomData() const {
  return liveops::GetFeatureTypeCustomData(featureManager, *this);
}

// Null when no instance is active or the instance carries no feature data; GetTiers turns that
// into an empty list.
std::shared_ptr<HotStreakMetaData> HotStreakManager::MetaData() const {
  const liveops::InstancePtr instance = ActiveInstance();
  if (!instance || !instance->FeatureData()) return nullptr;
  return featureManager.GetFeatureInstanceMetaData<HotStreakMetaData>(*instance->FeatureData());
}

// Switching the feature off in the configuration makes a running streak read as inactive, with
// progress 0, even though its instance is still there.
bool HotStreakManager::IsHotStreakActive() const {
  return Config().FeatureEnabled && featureManager.HasActiveFeature(*this);
}

int HotStreakManager::Progress() const {
  if (!IsHotStreakActive()) return 0;
  const auto data = InstanceCustomData();
  return data ? data->Progress : 0;
}

// Does nothing without an active streak. The old value must be compared before it is overwritten.
// With a last tier at 8 wins, going from 7 to 8 raises the flag, going from 8 to 9 stores the 9
// but does not, and falling from 9 to 0 raises it again.
void HotStreakManager::SetProgress(int progress) {
  if (!IsHotStreakActive()) return;
  const auto data = InstanceCustomData();
  if (!data) return;
  // The count past the last tier moves nothing that the player would see.
  if (data->Progress != progress && progress <= MaxWins()) progressChanged = true;
  data->Progress = progress;
}

std::vector<HotStreakTier> HotStreakManager::GetTiers() const {
  const auto meta = MetaData();
  return meta ? meta->Tiers : std::vector<HotStreakTier>();
}

// Takes the last tier as the highest, so tiers must be listed by rising RequiredWins.
int HotStreakManager::MaxWins() const {
  const std::vector<HotStreakTier> tiers = GetTiers();
  return tiers.empty() ? 0 : tiers.back().RequiredWins;
}

// Searches from the top down, so the first match is the highest tier reached. With tiers at 3, 5
// and 8 wins, progress 6 gives index 1 and progress 2 gives -1, for no tier yet.
int HotStreakManager::CurrentTierIndex() const {
  const std::vector<HotStreakTier> tiers = GetTiers();
  const int progress = Progress();
  for (int index = static_cast<int>(tiers.size()) - 1; index >= 0; --index) {
    if (tiers[index].RequiredWins <= progress) return index;
  }
  return -1;
}

// Below the first tier this is a default tier and not an error, so callers that must tell the two
// apart should ask CurrentTierIndex.
HotStreakTier HotStreakManager::CurrentTier() const {
  const int index = CurrentTierIndex();
  return index < 0 ? HotStreakTier() : GetTiers()[index];
}

// An index out of range has no bonuses, so the -1 of CurrentTierIndex can be passed straight in.
std::vector<economy::ItemAmount> HotStreakManager::GetBonusForTier(int tierIndex) const {
  const std::vector<HotStreakTier> tiers = GetTiers();
  if (tierIndex < 0 || tierIndex >= static_cast<int>(tiers.size())) return {};
  return tiers[tierIndex].Bonuses;
}

// Gives -1 when no streak is active, which is distinct from a streak with 0 seconds left.
int HotStreakManager::SecondsLeft() const {
  const liveops::InstancePtr instance = ActiveInstance();
  return instance ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*instance) : -1;
}

std::string HotStreakManager::GetTimeRemainingForHotStreakAsString() const {
  // The clamp keeps the -1 of SecondsLeft, and other negative times, away from the formatter.
  return L::FormatSecondsAsColumnSeparated(std::max(SecondsLeft(), 0), L::Get("Ended"));
}

std::optional<std::string> HotStreakManager::GetHotStreakType() const {
  const auto meta = MetaData();
  return meta ? std::optional(meta->HotStreakType) : std::nullopt;
}

bool HotStreakManager::IsLocalFeature() const {
  const liveops::InstancePtr instance = ActiveInstance();
  return instance && instance->FeatureData() && instance->FeatureData()->IsLocal();
}

// The result is a fraction from 0 to 1, not a number up to 100. Every tier fills an equal share of
// the bar, however many wins it asks for. With tiers at 3, 5 and 8 and progress 6, two tiers are
// reached, giving 2/3; one of the three wins to the next adds 1/3 of a share, or 1/9, for about
// 0.78 in all.
float HotStreakManager::CalculateProgressAsPercentage() const {
  const std::vector<HotStreakTier> tiers = GetTiers();
  if (tiers.empty()) return 0;
  const auto count = static_cast<float>(tiers.size());
  const int current = CurrentTierIndex();
  const float base = static_cast<float>(current + 1) / count;
  // With the last tier reached there is no next one, so this return must come before tiers[current
  // + 1] is read.
  if (base >= 1) return base;
  // Before the first tier the count starts from 0 wins: progress 1 towards a first tier at 3, of
  // three tiers, gives 1/9.
  const int reached = current < 0 ? 0 : tiers[current].RequiredWins;
  const int next = tiers[current + 1].RequiredWins;
  // Tiers that ask for the same wins leave nothing to fill between them.
  if (next <= reached) return base;
  return base + static_cast<float>(Progress() - reached) / static_cast<float>(next - reached) / count;
}

void HotStreakManager::IncreaseProgress(int levelNumber) {
  if (!IsHotStreakActive()) return;
  // Moves the progress before the event is built, so the tier reported includes this win. With a
  // first tier at 3 wins, the third win reports TierReached 1; the tier counts from 1, and 0 means
  // none.
  SetProgress(Progress() + 1);
  const liveops::InstancePtr instance = ActiveInstance();
  if (!analytics || !instance) return;
  HotStreakTierReached event;
  event.FeatureInstanceID = instance->Id();
  event.LevelMapNumber = levelNumber;
  event.TierReached = CurrentTierIndex() + 1;
  analytics->LogEvent(event);
}

void HotStreakManager::ResetProgress(int levelNumber) {
  if (!IsHotStreakActive()) return;
  const liveops::InstancePtr instance = ActiveInstance();
  // The event has to be logged before the progress is cleared, or it would report a streak of 0. A
  // loss after 6 wins, with tiers at 3, 5 and 8, reports TierReached 2 and StreakLength 6.
  if (analytics && instance) {
    HotStreakLost event;
    event.FeatureInstanceID = instance->Id();
    event.LevelMapNumber = levelNumber;
    event.TierReached = CurrentTierIndex() + 1;
    event.StreakLength = Progress();
    analytics->LogEvent(event);
  }
  SetProgress(0);
}

// The global streak waits until the player has once started a local one; without type data it does
// not start. The flag makes this and ShouldActiveLocalHotStreak exclude each other.
bool HotStreakManager::ShouldActivateHotStreak() const {
  const auto typeData = TypeCustomData();
  return Config().FeatureEnabled && typeData && typeData->HasEverStartedLocalFeature &&
         provider->FarthestUnlockedLevelHumanNumber() >= Config().LevelRequiredGlobal &&
         featureManager.CanActivateFeature(*this);
}

// Missing type data counts as never having started, so here, unlike for the global streak, it does
// not stand in the way.
bool HotStreakManager::ShouldActiveLocalHotStreak() const {
  const auto typeData = TypeCustomData();
  return Config().FeatureEnabled && !(typeData && typeData->HasEverStartedLocalFeature) &&
         provider->FarthestUnlockedLevelHumanNumber() >= Config().LevelRequiredLocal &&
         featureManager.CanActivateLocalFeature(*this);
}

// A global streak takes its data from the feature manager. A local one has no such source, so its
// type and tiers are copied from the configuration into the meta data, and later configuration
// changes do not reach it. Callers check the matching Should method first, as nothing is checked
// here.
void HotStreakManager::ActivateHotStreak(bool local) {
  if (!local) {
    featureManager.ActivateFeature(Self());
    return;
  }
  HotStreakMetaData meta;
  meta.HotStreakType = Config().HotStreakType;
  meta.Tiers = Config().Tiers;
  featureManager.ActivateLocalFeature(Self(), Config().MaxPlayTimeDurationLocal,
                                      core::JsonSerializer::ObjectToHashtable(meta));
  // In the same frame as the instance, so that the save holds both or neither.
  if (const auto typeData = TypeCustomData()) typeData->HasEverStartedLocalFeature = true;
  // Saved only after both the instance and the flag are in place.
  provider->SaveLocalSettings();
}

bool HotStreakManager::ShouldDeactivateHotStreak() const { return featureManager.ShouldDeactivateFeature(*this); }

void HotStreakManager::DeactivateHotStreak() { featureManager.DeactivateFeature(*this); }

Routine HotStreakManager::ShowProgressViewAndWait() {
  co_yield provider->ShowProgressViewAndWait();
  // Cleared after the wait, so the flag can still be read while the view is open. It is cleared
  // even when there was no view to show.
  progressChanged = false;
}

std::shared_ptr<HotStreakInstanceCustomData> HotStreakManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<HotStreakInstanceCustomData>();
}

std::shared_ptr<HotStreakTypeCustomData> HotStreakManager::NewFeatureTypeCustomData() {
  return std::make_shared<HotStreakTypeCustomData>();
}

// Keeps the larger progress, with a missing side counting as 0: 4 here and 6 in the cloud give 6.
void HotStreakManager::MergeFeatureInstanceStates(HotStreakInstanceCustomData& toMerge,
                                                  const HotStreakInstanceCustomData* current,
                                                  const HotStreakInstanceCustomData* cloud) {
  toMerge.Progress = std::max(current ? current->Progress : 0, cloud ? cloud->Progress : 0);
}

// Once true on either side the flag stays true, so a merge does not bring back the first local
// streak.
void HotStreakManager::MergeFeatureTypeState(HotStreakTypeCustomData& toMerge, const HotStreakTypeCustomData* current,
                                             const HotStreakTypeCustomData* cloud) {
  toMerge.HasEverStartedLocalFeature =
      (current && current->HasEverStartedLocalFeature) || (cloud && cloud->HasEverStartedLocalFeature);
}

void HotStreakManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  // An instance without activation data has nothing to change, so nothing is saved either.
  if (!instance || !instance->FeatureInstanceActivationData) return;
  instance->FeatureInstanceActivationData->ActivationServerTimeStamp = -1;
  provider->SaveLocalSettings();
}

// No timer in the manager ends a streak: it is ended when this is called and the feature manager
// finds it due.
void HotStreakManager::FadeToBlack() {
  if (ShouldDeactivateHotStreak()) DeactivateHotStreak();
}

// Both known steps leave the data as it is. Only single steps are accepted, so going from 0 to 2
// takes two calls, and a direct jump throws.
std::optional<Hashtable> HotStreakManager::UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) {
  if ((fromVersion == 0 && toVersion == 1) || (fromVersion == 1 && toVersion == 2)) return metaData;
  throw InvalidOperationError("The hot streak cannot upgrade its meta data from version " +
                              std::to_string(fromVersion) + " to " + std::to_string(toVersion));
}

std::shared_ptr<const liveops::FeatureNotificationSettings> HotStreakManager::GetFeatureNotificationSettings() const {
  return liveops::NotificationSettingsIn(provider->Config());
}

std::string HotStreakManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                  const liveops::ActivatedFeatureInstanceData& instance) {
  return provider->GetTextForNotification(timeSpan, instance);
}

// ---------------------------------------------------------------------------------------------------------------------
// The map's popups

void HotStreakStartPopup::Describe(TypeBuilder<HotStreakStartPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Popups.HotStreakStartPopup").Base<views::IMapPopup>();
}

// An active streak blocks a new one. The local streak is asked about first, and a player who
// qualifies for neither gets no popup.
void HotStreakStartPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (manager->IsHotStreakActive()) return;
  if (manager->ShouldActiveLocalHotStreak()) {
    popupFlow.AddPopup(Start(true));
  } else if (manager->ShouldActivateHotStreak()) {
    popupFlow.AddPopup(Start(false));
  }
}

Routine HotStreakStartPopup::Start(bool local) {
  // Activation comes before the view, because without an instance the manager reports no tiers and
  // no progress to show.
  manager->ActivateHotStreak(local);
  co_yield manager->ShowProgressViewAndWait();
}

void HotStreakProgressPopup::Describe(TypeBuilder<HotStreakProgressPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Popups.HotStreakProgressPopup").Base<views::IMapPopup>();
}

// The view's closing clears the flag, so the same progress does not bring this popup up again.
void HotStreakProgressPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (manager->IsHotStreakActive() && manager->ProgressChanged())
    popupFlow.AddPopup(manager->ShowProgressViewAndWait());
}

void HotStreakSessionPopup::Describe(TypeBuilder<HotStreakSessionPopup>& type) {
  type.FullName("QuorvelModules.PuzzleGame.HotStreak.Popups.HotStreakSessionPopup").Base<views::IMapPopup>();
}

void HotStreakSessionPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (manager->IsHotStreakActive()) popupFlow.AddPopup(manager->ShowProgressViewAndWait());
}

}  // namespace tobrin::features
