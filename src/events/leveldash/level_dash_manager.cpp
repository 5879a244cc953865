/*
 * Runs a timed race over levels within a group, from joining to the prize. UpdateFeatureState
 * joins or refreshes; the instance is activated only once the service has answered the join, and
 * StartFeature then records the start level. Finished levels are submitted while the dash is
 * active, and SyncStatus leads a screen to the standing, the results or an error. EndFeature
 * closes the instance and clears the local standing. The prize outlives it in the type data, where
 * EndPreviousInstanceOfFeature notes the place and TakePreviousPrize pays it once.
 */
#include "events/leveldash/level_dash_manager.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/json_marks.h"
#include "liveops/manager/feature_manager.h"
#include "views/localization/l.h"

namespace tobrin::events::leveldash {

using cloud::ReturnCode;

void LevelDashConfig::Reward::Describe(TypeBuilder<Reward>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashConfig.Reward")
      .Mark(core::ObsoleteJsonName{{"Package"}})
      .Json("Rank", &Reward::Rank)
      .Json("Items", &Reward::Items);
}

void LevelDashConfig::Describe(TypeBuilder<LevelDashConfig>& type) {
  using T = LevelDashConfig;
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashConfig")
      .Mark(ConfigProvider{"LevelDashConfig"})
      .Json("Enabled", &T::FeatureEnabled)
      .Json("LevelRequired", &T::LevelRequired)
      .Json("MinimumRequiredLevels", &T::MinimumRequiredLevels)
      .Json("Rewards", &T::Rewards)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

// The short keys are the stored form of the fields: renaming one would make older data read as if
// that field had not been written.
void LevelDashInstanceCustomData::Describe(TypeBuilder<LevelDashInstanceCustomData>& type) {
  constexpr const char* kName = "QuorvelModules.PuzzleGames.LevelDash.LevelDashInstanceCustomData";
  using T = LevelDashInstanceCustomData;
  type.FullName(kName)
      .Base<liveops::FeatureInstanceCustomData>()
      .Mark(core::JsonType{kName})
      .Mark(core::ObsoleteJsonName{{"irjr"}})
      .Json("jid", &T::JoinedInstanceId)
      .Json("sl", &T::StartLevel)
      .Json("rr", &T::ReceivedRewardStatus)
      .Json("hrfs", &T::HasReceivedFinalStatus);
}

void LevelDashTypeCustomData::Describe(TypeBuilder<LevelDashTypeCustomData>& type) {
  constexpr const char* kName = "QuorvelModules.PuzzleGames.LevelDash.LevelDashTypeCustomData";
  type.FullName(kName)
      .Base<liveops::FeatureTypeCustomData>()
      .Mark(core::JsonType{kName})
      .Json("mrpld", &LevelDashTypeCustomData::MyRankForPreviousLevelDash)
      .Json("mrpldid", &LevelDashTypeCustomData::PreviousLevelDashId);
}

void LocalPersistableState::Describe(TypeBuilder<LocalPersistableState>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LocalPersistableState")
      .Json("en", &LocalPersistableState::entry)
      .Json("ens", &LocalPersistableState::Entries)
      .Json("tcu", &LocalPersistableState::Users);
}

const cloud::CloudUser* LocalPersistableState::GetUser(std::string_view userId) const {
  return competitions::FindUser(Users, userId);
}

void BaseLevelDashEvent::Describe(TypeBuilder<BaseLevelDashEvent>& type) {
  type.Base<BasicEvent>()
      .Field("startingLevel", &BaseLevelDashEvent::startingLevel)
      .Field("subContextIdentifier", &BaseLevelDashEvent::subContextIdentifier)
      .Field("bucketId", &BaseLevelDashEvent::bucketId);
}

void LevelDashStarted::Describe(TypeBuilder<LevelDashStarted>& type) {
  type.Base<BaseLevelDashEvent>().Mark(EventAttribute{"levelDashStarted"});
}

void LevelDashEnded::Describe(TypeBuilder<LevelDashEnded>& type) {
  type.Base<BaseLevelDashEvent>()
      .Mark(EventAttribute{"levelDashEnded"})
      .Field("endingLevel", &LevelDashEnded::endingLevel);
}

void LevelDashManager::Describe(TypeBuilder<LevelDashManager>& type) {
  type.FullName("QuorvelModules.PuzzleGames.LevelDash.LevelDashManager")
      .Base<liveops::IFeatureTypeHandler, liveops::IEndPreviousFeature, liveops::IFeatureNotifications>()
      .Mark(liveops::MainMapFeatureAttribute{})
      .Mark(liveops::DisplayNameAttribute{"Level Dash 🏁"});
}

LevelDashManager::LevelDashManager(liveops::IFeatureManager* featureManager,
                                   std::shared_ptr<ILevelDashDataProvider> dataProvider,
                                   cloud::IRequestFactory& requestFactory,
                                   std::shared_ptr<const accounts::IAccount> account)
    : featureManager(liveops::RequiredFeatureManager(featureManager)),
      dataProvider(std::move(dataProvider)),
      account(account),
      levelDashCloud(*account, requestFactory) {
  // The parameter of the same name was moved from above, so the check has to read the member; the
  // subscription below needs the provider to exist.
  if (!this->dataProvider) throw ArgumentError("dataProvider");
  if (!this->account) throw ArgumentError("account");
  levelCompleted = this->dataProvider->LevelCompleted.Subscribe([this] { OnCompleteLevel(); });
}

// The sync routine works on this manager's members, so it must not resume after they are gone.
LevelDashManager::~LevelDashManager() { syncFiber.Terminate(); }

std::shared_ptr<LevelDashInstanceCustomData> LevelDashManager::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<LevelDashInstanceCustomData>();
}

std::shared_ptr<LevelDashTypeCustomData> LevelDashManager::NewFeatureTypeCustomData() {
  return std::make_shared<LevelDashTypeCustomData>();
}

// Settles the start level first. A positive level beats a negative one: device -1 and cloud 8 give
// 8. Two different positive levels take the cloud's side, so device 12 and cloud 15 give 15; equal
// ones keep the level and the higher-numbered reward status. With no positive level on either
// side, toMerge keeps the level and status it came with.
void LevelDashManager::MergeFeatureInstanceStates(LevelDashInstanceCustomData& toMerge,
                                                  const LevelDashInstanceCustomData* current,
                                                  const LevelDashInstanceCustomData* cloud) {
  const LevelDashInstanceCustomData none;
  const LevelDashInstanceCustomData& device = current ? *current : none;
  const LevelDashInstanceCustomData& other = cloud ? *cloud : none;
  const auto take = [&toMerge](const LevelDashInstanceCustomData& state) {
    toMerge.JoinedInstanceId = state.JoinedInstanceId;
    toMerge.StartLevel = state.StartLevel;
    toMerge.ReceivedRewardStatus = state.ReceivedRewardStatus;
  };
  const int c = device.StartLevel;
  const int d = other.StartLevel;
  if (c < 0 && d > 0) {
    take(other);
  } else if (c >= 1 && d < 0) {
    take(device);
  } else if (c >= 1 && d >= 1 && c == d) {
    toMerge.StartLevel = c;
    toMerge.ReceivedRewardStatus = std::max(device.ReceivedRewardStatus, other.ReceivedRewardStatus);
  } else if (c >= 1 && d >= 1) {
    take(other);
  }
  const std::string& mine = device.JoinedInstanceId;
  const std::string& theirs = other.JoinedInstanceId;
  // The joined id is decided on its own, whichever side won above: a single known id is kept, two
  // equal ones count as one, and two different ones keep neither.
  toMerge.JoinedInstanceId = mine.empty() ? theirs : theirs.empty() || theirs == mine ? mine : "";
  // Cleared after a merge, so that a dash due to end asks the service again for its standing.
  toMerge.HasReceivedFinalStatus = false;
}

// With the device at place 2 and the cloud at -1 for the same dash, the result is -1. If the
// device holds place 1 of a newer dash, the cloud's -1 belongs to another id and the device's
// place 1 stands.
void LevelDashManager::MergeFeatureTypeState(LevelDashTypeCustomData& toMerge, const LevelDashTypeCustomData* current,
                                             const LevelDashTypeCustomData* cloud) {
  const LevelDashTypeCustomData none;
  const LevelDashTypeCustomData& device = current ? *current : none;
  const LevelDashTypeCustomData& other = cloud ? *cloud : none;
  // A prize owed stays with the device that the service presented it to: that device's record wins, so a copy of
  // the place in the cloud is never paid a second time by another device. A prize paid on either side stays paid:
  // for the same dash, the mark -1 wins over an owed place.
  if (!device.PreviousLevelDashId.empty() && device.PreviousLevelDashId == other.PreviousLevelDashId &&
      (device.MyRankForPreviousLevelDash < 0 || other.MyRankForPreviousLevelDash < 0)) {
    toMerge.MyRankForPreviousLevelDash = -1;
    toMerge.PreviousLevelDashId = device.PreviousLevelDashId;
    return;
  }
  toMerge.MyRankForPreviousLevelDash = device.MyRankForPreviousLevelDash;
  toMerge.PreviousLevelDashId = device.PreviousLevelDashId;
}

void LevelDashManager::FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) {
  // An end one second after the Unix epoch is long past, so the removed feature's schedule counts
  // as over.
  if (instance && instance->FeatureData()) instance->FeatureData()->SetEndUnixTime(1);
}

