#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "economy/inventory/inventory_item.h"
#include "events/startournament/star_tournament_cloud.h"
#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::map {
class SideButtonsArea;
}

namespace tobrin::events::startournament {

// "StarTournamentConfig": who may join, the prizes by final place, and the reminders before the end.
struct StarTournamentConfig {
  static void Describe(TypeBuilder<StarTournamentConfig>& type);

  struct Reward {
    static void Describe(TypeBuilder<Reward>& type);
    // Only the first item's amount counts, always as coins.
    int Coins() const { return Items.empty() ? 0 : Items.front().Amount; }

    int Rank = -1;
    std::vector<economy::ItemAmount> Items;
  };

  bool FeatureEnabled = false;
  int LevelRequired = 0;  // the farthest unlocked level, counted from 1
  std::vector<Reward> Rewards;
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

// Of the instance that the device takes part in.
struct StarTournamentInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<StarTournamentInstanceCustomData>& type);

  bool StartedViewPresented = false;  // the player has seen the started screen, and so takes part
  std::string JoinedInstanceId;
};

// A prize of an earlier instance that a merge dropped, still owed.
struct OldStartTournamentInfo {
  static void Describe(TypeBuilder<OldStartTournamentInfo>& type);
  OldStartTournamentInfo() = default;
  OldStartTournamentInfo(std::string featureId, int needToShow, StarTournamentConfig::Reward reward)
      : FeatureId(std::move(featureId)), NeedToShowEndedViewOldTournament(needToShow), RewardForOldTournament(reward) {}
  void Reset() { *this = OldStartTournamentInfo(); }

  std::string FeatureId;
  int NeedToShowEndedViewOldTournament = 0;
  StarTournamentConfig::Reward RewardForOldTournament;
};

struct StarTournamentTypeCustomData : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<StarTournamentTypeCustomData>& type);

  std::optional<OldStartTournamentInfo> OldTournamentInfo = OldStartTournamentInfo();
};

// The level being played: its best stars before play, and the gain that the map still has to show.
struct ActiveLevel {
  void Start(int levelId, int stars) {
    StarsLevelStart = stars;
    StarsToShow = -1;
    LevelId = levelId;
  }
  void End(int starsToShow) { StarsToShow = starsToShow; }
  void Reset() { StarsLevelStart = StarsToShow = -1; }

  int StarsLevelStart = -1;  // -1: no level started while the tournament ran
  int StarsToShow = -1;
  int LevelId = -1;
};

// The game's side of the tournament: levels, stars, screens and texts.
class IStarTournamentProvider {
 public:
  virtual ~IStarTournamentProvider() = default;

  Event<int> OnLevelCompleted;  // the index of a main level whose win has been saved
  Event<int> OnLevelStarted;    // the index of a level that started
  Event<> OnNewSessionStarted;

  virtual Routine ShowStarTournamentStartedView(bool isReminder) = 0;
  // The message of a prize that has been paid already.
  virtual Routine ShowStarTournamentEndedViewForOld(OldStartTournamentInfo info) = 0;
  virtual Routine ShowStarTournamentEndedView(std::optional<StarTournamentConfig::Reward> reward) = 0;
  virtual Routine ShowLeaderboard() = 0;
  // The screen that says that the tournament is over: 1 to see the result, 0 for later.
  virtual Routine ShowEndedScreen(EnumeratorResult<int> result) = 0;
  virtual map::SideButtonsArea* GetSideButtonsArea() = 0;
  virtual int GetStarsForLevel(int levelId) = 0;
  virtual int FarthestUnlockedLevelNumber() = 0;
  virtual int FarthestCompletedLevelNumber() = 0;
  virtual void AddCoins(int amount) = 0;
  virtual void SaveLocal() = 0;
  virtual std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                             const liveops::ActivatedFeatureInstanceData& instance) = 0;
};

