/*
 * Follows the star tournament from level play to payout. The provider's level events feed
 * activeLevel, which remembers the stars from before play, and a win sends the difference to
 * starTournamentCloud. Standings are read from localPersistedState, ranked, and matched with the
 * prizes in the config. The popups drive the end: a payout adds the coins, clears what allowed it
 * and then saves, so a repeated call finds nothing left to pay.
 */
#include "events/startournament/star_tournament_manager.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "core/json/json_marks.h"
#include "events/startournament/star_tournament_popups.h"
#include "liveops/manager/feature_manager.h"
#include "views/localization/l.h"

namespace tobrin::events::startournament {

using views::L;

void StarTournamentConfig::Reward::Describe(TypeBuilder<Reward>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentConfig.Reward")
      .Mark(core::ObsoleteJsonName{{"Package"}})
      .Json("Rank", &Reward::Rank)
      .Json("Items", &Reward::Items);
}

void StarTournamentConfig::Describe(TypeBuilder<StarTournamentConfig>& type) {
  using T = StarTournamentConfig;
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentConfig")
      .Mark(ConfigProvider{"StarTournamentConfig"})
      .Json("Enabled", &T::FeatureEnabled)
      .Json("LevelRequired", &T::LevelRequired)
      .Json("Rewards", &T::Rewards)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

void StarTournamentInstanceCustomData::Describe(TypeBuilder<StarTournamentInstanceCustomData>& type) {
  constexpr const char* kName = "QuorvelModules.PuzzleGames.StarTournament.StarTournamentInstanceCustomData";
  type.FullName(kName)
      .Base<liveops::FeatureInstanceCustomData>()
      .Mark(core::JsonType{kName})
      .Json("svp", &StarTournamentInstanceCustomData::StartedViewPresented)
      .Json("jid", &StarTournamentInstanceCustomData::JoinedInstanceId);
}

void OldStartTournamentInfo::Describe(TypeBuilder<OldStartTournamentInfo>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.OldStartTournamentInfo")
      .Json("fid", &OldStartTournamentInfo::FeatureId)
      .Json("nev", &OldStartTournamentInfo::NeedToShowEndedViewOldTournament)
      .Json("cot", &OldStartTournamentInfo::RewardForOldTournament);
}

void StarTournamentTypeCustomData::Describe(TypeBuilder<StarTournamentTypeCustomData>& type) {
  constexpr const char* kName = "QuorvelModules.PuzzleGames.StarTournament.StarTournamentTypeCustomData";
  type.FullName(kName)
      .Base<liveops::FeatureTypeCustomData>()
      .Mark(core::JsonType{kName})
      .Json("ost", &StarTournamentTypeCustomData::OldTournamentInfo);
}

void StarTournamentManager::Describe(TypeBuilder<StarTournamentManager>& type) {
  type.FullName("QuorvelModules.PuzzleGames.StarTournament.StarTournamentManager")
      .Base<liveops::IFeatureTypeHandler, liveops::IEndPreviousFeature, liveops::IFeatureNotifications>()
      .Mark(liveops::MainMapFeatureAttribute{})
      .Mark(liveops::DisplayNameAttribute{"Star Tournament ⭐"});
}

// Members are built in the order the class declares them, so account is copied into its member
// before the parameter is moved on to starTournamentCloud. That object receives *this while the
// manager is still being built, with localPersistedState ready but activeLevel not yet.
StarTournamentManager::StarTournamentManager(liveops::IFeatureManager* featureManager,
                                             std::shared_ptr<IStarTournamentProvider> provider,
                                             cloud::IRequestFactory& requestFactory,
                                             std::shared_ptr<const accounts::IAccount> account,
                                             ConfigGetter<StarTournamentConfig> configGetter)
    : featureManager(liveops::RequiredFeatureManager(featureManager)),
      provider(std::move(provider)),
      account(account),
      configGetter(configGetter),
      starTournamentCloud(*this, std::move(account), requestFactory) {
  // The parameter of the same name has been moved from by now, so the check has to look at the
  // member.
  if (!this->provider) throw ArgumentError("provider");
  // Both handlers capture this. The subscriptions are the last members declared and so the first
  // destroyed, before activeLevel and starTournamentCloud, which the handlers use.
  levelCompleted = this->provider->OnLevelCompleted.Subscribe([this](int level) { OnLevelEnd(level); });
  levelStarted = this->provider->OnLevelStarted.Subscribe([this](int level) { OnLevelStart(level); });
}

std::shared_ptr<StarTournamentManager> StarTournamentManager::Create(liveops::IFeatureManager& featureManager,
                                                                     map::IMapPopupManager& popups,
                                                                     std::shared_ptr<IStarTournamentProvider> provider,
                                                                     cloud::IRequestFactory& requestFactory,
                                                                     std::shared_ptr<const accounts::IAccount> account,
                                                                     ConfigGetter<StarTournamentConfig> configGetter) {
  auto manager = std::make_shared<StarTournamentManager>(&featureManager, std::move(provider), requestFactory,
                                                         std::move(account), configGetter);
  // The map's popups keep them for the process.
  popups.RegisterPopupObject(std::make_shared<StarTournamentEndedPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<StarTournamentStartedPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<StarTournamentOldEndedPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<StarTournamentStarsRewardPopup>(manager));
  popups.RegisterPopupObject(std::make_shared<StarTournamentStartSessionPopup>(manager));
  return manager;
}

std::shared_ptr<StarTournamentInstanceCustomData> StarTournamentManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<StarTournamentInstanceCustomData>();
}

std::shared_ptr<StarTournamentTypeCustomData> StarTournamentManager::NewFeatureTypeCustomData() {
  return std::make_shared<StarTournamentTypeCustomData>();
}

// A joined id survives only if the two copies do not contradict each other. Device "a" with an
// empty cloud id gives "a", "a" on both sides gives "a", and "a" against "b" gives an empty id,
// which means joined to none. A missing copy counts as an empty one, and the started screen counts
// as seen if either copy says so.
void StarTournamentManager::MergeFeatureInstanceStates(StarTournamentInstanceCustomData& toMerge,
                                                       const StarTournamentInstanceCustomData* current,
                                                       const StarTournamentInstanceCustomData* cloud) {
  const std::string device = current ? current->JoinedInstanceId : "";
  const std::string other = cloud ? cloud->JoinedInstanceId : "";
  toMerge.JoinedInstanceId = device.empty() ? other : other.empty() || other == device ? device : "";
  toMerge.StartedViewPresented = (current && current->StartedViewPresented) || (cloud && cloud->StartedViewPresented);
}

void StarTournamentManager::MergeFeatureTypeState(StarTournamentTypeCustomData& toMerge,
                                                  const StarTournamentTypeCustomData* current,
                                                  const StarTournamentTypeCustomData* cloud) {
  // A prize owed stays with the device that the service presented it to: that device's record wins, a reset one as
  // much as one that owes, so a copy of the debt in the cloud is never paid a second time by another device, and the
  // device that paid it, which reset its record in the same step, keeps it paid.
  const auto info = [](const StarTournamentTypeCustomData* data) -> const OldStartTournamentInfo* {
    // Null both for missing data and for an empty optional, so the branches below only have to
    // tell present from absent.
    return data && data->OldTournamentInfo ? &*data->OldTournamentInfo : nullptr;
  };
  const OldStartTournamentInfo* device = info(current);
  const OldStartTournamentInfo* other = info(cloud);
  if (device && other) {
    toMerge.OldTournamentInfo = *device;
    if (device->FeatureId == other->FeatureId) {
      toMerge.OldTournamentInfo->NeedToShowEndedViewOldTournament = other->NeedToShowEndedViewOldTournament;
    }
  } else if (device || other) {
    toMerge.OldTournamentInfo = device ? *device : *other;
  }
}

void StarTournamentManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  // One second after the Unix epoch is long past, so this puts the instance's end behind the
  // current time. Nothing is deactivated or cleared here.
  if (instance && instance->FeatureData()) instance->FeatureData()->SetEndUnixTime(1);
}

