#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "level/analytics/game_analytics.h"
#include "map/buttons/map_bar_buttons.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/settings_provider.h"
#include "progression/levels/level_proxy.h"
#include "puzzle/level/start_booster_type.h"

namespace tobrin::economy {
class IInventoryManager;
}
namespace tobrin::playerdata {
class IUserSettings;
}
namespace tobrin::progression {
class ILevelDatabaseCollection;
class IMainProgression;
}  // namespace tobrin::progression
namespace tobrin::puzzle {
class GameEventManager;
struct GameEvent;
}  // namespace tobrin::puzzle
namespace tobrin::views {
class UIViewManager;
}

namespace tobrin::features {

class BadgeManager;
class CelebrationManager;

using economy::TicketItemOf;
using economy::TournamentRank;

// How a day of the chain is drawn on the quest screen.
enum class DailyQuestDotViewType {
  Normal = 0,
  Chest1 = 1,
  Chest2 = 2,
  Chest3 = 3,
  Chest4 = 4,
  TicketBronze = 5,
  TicketSilver = 6
};
void Describe(TypeBuilder<DailyQuestDotViewType>& type);

// The reward of one quest of the chain.
struct DailyQuestInfo {
  static void Describe(TypeBuilder<DailyQuestInfo>& type);

  int Coins = 0;
  puzzle::StartBoosterType Booster = puzzle::StartBoosterType::None;
  TournamentRank Ticket = TournamentRank::None;
  DailyQuestDotViewType VisualType = DailyQuestDotViewType::Normal;

  // The items it gives, in the order of the claim: coins, the booster, the ticket.
  std::vector<economy::ItemAmount> Items() const;
};

// The record "DailyQuestConfig". It sets no defaults of its own: without it the feature is out of use.
struct DailyQuestConfig {
  static void Describe(TypeBuilder<DailyQuestConfig>& type);

  bool InUse = false;
  int LevelRequiredForDailyQuests = 0;   // a main level index; quests open once the farthest unlocked one is above it
  int DailyQuestSkipPrice = 0;           // coins, for either skip
  std::vector<DailyQuestInfo> DayItems;  // exactly one a quest, or the feature is out of use
};

// The level, as the player counts it, at which the quests' doodad on the map opens; never while the record is absent
// or out of use.
int DailyQuestsUnlockLevel();

// A chain of 25 quest levels, at most one a local calendar day, each with a reward; three are given as a head start on
// the first opening. It keeps the rules and the progress, "dq" of the save game; the quest screen shows and plays it.
class DailyQuestManager final : public Object, public views::IMapPopup, public level::IDailyQuestPlay {
 public:
  static void Describe(TypeBuilder<DailyQuestManager>& type);

  static constexpr int TOTAL_DAILY_QUESTS = 25;
  static constexpr int HEAD_START_LEVEL_INDEX = 3;
  static constexpr int NO_QUESTS_COMPLETED_DAY_ID = -1;
  static constexpr int DAY_ID_NOT_DEFINED = -1;
  static constexpr std::string_view PREFS_FRIENDS_COMPLETED_QUEST = "PersistedFriendsCompletedQuest";
  static constexpr std::string_view kUnlockedKey = "DailyQuestUnlocked";
  static constexpr std::string_view kRewardTag = "DailyQuest|Reward";

  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    // The copy further along a chain that still runs wins whole.
    void MergeFromOther(const PersistableState& other, const PersistableState* otherOld) override;
    bool DataEqual(const PersistableState& other) const;
    void ResetStartDayId();

    int LastCompletedQuestDayId = NO_QUESTS_COMPLETED_DAY_ID;
    int CompletedQuestNumber = 0;
    bool PendingReward = false;
    int StartDayId = DAY_ID_NOT_DEFINED;
    int LastNumberOfUnavailableQuests = 0;
  };

  // The friends' progress as the quest screen last showed it ("dqfo").
  struct PersistedFriendsCompletedQuestWrapper {
    static void Describe(TypeBuilder<PersistedFriendsCompletedQuestWrapper>& type);
    std::map<std::string, int> PersistedFriendsCompletedQuest;
  };

  DailyQuestManager(views::UIViewManager* viewManager, BadgeManager& badgeManager,
                    CelebrationManager& celebrationManager, puzzle::GameEventManager& gameEventManager,
                    progression::ILevelDatabaseCollection& levelDatabaseCollection,
                    progression::IMainProgression& mainProgressionManager, playerdata::IUserSettings& userSettings,
                    economy::IInventoryManager& inventoryManager, ConfigGetter<DailyQuestConfig> configGetter);
  ~DailyQuestManager() override;

  // Raised with true after every reset of the chain.
  Event<bool> DailyQuestsReset;

  std::shared_ptr<const DailyQuestConfig> Config() const;
  std::shared_ptr<PersistableState> State() const;

  bool IsInUse() const;
  bool IsReadyToPlay() const;
  bool IsDailyQuestUnlocked() const;
  void SetDailyQuestUnlocked(bool unlocked);
  bool PlayingDailyQuest = false;
  bool IsPlayingDailyQuest() const override { return PlayingDailyQuest; }

