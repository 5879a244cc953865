#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "events/competitions/competition_cloud.h"
#include "events/leveldash/level_dash_cloud.h"
#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::events::leveldash {

using competitions::CloudError;

// "LevelDashConfig": who may start a dash, and the prizes by final place.
struct LevelDashConfig {
  static void Describe(TypeBuilder<LevelDashConfig>& type);

  struct Reward {
    static void Describe(TypeBuilder<Reward>& type);
    int Rank = -1;
    std::vector<economy::ItemAmount> Items;
  };

  bool FeatureEnabled = false;
  int LevelRequired = 0;          // the farthest completed main level, counted from 1
  int MinimumRequiredLevels = 0;  // levels that must lie ahead of it
  std::vector<Reward> Rewards;
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

struct LevelDashInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<LevelDashInstanceCustomData>& type);
  // The service has said how the dash ended for the player.
  bool IsReceivedValidResultResponse() const {
    return ReceivedRewardStatus == RewardStatus::Presented ||
           ReceivedRewardStatus == RewardStatus::PreviouslyPresented ||
           ReceivedRewardStatus == RewardStatus::NoValidEntry;
  }

  std::string JoinedInstanceId;
  int StartLevel = -1;  // the farthest completed level when the start view first showed; above 0: presented
  RewardStatus ReceivedRewardStatus = RewardStatus::Default;
  bool HasReceivedFinalStatus = false;  // the last refresh brought a standing
};

// A previous dash that a merge dropped, and where the player finished it while its prize is owed.
struct LevelDashTypeCustomData : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<LevelDashTypeCustomData>& type);

  int MyRankForPreviousLevelDash = 0;  // above 0: owed; -1: paid
  std::string PreviousLevelDashId;     // the dash that the rank belongs to
};

// The group as the service last sent it, kept on the device only.
struct LocalPersistableState {
  static void Describe(TypeBuilder<LocalPersistableState>& type);
  const cloud::CloudUser* GetUser(std::string_view userId) const;

  Entry entry;
  std::vector<Entry> Entries;
  std::vector<cloud::CloudUser> Users;  // names and outside ids only
};

struct BaseLevelDashEvent : BasicEvent {
  static void Describe(TypeBuilder<BaseLevelDashEvent>& type);
  RequiredParam<int> startingLevel;
  RequiredParam<std::string> subContextIdentifier;
  RequiredParam<int> bucketId;
};

struct LevelDashStarted : BaseLevelDashEvent {
  static void Describe(TypeBuilder<LevelDashStarted>& type);
};

struct LevelDashEnded : BaseLevelDashEvent {
  static void Describe(TypeBuilder<LevelDashEnded>& type);
  RequiredParam<int> endingLevel;
};

// The game's side of the dash: progress, prizes and texts.
class ILevelDashDataProvider {
 public:
  virtual ~ILevelDashDataProvider() = default;
  virtual int FarthestCompletedLevelHumanNumber() const = 0;
  // The map dot of the last available level, gates counted.
  virtual int MaxAvailableLevelHumanNumber() const = 0;
  virtual std::shared_ptr<const LevelDashConfig> Config() const = 0;
  // A main level's win has been saved.
  Event<> LevelCompleted;
  // Every item of the prize into the inventory; nothing for none.
  virtual void ClaimReward(const std::optional<LevelDashConfig::Reward>& reward) = 0;
  virtual void Save() = 0;
  virtual void LogStarted(const LevelDashStarted& event) = 0;
  virtual void LogEnded(const LevelDashEnded& event) = 0;
  virtual std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                             const liveops::ActivatedFeatureInstanceData& instanceData) = 0;
};

// What the interactive sync asks the screens to show.
enum class SyncResultView { Leaderboard = 0, Results = 1, Error = 2 };
using SyncCallback = std::function<Routine(SyncResultView view, cloud::ReturnCode error)>;