// Only the step from 0 to 1 is known, and it hands the data back unchanged; any other pair throws,
// equal versions included.
std::optional<Hashtable> LevelDashManager::UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) {
  if (fromVersion == 0 && toVersion == 1) return metaData;
  throw InvalidOperationError("Level dash cannot upgrade its meta data from version " + std::to_string(fromVersion) +
                              " to " + std::to_string(toVersion));
}

std::shared_ptr<const liveops::FeatureNotificationSettings> LevelDashManager::GetFeatureNotificationSettings() const {
  return liveops::NotificationSettingsIn(Config());
}

std::string LevelDashManager::GetNotificationText(std::chrono::seconds timeSpan,
                                                  const liveops::ActivatedFeatureInstanceData& instance) {
  return dataProvider->GetTextForNotification(timeSpan, instance);
}

liveops::InstancePtr LevelDashManager::ActiveInstance() const { return featureManager.GetActivatedFeature(*this); }

std::shared_ptr<LevelDashInstanceCustomData> LevelDashManager::CustomInstanceData() const {
  return liveops::GetFeatureInstanceCustomData(featureManager, *this);
}

std::shared_ptr<LevelDashTypeCustomData> LevelDashManager::TypeCustomData() const {
  return liveops::GetFeatureTypeCustomData(featureManager, *this);
}