std::optional<Hashtable> StarTournamentManager::UpgradeMetaData(const Hashtable&, int fromVersion, int toVersion) {
  // MetaDataVersion is fixed at 0, so there is no older format to convert from and a call is an
  // error.
  throw InvalidOperationError("The star tournament has no meta data to upgrade from version " +
                              std::to_string(fromVersion) + " to " + std::to_string(toVersion));
}

void StarTournamentManager::EndPreviousInstanceOfFeature(const liveops::InstancePtr& instance) {
  if (instance) starTournamentCloud.RequestPresentForOldTournament(instance->Id());
}

std::shared_ptr<const liveops::FeatureNotificationSettings> StarTournamentManager::GetFeatureNotificationSettings()
    const {
  return liveops::NotificationSettingsIn(Config());
}

std::string StarTournamentManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                       const liveops::ActivatedFeatureInstanceData& instance) {
  return provider->GetTextForNotification(timeSpan, instance);
}

std::shared_ptr<const StarTournamentConfig> StarTournamentManager::Config() const { return configGetter.Get(); }

bool StarTournamentManager::FeatureEnabled() const {
  const auto config = Config();
  return config && config->FeatureEnabled;
}

liveops::InstancePtr StarTournamentManager::ActiveInstance() const { return featureManager.GetActivatedFeature(*this); }

