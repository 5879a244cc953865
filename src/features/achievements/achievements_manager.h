#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/scene/asset.h"
#include "map/buttons/map_bar_buttons.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/settings_provider.h"
#include "shop/overlay/coin_animation.h"

namespace tobrin::playerdata {
class IUserSettings;
}
namespace tobrin::puzzle {
class GameEventManager;
struct GameEvent;
}  // namespace tobrin::puzzle

namespace tobrin::features {

using shop::AchievementRewardType;

// One long-running mission over the gameplay events.
struct MissionDefinition {
  enum class ThresholdType {
    NumberOfEvents = 0,
    ValueAccumulatedInEvents = 1,
    ValueInSingleEvent = 2,
    ValueInSingleEventExact = 3,
  };
  friend void Describe(TypeBuilder<ThresholdType>& type);
  static void Describe(TypeBuilder<MissionDefinition>& type);

  std::string id;
  std::string titleKey;  // {0} is the threshold
  std::string descriptionKey;
  std::string descriptionPostKey;
  int objective = 0;  // a GameEventType
  int objectiveThreshold = 0;
  ThresholdType thresholdType = ThresholdType::NumberOfEvents;
  bool withinSameGame = false;
  bool onlyWhenPlaying = false;

  std::string FormattedTitle() const;
  std::string FormattedDescription() const;
};

// The shipped missions, in their order of evaluation and display: `Database::Get<MissionDatabase>()`.
class MissionDatabase final : public Asset {
 public:
  static void Describe(TypeBuilder<MissionDatabase>& type);

  const MissionDefinition* Get(std::string_view id) const;
  // One more than the largest numeric id, for a new mission.
  std::string FindNextID() const;

  std::vector<MissionDefinition> missions;
};

struct AchievementInfo {
  static void Describe(TypeBuilder<AchievementInfo>& type);
  std::string ID;
  AchievementRewardType Type = AchievementRewardType::Coin;
  int Reward = 0;
};

// The record "AchievementsConfig": the rewards, and the level from which the button shows.
struct AchievementsConfig {
  static void Describe(TypeBuilder<AchievementsConfig>& type);
  int LevelUnlockedRequiredForNotification = 0;
  std::vector<AchievementInfo> Achievements;
};

// Counts the gameplay events toward every mission, announces a completed one and records the claims ("ac").
class AchievementsManager final : public Object {
 public:
  static void Describe(TypeBuilder<AchievementsManager>& type);

  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    // The larger progress of each mission and every claim of both; nothing is removed. A claim that both copies made
    // since the other's last copy, which lacks it, was paid on each device: it is kept for the manager to take one
    // payment back.
    void MergeFromOther(const PersistableState& other, const PersistableState* otherOld) override;
    bool DataEqual(const PersistableState& other) const;

    int GetMissionProgress(const std::string& id) const;
    void SetMissionProgress(const std::string& id, int value) { MissionProgressions[id] = value; }
    void ClearMissionProgress(const std::string& id) { MissionProgressions.erase(id); }
    bool GetMissionClaim(const std::string& id) const;
    void SetMissionClaim(const std::string& id);

    std::map<std::string, int> MissionProgressions;
    std::vector<std::string> MissionClaims;
    // Not saved: the claims that the last merge found paid on both devices.
    std::vector<std::string> ClaimedOnBoth;
  };

  // The item that a reward of this type adds.
  static std::string_view RewardItem(AchievementRewardType type);

  // Mends the progress of the level missions from the farthest completed level.
  AchievementsManager(const MissionDatabase& missionDatabase, puzzle::GameEventManager& gameEventManager,
                      playerdata::IUserSettings& userSettings, IConfigurationManager& configurationManager,
                      int farthestCompletedHumanNumber);

  // A mission that has just been completed by an event.
  Event<const MissionDefinition&> OnMissionComplete;

  void HandleGameEvent(const puzzle::GameEvent& event);
  // Clears what the missions within one game have counted; each LevelStarted does it.
  void BeginGameSession();
  int TotalNumberOfMissions() const { return static_cast<int>(missionDatabase.missions.size()); }
  const MissionDatabase& Missions() const { return missionDatabase; }
  // ArgumentError outside the list.
  const MissionDefinition& GetMissionDefinition(int index) const;
  bool IsMissionCompleted(const MissionDefinition& mission) const;
  float GetMissionProgress(const MissionDefinition& mission) const;
  int GetSavedProgress(const MissionDefinition& mission) const;
  bool IsMissionClaimed(const MissionDefinition& mission) const;
  int GetTotalCompletedMissions() const;
  int GetTotalUnclaimedMissions() const;
  int GetReward(const std::string& id) const;
  AchievementRewardType GetMissionRewardType(const std::string& id) const;
  int GetLevelUnlockedRequiredForNotification() const;
  void ClaimMission(const MissionDefinition& mission);
  void TestAchievement(const std::string& id);

 private:
  std::shared_ptr<PersistableState> State() const;
  std::optional<AchievementInfo> Info(const std::string& id) const;
  void Announce(const MissionDefinition& mission);
  void TakeBackDoublePayments();

  const MissionDatabase& missionDatabase;
  IConfigurationManager& configurationManager;
  playerdata::IUserSettings& userSettings;
  Subscription gameEvents;
  Subscription merges;
};

// The achievements' button on the map's bar: there from the level that the missions name, with the missions still to
// claim on its badge.
class AchievementsBarButton final : public map::IMapBarButtonSource {
 public:
  explicit AchievementsBarButton(AchievementsManager& manager) : manager(manager) {}
  State Current() const override;

 private:
  AchievementsManager& manager;
};

}  // namespace tobrin::features