bool LevelDashManager::FeatureEnabled() const {
  const auto config = Config();
  return config && config->FeatureEnabled;
}

// Without an instance the result is -1, which fails the test in IsActive and is raised to 0 for
// display in GetTimeRemainingAsString.
int LevelDashManager::SecondsLeft() const {
  const auto instance = ActiveInstance();
  return instance ? featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*instance) : -1;
}

bool LevelDashManager::IsActive() const { return FeatureEnabled() && IsActiveOnClient() && SecondsLeft() > 0; }

// Unlike IsActive, this does not look at the config switch, so a dash switched off while it runs
// can still be ended.
bool LevelDashManager::ShouldEnd() const { return IsActiveOnClient() && featureManager.ShouldDeactivateFeature(*this); }

// The player must have come far enough and still have enough levels ahead. With 20 required and at
// least 30 left, a player at level 50 is refused when 75 levels exist, as 25 remain, and accepted
// when 80 do. A dash that is due to end also blocks a new start until it is deactivated.
bool LevelDashManager::AreBasicStartConditionsMet() const {
  const auto config = Config();
  if (!config || !config->FeatureEnabled) return false;
  const int farthest = dataProvider->FarthestCompletedLevelHumanNumber();
  return farthest >= config->LevelRequired &&
         dataProvider->MaxAvailableLevelHumanNumber() - farthest >= config->MinimumRequiredLevels &&
         !(IsActiveOnClient() && featureManager.ShouldDeactivateFeature(*this));
}

bool LevelDashManager::ShouldStart() const {
  return AreBasicStartConditionsMet() && featureManager.CanActivateFeature(*this);
}

// Joining leaves the start level alone and StartFeature writes it, so a player who has joined but
// not started still gets false.
bool LevelDashManager::HasPresentedStartView() const {
  const auto data = CustomInstanceData();
  return data && data->StartLevel > 0;
}