std::shared_ptr<StarTournamentInstanceCustomData> StarTournamentManager::CustomInstanceData() const {
  return liveops::GetFeatureInstanceCustomData(featureManager, *this);
}

std::shared_ptr<StarTournamentTypeCustomData> StarTournamentManager::TypeCustomData() const {
  return liveops::GetFeatureTypeCustomData(featureManager, *this);
}

int StarTournamentManager::SecondsLeft() const {
  return ActiveInstance() ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*ActiveInstance()) : -1;
}

// Stricter than having an instance: once the time has run out the instance can still be there,
// which is what gives the end flow something to work on.
bool StarTournamentManager::IsStarTournamentActive() const {
  return FeatureEnabled() && ActiveInstance() && SecondsLeft() > 0;
}

// The formatter gets the ended text too, because the time is read again after the check and may
// have reached zero in between.
std::string StarTournamentManager::GetTimeRemainingForStarTournamentAsString() const {
  if (!IsStarTournamentActive()) return L::Get("Ended");
  return L::FormatSecondsAsColumnSeparated(SecondsLeft(), L::Get("Ended"));
}

// The level limit is inclusive: with 20 required, 20 unlocked is enough and 19 is not.
bool StarTournamentManager::ShouldStartTournament() const {
  const auto config = Config();
  return config && FarthestUnlockedLevelNumber() >= config->LevelRequired && featureManager.CanActivateFeature(*this);
}

bool StarTournamentManager::ShouldEndTournament() const {
  return ActiveInstance() && featureManager.ShouldDeactivateFeature(*this);
}

// The save comes last, so that the deactivation, the default result and the cleared stars and
// pending submission are written together. Unsubmitted stars left in place would still be there
// when the next tournament starts.
void StarTournamentManager::EndStarTournament() {
  if (!ActiveInstance()) return;
  featureManager.DeactivateFeature(*this);
  localPersistedState.SetReceivedResult(kDefaultPresentResult);
  localPersistedState.ResetLocalState();
  localPersistedState.SetPersistedUnsubmittedStars(0);
  localPersistedState.SetPersistedPendingSubmission(std::nullopt);
  provider->SaveLocal();
}

// The instance check also guards against paying twice, because EndStarTournament deactivates the
// instance. The coins must be added before that call, since it makes the save. An amount of zero
// or less adds nothing but still ends the tournament.
void StarTournamentManager::ClaimReward(int coins) {
  if (!ActiveInstance()) return;
  if (coins > 0) provider->AddCoins(coins);
  EndStarTournament();
}