  // ArgumentOutOfRangeError outside the day list.
  DailyQuestInfo GetDailyQuestInfo(int dayId) const;
  DailyQuestInfo GetActiveDailyQuestInfo() const { return GetDailyQuestInfo(GetCompletedQuestNumber()); }
  static bool IsChest(DailyQuestDotViewType type);
  int GetCompletedQuestNumber() const;
  int GetActiveQuestNumberForAnalytics() const { return GetCompletedQuestNumber() + 1; }

  // The day arithmetic, on the device's local calendar.
  int GetTodayId() const;
  int GetDaysLeft() const;
  int GetSecondsLeftToday() const;
  std::string GetSecondsLeftTodayStr() const;
  bool HasQuestBeenCompletedToday() const;
  int GetNumberOfUnavailableQuests() const;
  int GetNewNumberOfUnavailableQuests() const;
  int GetLastNumberOfUnavailableQuests() const;
  int GetFurthestAvailableQuest() const;
  bool ShouldViewShowQuestAsAvailable(int dayId) const;
  bool IsDayUnlocked(int dayId) const;

  bool HasPendingReward() const;
  bool WantAttention() const;
  bool IsFirstTime() const;
  static int GetStartQuestIndex() { return HEAD_START_LEVEL_INDEX; }
  progression::LevelProxy GetCurrentDailyQuestLevel() const;

  // Opens the quest screen while in use.
  void Show();
  void ShowView();
  void PlayQuestLevel();

  // Today's quest (unless a head start) is done, and its reward waits.
  void QuestLevelWasCompleted(bool headStart);
  // Moves the chain past a claimed quest; the caller has granted its items.
  void ConsumePendingReward();
  // The claim in one step, so that a kill can neither lose the reward nor pay it twice: the current quest's items go
  // to the inventory and the chain moves on. Empty when no reward is pending.
  std::vector<economy::ItemAmount> ClaimPendingReward();
  void SaveNumberOfUnavailableQuests();
  void SkipPlaying() { QuestLevelWasCompleted(false); }
  void SkipWaiting();

  void ResetDailyQuests();
  void DeveloperReset() { ResetDailyQuests(); }
  // On the first opening: a fresh chain with the head start's three quests already granted and claimed, in this one
  // step. True when it did so; the screen then only animates them.
  bool ResetIfFirstTime();
  // A chain that is over starts again, but only once its pending reward is claimed: the screen claims it first.
  void EvaluateIfTimeToReset();

  void Save();
  void PerformSyncIfNeeded();
  void EvaluateBadgeNotificationState();

  std::map<std::string, int> PersistedFriendsCompletedQuest() const;
  void SetPersistedFriendsCompletedQuest(const std::optional<std::map<std::string, int>>& friends);

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  bool ShouldShowPopup(int levelUnlocked) const;

 private:
  void HandleGameEvent(const puzzle::GameEvent& event);
  std::vector<economy::ItemAmount> GrantQuestReward(int questIndex);
  static Routine ShowPopup(Ref<DailyQuestManager> self);

  views::UIViewManager* viewManager;
  BadgeManager& badgeManager;
  CelebrationManager& celebrationManager;
  puzzle::GameEventManager& gameEventManager;
  playerdata::IUserSettings& userSettings;
  economy::IInventoryManager& inventoryManager;
  ConfigGetter<DailyQuestConfig> configGetter;
  progression::ILevelDatabaseCollection& levelDatabaseCollection;
  progression::IMainProgression& mainProgressionManager;
  bool needSync = false;
  bool readyToPlayState0 = false;
  Subscription gameEvents;
};

// The unlock popup once more at the start of a visit, for a player who passed the required level without it.
class DailyQuestUnlockedSessionStartPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<DailyQuestUnlockedSessionStartPopup>& type);
  DailyQuestUnlockedSessionStartPopup(DailyQuestManager& dailyQuestManager,
                                      progression::IMainProgression& mainProgressionManager)
      : dailyQuestManager(dailyQuestManager), mainProgressionManager(mainProgressionManager) {}

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  DailyQuestManager& dailyQuestManager;
  progression::IMainProgression& mainProgressionManager;
};

// The quests' button on the map's bar: there while the quests are in use, with a badge while a quest is ready to
// play. A tap opens the quests.
class DailyQuestBarButton final : public map::IMapBarButtonSource {
 public:
  DailyQuestBarButton(DailyQuestManager& manager, BadgeManager& badges) : manager(manager), badges(badges) {}
  State Current() const override;
  Routine Clicked() override;

 private:
  DailyQuestManager& manager;
  BadgeManager& badges;
};

// The quests' part of the events hub's dot on the bar: they want the player's attention.
class DailyQuestEventsAttention final : public map::IMapBarButtonSource {
 public:
  explicit DailyQuestEventsAttention(DailyQuestManager& manager) : manager(manager) {}
  State Current() const override { return {.badge = manager.WantAttention()}; }

 private:
  DailyQuestManager& manager;
};

}  // namespace tobrin::features