// A positive place is a prize still owed; TakePreviousPrize turns it into -1 once paid.
bool LevelDashManager::ShouldShowPreviousEndView() const {
  const auto data = TypeCustomData();
  return data && data->MyRankForPreviousLevelDash > 0;
}

std::string LevelDashManager::GetTimeRemainingAsString() const {
  const int left = SecondsLeft();
  return views::L::FormatSecondsAsColumnSeparated(std::max(left, 0), views::L::Get("Ended"));
}

std::string LevelDashManager::GetDeviceId() const { return competitions::OwnDeviceId(*account); }

std::string LevelDashManager::GetUserId() const { return competitions::OwnUserId(*account); }

// Sorts the stored list itself, farthest level first, and returns a reference to it, so a later
// update changes what the caller sees; copy it to keep it. The sort is stable, so tied players
// hold their order from one call to the next.
std::vector<Entry>& LevelDashManager::GetAllEntries() {
  std::vector<Entry>& entries = LocalState().Entries;
  std::ranges::stable_sort(entries, std::greater<>(), &Entry::MaxLevel);
  return entries;
}

std::vector<Entry> LevelDashManager::GetAllOtherEntries() {
  std::vector<Entry> others = GetAllEntries();
  const auto own = std::ranges::find_if(others, [this](const Entry& entry) { return IsOwn(entry); });
  // The erase works on a copy, so the stored standing keeps the player's row.
  if (own != others.end()) others.erase(own);
  return others;
}

// Tied players share a rank and the next level down gets the next number: levels 40, 40, 35, 30
// rank 1, 1, 2, 3. The list must already be sorted by level, since only neighbours are compared. A
// player who is not in it gets -1.
int LevelDashManager::GetRank(const std::vector<Entry>& entries, std::string_view deviceId, std::string_view userId) {
  int rank = 1;
  for (size_t index = 0; index < entries.size(); ++index) {
    if (index > 0 && entries[index].MaxLevel != entries[index - 1].MaxLevel) ++rank;
    if (entries[index].IsOwnedByDeviceOrUser(deviceId, userId)) return rank;
  }
  return -1;
}

int LevelDashManager::GetMyIndexInList(const std::vector<Entry>& entries) const {
  for (size_t index = 0; index < entries.size(); ++index) {
    if (IsOwn(entries[index])) return static_cast<int>(index);
  }
  return -1;
}

int LevelDashManager::GetRewardsCount() const {
  const auto config = Config();
  return config ? static_cast<int>(config->Rewards.size()) : 0;
}

// Looks for the Rank written in the config rather than a position in the list, and returns a copy
// that does not depend on the config staying loaded.
std::optional<LevelDashConfig::Reward> LevelDashManager::GetReward(int rank) const {
  const auto config = Config();
  if (!config) return std::nullopt;
  const auto found = std::ranges::find(config->Rewards, rank, &LevelDashConfig::Reward::Rank);
  return found == config->Rewards.end() ? std::nullopt : std::optional(*found);
}

void LevelDashManager::UpdateLocalPersistableState(const std::optional<std::vector<Entry>>& entries,
                                                   const std::optional<std::vector<cloud::CloudUser>>& users,
                                                   const std::optional<Entry>& entry) {
  localState.Update(entries, users, entry, [this](const Entry& candidate) { return IsOwn(candidate); });
  // Raised after the update, so listeners read the new rows; an answer without a list raises
  // nothing.
  if (entries) OnLevelDashEntriesRefresh.Raise(*this);
}

// Needs the join to have gone through: the instance comes from its activation and the group id in
// the logged event from the local standing it filled. The start level is saved before listeners
// are told, so they find the dash already started.
void LevelDashManager::StartFeature() {
  const auto data = CustomInstanceData();
  const auto instance = ActiveInstance();
  if (!data || !instance) return;
  data->StartLevel = dataProvider->FarthestCompletedLevelHumanNumber();
  Save();
  OnLevelDashStarted.Raise(*this);
  LevelDashStarted started;
  started.startingLevel = data->StartLevel;
  started.subContextIdentifier = instance->Id();
  started.bucketId = LocalState().entry.TournamentId;
  dataProvider->LogStarted(started);
}

