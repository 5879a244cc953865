#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "economy/inventory/inventory_manager.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_rank.h"
#include "level/boosters/boost_manager.h"
#include "level/flow/map_view_init_data.h"
#include "map/buttons/map_bar_buttons.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/levels/level_proxy.h"
#include "progression/tournament/tournament_level_database.h"
#include "puzzle/game_events.h"
#include "shop/lives/tournament_lives.h"

namespace tobrin::events {

// One band of places and what it wins.
struct TournamentPrizeConfig {
  static void Describe(TypeBuilder<TournamentPrizeConfig>& type);

  int RankTo = 0;  // for display only
  int RankFrom = 0;
  int ColorDestroyer = 0;
  int PiecePainter = 0;
  int PowerPieces = 0;
  int RadiusDestroyer = 0;
  int ExtraMoves = 0;
  int TicketBronze = 0;
  int TicketSilver = 0;
  int TicketGold = 0;
};

struct TournamentRankConfig {
  static void Describe(TypeBuilder<TournamentRankConfig>& type);
  std::vector<TournamentPrizeConfig> Prizes;
};

// Read under "TournamentConfig".
struct TournamentConfig {
  static void Describe(TypeBuilder<TournamentConfig>& type);
  // Bronze is element 0, silver 1, gold 2; a list too short is an error.
  const TournamentRankConfig& GetRankConfig(TournamentRank rank) const;