// The star tournament, "star-tournament": every star that the player newly wins on the main map while it runs counts,
// in a group of ten on the service, and the best three places win coins.
class StarTournamentManager final
    : public Object,
      public liveops::IFeatureTypeHandlerOf<StarTournamentInstanceCustomData, liveops::FeatureMetaData,
                                            StarTournamentTypeCustomData>,
      public liveops::IEndPreviousFeature,
      public liveops::IFeatureNotifications {
 public:
  static void Describe(TypeBuilder<StarTournamentManager>& type);
  static constexpr std::string_view kFeatureType = "star-tournament";

  // Null arguments are ArgumentErrors naming them.
  StarTournamentManager(liveops::IFeatureManager* featureManager, std::shared_ptr<IStarTournamentProvider> provider,
                        cloud::IRequestFactory& requestFactory, std::shared_ptr<const accounts::IAccount> account,
                        ConfigGetter<StarTournamentConfig> configGetter);
  // The handler with its five popups, registered with the map's popups.
  static std::shared_ptr<StarTournamentManager> Create(liveops::IFeatureManager& featureManager,
                                                       map::IMapPopupManager& popups,
                                                       std::shared_ptr<IStarTournamentProvider> provider,
                                                       cloud::IRequestFactory& requestFactory,
                                                       std::shared_ptr<const accounts::IAccount> account,
                                                       ConfigGetter<StarTournamentConfig> configGetter);

  // The feature framework's side.
  std::shared_ptr<StarTournamentInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<StarTournamentTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStates(StarTournamentInstanceCustomData& toMerge,
                                  const StarTournamentInstanceCustomData* current,
                                  const StarTournamentInstanceCustomData* cloud) override;
  void MergeFeatureTypeState(StarTournamentTypeCustomData& toMerge, const StarTournamentTypeCustomData* current,
                             const StarTournamentTypeCustomData* cloud) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  void FadeToBlack() override { starTournamentCloud.UpdateFeatureState(); }
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 0; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  void EndPreviousInstanceOfFeature(const liveops::InstancePtr& instance) override;
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;

  // What the game asks.
  std::shared_ptr<const StarTournamentConfig> Config() const;
  bool FeatureEnabled() const;
  liveops::IFeatureManager& FeatureManager() const { return featureManager; }
  IStarTournamentProvider& Provider() const { return *provider; }
  StarTournamentCloud& Cloud() { return starTournamentCloud; }
  StarTournamentLocalPersistedState& LocalPersistedState() { return localPersistedState; }
  ActiveLevel& CurrentActiveLevel() { return activeLevel; }
  int FarthestUnlockedLevelNumber() const { return provider->FarthestUnlockedLevelNumber(); }
  // Of the active instance; null without one.
  std::shared_ptr<StarTournamentInstanceCustomData> CustomInstanceData() const;
  std::shared_ptr<StarTournamentTypeCustomData> TypeCustomData() const;
  liveops::InstancePtr ActiveInstance() const;
  bool HasSentPresentRequest() const { return starTournamentCloud.HasSentPresentRequest(); }
  // -1 without an instance.
  int SecondsLeft() const;
  bool IsStarTournamentActive() const;
  std::string GetTimeRemainingForStarTournamentAsString() const;

  bool ShouldStartTournament() const;
  bool ShouldEndTournament() const;
  // Deactivates the instance and forgets everything of it; nothing without an active instance.
  void EndStarTournament();
  // The ended popup's flow: the prize of the final place, or the standings once without one.
  Routine PerformEndFlow();
  // Pays a prize and ends the tournament in one step, so that a restart can neither pay it again nor lose it.
  void ClaimReward(int coins);
  // Pays the earlier instance's prize and forgets it in one step.
  void PayOldTournamentPrize(const OldStartTournamentInfo& info);

  // Best first; equal stars keep the service's order.
  const std::vector<Entry>& GetAllParticipants();
  // 1 for the first place; -1 when that entry is not in the group.
  int GetRank(const Entry& entry);
  int GetMyRank() { return GetRank(localPersistedState.LocalState().entry); }
  std::optional<StarTournamentConfig::Reward> GetReward(int rank) const;
  int GetRewardsAmount() const;
  const cloud::CloudUser* GetCloudUser(const std::string& userId) {
    return localPersistedState.LocalState().GetUser(userId);
  }

  void OnLevelStart(int levelIndex);
  void OnLevelEnd(int levelIndex);

 private:
  liveops::IFeatureManager& featureManager;
  std::shared_ptr<IStarTournamentProvider> provider;
  std::shared_ptr<const accounts::IAccount> account;
  ConfigGetter<StarTournamentConfig> configGetter;
  StarTournamentLocalPersistedState localPersistedState;
  StarTournamentCloud starTournamentCloud;
  ActiveLevel activeLevel;
  Subscription levelCompleted, levelStarted;
};

}  // namespace tobrin::events::startournament