// The id, start level and group are read first, because deactivating and resetting the local state
// would take them away before the event is logged. Listeners are told last, when the end is
// already saved. Without an instance nothing happens, so a second call is harmless.
void LevelDashManager::EndFeature() {
  const auto instance = ActiveInstance();
  if (!instance) return;
  const auto data = CustomInstanceData();
  const int startingLevel = data ? data->StartLevel : -1;
  const int endingLevel = dataProvider->FarthestCompletedLevelHumanNumber();
  const std::string id = instance->Id();
  const int bucket = LocalState().entry.TournamentId;
  featureManager.DeactivateFeature(*this);
  ResetLocalState();
  Save();
  LevelDashEnded ended;
  ended.startingLevel = startingLevel;
  ended.subContextIdentifier = id;
  ended.bucketId = bucket;
  ended.endingLevel = endingLevel;
  dataProvider->LogEnded(ended);
  OnLevelDashEnded.Raise(*this);
}

// At most one branch runs per call, and none of them waits for its request. A dash due to end
// fails ShouldStart, so the old one has to be closed through EndFeature before the next can be
// joined; this method itself only refreshes it.
void LevelDashManager::UpdateFeatureState() {
  if (ShouldStart()) {
    FiberCtrl::Pool().Run(SendJointRequest());
  } else if (ShouldEnd()) {
    // The refresh after the end reports too, so that one failure is made good at the next fade.
    const auto data = CustomInstanceData();
    // Once a refresh has succeeded, the ended dash stops asking.
    if (data && !data->HasReceivedFinalStatus) {
      FiberCtrl::Pool().Run(SendGetStatusRequest(
          competitions::Guarded(alive, [this](CloudError error) { OnFinalStatusReceived(error); })));
    }
  } else if (IsActive()) {
    FiberCtrl::Pool().Run(
        SendGetStatusRequest(competitions::Guarded(alive, [this](CloudError error) { OnFinalStatusReceived(error); })));
  }
}

// An empty error means success. A failure clears the mark, so that the ending branch of
// UpdateFeatureState tries again on its next call.
void LevelDashManager::OnFinalStatusReceived(CloudError error) {
  if (const auto data = CustomInstanceData()) {
    data->HasReceivedFinalStatus = !error;
    Save();
  }
}

void LevelDashManager::OnCompleteLevel() {
  // Nobody waits for this submit; SyncStatus sends the farthest level again before it shows the
  // standing.
  if (IsActive()) FiberCtrl::Pool().Run(SendSubmitScoreRequest(nullptr));
}

// Asks the service first and activates the feature only on its answer, so a failed join leaves no
// instance behind and can be tried again later.
Routine LevelDashManager::SendJointRequest() {
  const liveops::FeaturePtr feature = featureManager.GetAvailableFeature(*this);
  if (!feature) co_return;
  using Answer = std::tuple<std::string, std::optional<Entry>, std::optional<std::vector<Entry>>,
                            std::optional<std::vector<cloud::CloudUser>>>;
  const auto answer = std::make_shared<std::optional<Answer>>();
  co_yield levelDashCloud.SendJoinRequest(feature->Id, dataProvider->FarthestCompletedLevelHumanNumber(),
                                          [answer](CloudError error, const std::string& featureId, const auto& entry,
                                                   const auto& entries, const auto& users) {
                                            // The arguments are references that need not outlive
                                            // this call, so the answer is copied into storage
                                            // shared with the routine.
                                            if (!error) *answer = Answer(featureId, entry, entries, users);
                                          });
  // Also empty when another join was in flight, as the callback is then not called; the routine
  // that sent that one does the activating.
  if (!*answer) co_return;
  // The pointer shares ownership of the whole manager while pointing at its handler base, which
  // requires the manager itself to be held by a shared pointer.
  const liveops::InstancePtr instance = featureManager.ActivateFeature(
      liveops::HandlerPtr(shared_from_this(), static_cast<liveops::IFeatureTypeHandler*>(this)), feature);
  if (!instance) co_return;
  const auto& [featureId, entry, entries, users] = **answer;
  UpdateLocalPersistableState(entries, users, entry);
  if (const auto data = instance->GetCustomInstanceData<LevelDashInstanceCustomData>()) {
    data->JoinedInstanceId = featureId;
  }
  Save();
}