// Level dash, "level-dash": whoever of five players who started at the same level completes the most levels in a day
// of their own wins.
class LevelDashManager final : public Object,
                               public liveops::IFeatureTypeHandlerOf<LevelDashInstanceCustomData,
                                                                     liveops::FeatureMetaData, LevelDashTypeCustomData>,
                               public liveops::IEndPreviousFeature,
                               public liveops::IFeatureNotifications {
 public:
  static void Describe(TypeBuilder<LevelDashManager>& type);
  static constexpr std::string_view kFeatureType = "level-dash";
  static constexpr std::string_view kLocalStateKey = "LevelDashManager:LocalPersistableState";

  // Null arguments are ArgumentErrors naming them.
  LevelDashManager(liveops::IFeatureManager* featureManager, std::shared_ptr<ILevelDashDataProvider> dataProvider,
                   cloud::IRequestFactory& requestFactory, std::shared_ptr<const accounts::IAccount> account);
  ~LevelDashManager() override;

  Event<LevelDashManager&> OnLevelDashStarted;
  Event<LevelDashManager&> OnLevelDashEntriesRefresh;
  Event<LevelDashManager&> OnLevelDashEnded;

  // The feature framework's side.
  std::shared_ptr<LevelDashInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<LevelDashTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStates(LevelDashInstanceCustomData& toMerge, const LevelDashInstanceCustomData* current,
                                  const LevelDashInstanceCustomData* cloud) override;
  void MergeFeatureTypeState(LevelDashTypeCustomData& toMerge, const LevelDashTypeCustomData* current,
                             const LevelDashTypeCustomData* cloud) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  void FadeToBlack() override { UpdateFeatureState(); }
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 0; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  void EndPreviousInstanceOfFeature(const liveops::InstancePtr& instance) override;
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;

  // Queries of the screens and the map.
  std::shared_ptr<const LevelDashConfig> Config() const { return dataProvider->Config(); }
  ILevelDashDataProvider& DataProvider() const { return *dataProvider; }
  LevelDashCloud& Cloud() { return levelDashCloud; }
  liveops::InstancePtr ActiveInstance() const;
  std::shared_ptr<LevelDashInstanceCustomData> CustomInstanceData() const;
  std::shared_ptr<LevelDashTypeCustomData> TypeCustomData() const;
  bool FeatureEnabled() const;
  bool IsActiveOnClient() const { return ActiveInstance() != nullptr; }
  bool IsActive() const;
  bool ShouldEnd() const;
  int SecondsLeft() const;
  bool AreBasicStartConditionsMet() const;
  bool ShouldStart() const;
  bool HasPresentedStartView() const;
  bool ShouldShowPreviousEndView() const;
  bool ShouldShowMapButton() const { return FeatureEnabled() && IsActiveOnClient(); }
  std::string GetTimeRemainingAsString() const;

  std::string GetDeviceId() const;
  std::string GetUserId() const;
  bool IsOwn(const Entry& entry) const { return entry.IsOwnedByDeviceOrUser(GetDeviceId(), GetUserId()); }
  // Farthest first; equal levels keep the service's order.
  std::vector<Entry>& GetAllEntries();
  std::vector<Entry> GetAllOtherEntries();
  // Dense: equal levels share a place, and the next level down is the next place.
  static int GetRank(const std::vector<Entry>& entries, std::string_view deviceId, std::string_view userId);
  int GetRank(std::string_view deviceId, std::string_view userId) { return GetRank(GetAllEntries(), deviceId, userId); }
  int GetMyRank() { return GetRank(GetDeviceId(), GetUserId()); }
  int GetMyIndexInList(const std::vector<Entry>& entries) const;
  const cloud::CloudUser* GetCloudUser(std::string_view userId) { return LocalState().GetUser(userId); }
  int GetRewardsCount() const;
  std::optional<LevelDashConfig::Reward> GetReward(int rank) const;
  std::optional<LevelDashConfig::Reward> GetMyReward() { return GetReward(GetMyRank()); }

  LocalPersistableState& LocalState() { return localState.Get(); }
  void SetLocalState(std::optional<LocalPersistableState> state) { localState.Set(std::move(state)); }
  void ResetLocalState() { SetLocalState(LocalPersistableState()); }
  void SaveLocalState() { localState.Save(); }
  void Save() { dataProvider->Save(); }

  // Actions.
  void StartFeature();
  void EndFeature();
  void UpdateFeatureState();
  void OnCompleteLevel();
  // A running sync is replaced. The callback is asked once what to show, and its routine runs to its end.
  void SyncStatus(SyncCallback syncCallback);
  Routine WaitForSyncingEnd();
  bool IsSyncing() const { return !syncFiber.IsTerminated(); }
  // Pays the previous dash's prize and marks it paid in one step; false when nothing was owed.
  bool TakePreviousPrize(int& rank);
  // Asks for the activated instance's reward status and keeps what comes back; nothing without one.
  void TryToSendGetRewardStatus();

  Routine SendJointRequest();
  Routine SendGetStatusRequest(std::function<void(CloudError)> callback);
  Routine SendSubmitScoreRequest(std::function<void(CloudError)> callback);
  Routine SendGetRewardStatusRequest(std::string featureId,
                                     std::function<void(CloudError, std::optional<std::vector<Entry>>,
                                                        std::optional<std::vector<cloud::CloudUser>>, RewardStatus)>
                                         callback);

 private:
  void UpdateLocalPersistableState(const std::optional<std::vector<Entry>>& entries,
                                   const std::optional<std::vector<cloud::CloudUser>>& users,
                                   const std::optional<Entry>& entry);
  void OnFinalStatusReceived(CloudError error);
  void HandleReceivedRewardStatus(CloudError error, const std::optional<std::vector<Entry>>& entries,
                                  const std::optional<std::vector<cloud::CloudUser>>& users, RewardStatus status);
  Routine SyncStatusCr(SyncCallback callback);
  Routine HandleError(std::shared_ptr<cloud::ReturnCode> error, SyncCallback callback, EnumeratorResult<bool> goOn);

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<ILevelDashDataProvider> dataProvider;
  std::shared_ptr<const accounts::IAccount> account;
  LevelDashCloud levelDashCloud;
  boot::Fiber syncFiber;
  competitions::StoredState<LocalPersistableState> localState{kLocalStateKey};
  Subscription levelCompleted;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace tobrin::events::leveldash