  int LevelNrRequiredForTournament = 15;  // farthest unlocked main level, counted from 1
  int LevelNrRequiredForSilverTournament = 30;
  int LevelNrRequiredForGoldTournament = 55;
  int LifeRegenerationTime = 1200;  // seconds for one life
  int LifeRegenerationMaxCount = 5;
  std::vector<TournamentRankConfig> Ranks;
};

// The level at which the tournament's doodad on the map opens; never while the record is absent.
int TournamentUnlockLevel();

// The tournament's celebrations, which the game's celebrations provide: the items of a prize or of the unlock noted one
// by one, then shown until the player has closed them.
class ITournamentCelebrations {
 public:
  virtual ~ITournamentCelebrations() = default;
  virtual void AddRewardForCelebration(std::string_view item, int amount) = 0;
  virtual Routine ShowTournamentUnlocked() = 0;
  // `rankName` is the rank's name as the celebration's text shows it.
  virtual Routine ShowTournamentEnded(int position, std::string rankName) = 0;
};

// A prize as it is handed out: the eight items, in this order, 0 included.
using TournamentPrize = OrderedMap<std::string, int>;

// The rules of the ticket tournament around its cloud client: unlocked ranks, tickets, the tournament's own lives,
// the score whose submit has not gone through, prizes, the one-time unlock popup and the end of a tournament.
class TournamentManager final : public Object,
                                public views::IMapPopup,
                                public progression::ITournamentLevelProgress,
                                public shop::ITournamentLives {
 public:
  static void Describe(TypeBuilder<TournamentManager>& type);
  using PersistableState = playerdata::TournamentManagerPersistableState;

  static constexpr std::string_view LIVES_TIME_STAMP = "TournamentManagerLivesTimeStamp";
  static constexpr std::string_view PREFS_UNSUBMITTED_SCORE = "TournamentManagerUnsubmittedScore";
  static constexpr std::string_view PREFS_PENDING_JOIN = "TournamentManagerPendingJoinRank";
  static constexpr std::string_view PREFS_TUTORIAL_SHOWN = "TournamentManagerTutorialShown";
  static constexpr int AMOUNT_OF_LEVELS = 6;
  static constexpr int kUnlockTickets = 3;

  // The boot registers the map "Tournament" with the level databases and the map streamers beside it.
  TournamentManager(playerdata::ITimingManager& timeStampManager, ConfigGetter<TournamentConfig> configGetter,
                    puzzle::GameEventManager& gameEventManager, ITournamentCelebrations& celebrations,
                    TournamentCloudManager& cloudManager, economy::IInventoryManager& inventoryManager,
                    playerdata::IUserSettings& userSettings);

  std::shared_ptr<PersistableState> State() const;
  std::shared_ptr<const TournamentConfig> Config() const;
  TournamentCloudManager& CloudManager() const { return cloudManager; }

  // Tickets, which are inventory items.
  static std::string_view TicketItem(TournamentRank rank);
  int GetTicketsForRank(TournamentRank rank) const;
  void SetTicketsForRank(TournamentRank rank, int amount);
  int GetItemAmount(std::string_view item) const;
  bool HasTicketsForTournament(int neededAmount, TournamentRank rank) const;
  void AddRankTicketsToUser(TournamentRank rank, int amount);
  void RemoveRankTicketFromUser(int amount, TournamentRank rank);
  static TournamentRank GetRankFromShopItem(std::string_view description);

  // Joins the tournament of that rank, paid with one of its tickets. The rank is stored before the join goes out, and
  // the ticket is taken in the very step that stores the joined state, whichever answer brings it: the join's own,
  // or, when that was lost, the next status. A refusal, or a status without an entry, drops the stored rank.
  Routine Join(TournamentRank rank, TournamentCloudManager::Callback callback);
  TournamentRank PendingJoinRank() const;
  // The tournament screen's tutorial, once on a device.
  static bool TutorialShown();
  static void SetTutorialShown();

  // Ranks.
  bool IsTournamentRankUnlocked(TournamentRank rank) const;
  TournamentRank GetCurrentRank() const;
  static std::string GetRankAsString(TournamentRank rank);
  // From "Bronze", "Silver" or "Gold"; None for anything else.
  static TournamentRank RankFromName(std::string_view name);
  static std::string GetRankMedalSpriteName(TournamentRank rank);

  // Prizes.
  TournamentPrize GetRewardForPosition(TournamentRank rank, int position) const;
  // By "1", "2-3" and so on, in configuration order.
  OrderedMap<std::string, TournamentPrize> GetRewardsForTournamentRank(TournamentRank rank) const;

  // Lives, which are the tournament's own and not items.
  int GetNumberOfLives() const;
  void SetLives(int amount);
  void ReceiveLives(int amount) override;
  void UseLife();
  bool LivesAreRegenerating() const;
  int GetSecondsUntilLifeHasRegenerated() const override;
  void OnTimerDone(const std::string& timer);
  void OnLivesChanged() { LivesChanged.Raise(true); }
  // Tops the lives up to the maximum; never lowers them.
  void FillLives() override;
  Event<bool> LivesChanged;

  // The won score whose submit has not gone through yet.
  std::optional<LocalScore> PersistedUnsubmittedScore() const;
  void SetPersistedUnsubmittedScore(const std::optional<LocalScore>& score);

  std::string GetTotalScoreForTournament() const;
  std::string GetTimeRemainingForTournamentAsString() const;
  // Pays the final place's prize, or explains that another device claimed it, and frees the player for the next one.
  Routine EndTournament(bool giveRewards);
  // Asks for a reminder when the next tournament opens for sign-ups, at the end of this one (local time).
  void NotifyUserWhenTournamentIsJoinable();
  bool UserWillBeNotifiedWhenTournamentIsJoinable = false;
  Event<DateTime> JoinableReminderAsked;
  void Save();
  void DeveloperReset();

  // The unlock popup.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  bool ShouldShowPopup();
  Routine ShowPopup();
  bool GetPersistedTournamentUnlocked() const;
  void SetPersistedTournamentUnlocked();
  // Every way from the tournament back to the map. The first after the unlock popup brings what the map's arrival
  // still owed when the popup led away from it, such as the view of the gate that the player stands at.
  void TransitionToMap();

  // The six levels, whose progress is the player's own row of the standings.
  std::shared_ptr<progression::TournamentLevelDatabase> LevelDatabase() const;
  progression::LevelProxy GetTournamentLevel(int dotId) const;
  int GetScoreForDot(int dotId) const override;
  bool IsDotCompleted(int dotId) const { return GetScoreForDot(dotId) > 0; }
  int GetStarsForDot(int dotId) const override;
  int TournamentPeriodId() const override { return cloudManager.PeriodId(); }
  // The first level without a score; the last one when all have one.
  int GetHighestUnlockedLevel() const;
  // -1 after the last level.
  static int GetNextLevel(int dotId) { return dotId < AMOUNT_OF_LEVELS - 1 ? dotId + 1 : -1; }
  bool UserCompletedTournament() const { return IsDotCompleted(AMOUNT_OF_LEVELS - 1); }

  // Set by the tournament's level flow while one of its levels is played.
  bool PlayingTournamentLevel = false;
  bool IsPlayingTournamentLevel() const override { return PlayingTournamentLevel; }
  int PlayingLevelIndex() const override { return PlayingDotId; }
  int PlayingDotId = 0;

 private:
  void StartRegenerationIfNeeded();
  void StartTimer(int seconds);
  void SetPendingJoinRank(TournamentRank rank);
  void OnTournamentStateUpdated();
  // Hands out the prize's items and notes them for the celebration.
  void GrantReward(const TournamentPrize& reward);

  playerdata::ITimingManager& timeStampManager;
  ConfigGetter<TournamentConfig> configGetter;
  puzzle::GameEventManager& gameEventManager;
  ITournamentCelebrations& celebrations;
  TournamentCloudManager& cloudManager;
  economy::IInventoryManager& inventoryManager;
  playerdata::IUserSettings& userSettings;
  bool timerRanOut = false;
  std::optional<level::MapViewInitData> mapReturn;
};

// Offers the unlock popup when a session starts, not only after a level is unlocked.
class TournamentManagerSessionStartPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<TournamentManagerSessionStartPopup>& type);
  explicit TournamentManagerSessionStartPopup(TournamentManager& manager) : manager(manager) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  TournamentManager& manager;
};

// The tournament's part of the events hub's dot on the map's bar: a joined tournament has ended, and its result waits
// to be claimed.
class TournamentEventsAttention final : public map::IMapBarButtonSource {
 public:
  explicit TournamentEventsAttention(TournamentCloudManager& cloud) : cloud(cloud) {}
  State Current() const override { return {.badge = cloud.TournamentJoined() && cloud.TournamentEnded()}; }

 private:
  TournamentCloudManager& cloud;
};

}  // namespace tobrin::events