Routine LevelDashManager::SendGetStatusRequest(std::function<void(CloudError)> callback) {
  const auto instance = ActiveInstance();
  if (!instance) co_return;
  // Two layers of optional tell three cases apart: the outer one is empty when no answer was
  // delivered, the inner one is empty on success, and otherwise it holds the error code.
  const auto result = std::make_shared<std::optional<CloudError>>();
  co_yield levelDashCloud.SendGetStatusRequest(
      instance->Id(),
      competitions::Guarded(alive, [this, result](CloudError error, const std::string&, const auto& entry,
                                                  const auto& entries, const auto& users) {
        *result = error;
        // A failed refresh keeps the last known standing.
        if (!error) UpdateLocalPersistableState(entries, users, entry);
      }));
  // A request of this kind in flight already answers for both.
  if (callback) callback(result->value_or(std::nullopt));
}

Routine LevelDashManager::SendSubmitScoreRequest(std::function<void(CloudError)> callback) {
  const auto instance = ActiveInstance();
  if (!instance) co_return;
  // Starts without an error, so a submit skipped because another is in flight also reports
  // success. With no instance the routine has already ended and the callback is not called.
  const auto result = std::make_shared<CloudError>();
  co_yield levelDashCloud.SendSubmitScore(instance->Id(), dataProvider->FarthestCompletedLevelHumanNumber(),
                                          [result](CloudError error, const std::string&) { *result = error; });
  if (callback) callback(*result);
}

// Passes the answer on with the status moved from second to last. Unlike the two routines above,
// it does not call back when a request of its kind is already in flight, so a caller that needs an
// outcome must preset one.
Routine LevelDashManager::SendGetRewardStatusRequest(
    std::string featureId, std::function<void(CloudError, std::optional<std::vector<Entry>>,
                                              std::optional<std::vector<cloud::CloudUser>>, RewardStatus)>
                               callback) {
  co_yield levelDashCloud.SendGetRewardStatusRequest(
      featureId, [callback](CloudError error, RewardStatus status, const auto& entries, const auto& users) {
        if (callback) callback(error, entries, users, status);
      });
}

void LevelDashManager::EndPreviousInstanceOfFeature(const liveops::InstancePtr& instance) {
  if (!instance) return;
  const std::string id = instance->Id();
  FiberCtrl::Pool().Run(SendGetRewardStatusRequest(
      id, competitions::Guarded(alive, [this, id](CloudError error, std::optional<std::vector<Entry>> entries,
                                                  std::optional<std::vector<cloud::CloudUser>>, RewardStatus status) {
        if (error || status != RewardStatus::Presented || !entries) return;
        // The sort works on a copy, because this list belongs to the earlier dash and must not
        // replace the standing of a current one.
        std::vector<Entry> sorted = *entries;
        std::ranges::stable_sort(sorted, std::greater<>(), &Entry::MaxLevel);
        const int index = GetMyIndexInList(sorted);
        // The place is the position in the sorted list counted from 1, with ties left in the
        // service's order. With 3 rewards, index 2 is place 3 and is noted, while index 3 is place
        // 4 and earns nothing. A missing config counts as no rewards.
        if (index < 0 || index + 1 > GetRewardsCount()) return;
        const auto data = TypeCustomData();
        // A prize of that dash that was paid already stays paid.
        if (!data || (data->PreviousLevelDashId == id && data->MyRankForPreviousLevelDash < 0)) return;
        data->MyRankForPreviousLevelDash = index + 1;
        data->PreviousLevelDashId = id;
        Save();
      })));
}

// Hands out an owed prize once: a stored 2 sets rank to 2 and becomes -1, and the next call
// returns false without touching rank. The mark is set before the claim, so a call made from
// within it finds nothing owed. The dash's id stays, so that a late answer or a merge still
// recognises the prize as paid.
bool LevelDashManager::TakePreviousPrize(int& rank) {
  const auto data = TypeCustomData();
  if (!data || data->MyRankForPreviousLevelDash <= 0) return false;
  rank = data->MyRankForPreviousLevelDash;
  data->MyRankForPreviousLevelDash = -1;
  dataProvider->ClaimReward(GetReward(rank));
  Save();
  return true;
}