// The stored record decides whether anything is owed, the argument how much. With 50 coins owed,
// the first call adds 50 and Reset puts NeedToShowEndedViewOldTournament back to 0, so a second
// call with the same argument returns early.
void StarTournamentManager::PayOldTournamentPrize(const OldStartTournamentInfo& info) {
  const auto typeData = TypeCustomData();
  if (!typeData || !typeData->OldTournamentInfo || typeData->OldTournamentInfo->NeedToShowEndedViewOldTournament <= 0) {
    return;
  }
  if (info.RewardForOldTournament.Coins() > 0) provider->AddCoins(info.RewardForOldTournament.Coins());
  typeData->OldTournamentInfo->Reset();
  provider->SaveLocal();
}

// The reward looked up here only chooses the branch. A place without a prize, or a missing config,
// leads to the plain ended view and then to the end of the tournament. With a prize the loop
// itself ends nothing: it repeats until the instance is deactivated elsewhere, as ClaimReward
// does, or the player puts it off, which leaves the instance active for another try.
Routine StarTournamentManager::PerformEndFlow() {
  const auto reward = GetReward(GetMyRank());
  if (!reward) {
    co_yield provider->ShowStarTournamentEndedView(std::nullopt);
    EndStarTournament();
    co_return;
  }
  while (ActiveInstance()) {
    EnumeratorResult<int> result;
    co_yield provider->ShowEndedScreen(result);
    if (result.Value() != 1) co_return;
    starTournamentCloud.SyncStatus();
    // The request has to finish before the loop tests the instance again, or the ended screen
    // would return while it is still open.
    co_yield starTournamentCloud.WaitForSyncingEnd();
  }
}

// Sorts the stored entries in place and returns a reference into localPersistedState, so later
// changes to that state show through it.
const std::vector<Entry>& StarTournamentManager::GetAllParticipants() {
  std::vector<Entry>& entries = localPersistedState.LocalState().Entries;
  std::ranges::stable_sort(entries, std::greater<>(), &Entry::Stars);
  return entries;
}

// The place is the position in the sorted list, so equal stars still get different places: 5, 9
// and 9 stars sort to 9, 9, 5 and rank 1, 2 and 3. Both ids must match, so the same user on
// another device is a different entry.
int StarTournamentManager::GetRank(const Entry& entry) {
  const std::vector<Entry>& participants = GetAllParticipants();
  for (size_t index = 0; index < participants.size(); ++index) {
    if (participants[index].DeviceId == entry.DeviceId && participants[index].UserId == entry.UserId) {
      return static_cast<int>(index) + 1;
    }
  }
  return -1;
}

// Returns a copy, because the config is held only for the length of this call. If two prizes name
// the same rank, the first one counts.
std::optional<StarTournamentConfig::Reward> StarTournamentManager::GetReward(int rank) const {
  const auto config = Config();
  if (!config) return std::nullopt;
  const auto found = std::ranges::find(config->Rewards, rank, &StarTournamentConfig::Reward::Rank);
  return found == config->Rewards.end() ? std::nullopt : std::optional(*found);
}

int StarTournamentManager::GetRewardsAmount() const {
  const auto config = Config();
  return config ? static_cast<int>(config->Rewards.size()) : 0;
}

void StarTournamentManager::OnLevelStart(int levelIndex) {
  if (IsStarTournamentActive()) activeLevel.Start(levelIndex, provider->GetStarsForLevel(levelIndex));
}

void StarTournamentManager::OnLevelEnd(int levelIndex) {
  // Only a win whose level started while the tournament ran counts.
  if (!IsStarTournamentActive() || activeLevel.LevelId != levelIndex || activeLevel.StarsLevelStart < 0) return;
  // Only an improvement counts: a level that stood at 1 star and now has 3 gives 2, and a replay
  // without a better result gives 0.
  const int gain = provider->GetStarsForLevel(levelIndex) - activeLevel.StarsLevelStart;
  starTournamentCloud.Submit(gain);
  activeLevel.End(gain);
  // Closes the attempt, so a second completion event without a new start is ignored. LevelId and
  // the gain stay for the popup that flies the stars.
  activeLevel.StarsLevelStart = -1;
}

}  // namespace tobrin::events::startournament