void LevelDashManager::TryToSendGetRewardStatus() {
  const auto instance = ActiveInstance();
  if (!instance) return;
  FiberCtrl::Pool().Run(SendGetRewardStatusRequest(
      instance->Id(),
      competitions::Guarded(alive, [this](CloudError error, std::optional<std::vector<Entry>> entries,
                                          std::optional<std::vector<cloud::CloudUser>> users, RewardStatus status) {
        HandleReceivedRewardStatus(error, entries, users, status);
      })));
}

// An error changes nothing, so a result received earlier survives it. The player's own entry is
// passed as none because this answer carries only the lists, and the status is dropped if the
// instance has ended meanwhile.
void LevelDashManager::HandleReceivedRewardStatus(CloudError error, const std::optional<std::vector<Entry>>& entries,
                                                  const std::optional<std::vector<cloud::CloudUser>>& users,
                                                  RewardStatus status) {
  if (error) return;
  UpdateLocalPersistableState(entries, users, std::nullopt);
  if (const auto stored = CustomInstanceData()) stored->ReceivedRewardStatus = status;
  Save();
}

void LevelDashManager::SyncStatus(SyncCallback syncCallback) { syncFiber.Start(SyncStatusCr(std::move(syncCallback))); }

Routine LevelDashManager::WaitForSyncingEnd() {
  while (!syncFiber.IsTerminated()) co_yield kNextFrame;
}

// While the dash runs, the farthest level is submitted before the standing is fetched, so that the
// fetched rows can include it; either error stops the chain. Once it is due to end, the final
// result is shown instead, from storage if a valid one is there. In any other state the routine
// ends without calling back.
Routine LevelDashManager::SyncStatusCr(SyncCallback callback) {
  const auto error = std::make_shared<ReturnCode>(ReturnCode::NoError);
  // Handed to HandleError by value, yet read here afterwards: the copies share one result.
  EnumeratorResult<bool> goOn;
  if (IsActive()) {
    co_yield SendSubmitScoreRequest([error](CloudError code) { *error = code.value_or(ReturnCode::NoError); });
    co_yield HandleError(error, callback, goOn);
    if (!goOn.Value()) co_return;
    // Whatever goes wrong here is reported as a connection error, while the submit above passes on
    // its own code.
    co_yield SendGetStatusRequest(
        [error](CloudError code) { *error = code ? ReturnCode::ClientConnectionError : ReturnCode::NoError; });
    co_yield HandleError(error, callback, goOn);
    if (!goOn.Value()) co_return;
    if (callback) co_yield callback(SyncResultView::Leaderboard, ReturnCode::NoError);
    co_return;
  }
  if (!ShouldEnd()) co_return;
  const auto instance = ActiveInstance();
  if (!instance) co_return;
  const auto data = CustomInstanceData();
  if (data && data->IsReceivedValidResultResponse()) {
    if (callback) co_yield callback(SyncResultView::Results, ReturnCode::NoError);
    co_return;
  }
  *error = ReturnCode::UnexpectedError;
  // The error set just before stands if no answer is delivered, for instance because another such
  // request is in flight; the screen then gets an error rather than results that were not
  // received.
  co_yield SendGetRewardStatusRequest(
      instance->Id(),
      competitions::Guarded(alive,
                            [this, error](CloudError code, std::optional<std::vector<Entry>> entries,
                                          std::optional<std::vector<cloud::CloudUser>> users, RewardStatus status) {
                              *error = code.value_or(ReturnCode::NoError);
                              HandleReceivedRewardStatus(code, entries, users, status);
                            }));
  co_yield HandleError(error, callback, goOn);
  if (!goOn.Value()) co_return;
  if (callback) co_yield callback(SyncResultView::Results, ReturnCode::NoError);
}

// Sets goOn afresh on each call, as the caller uses it for several steps. The error is read only
// after the schedule refresh, which is given the shared code and can change it. On a remaining
// error the callback is awaited with the error view, and goOn tells the caller to stop.
Routine LevelDashManager::HandleError(std::shared_ptr<ReturnCode> error, SyncCallback callback,
                                      EnumeratorResult<bool> goOn) {
  goOn.Set(true);
  co_yield competitions::RefreshOutdatedSchedule(&featureManager, error);
  if (*error == ReturnCode::NoError) co_return;
  goOn.Set(false);
  if (callback) co_yield callback(SyncResultView::Error, *error);
}

}  // namespace tobrin::events::leveldash
