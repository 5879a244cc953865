/*
 * Applies the rules of a ticket tournament on top of its cloud client, which holds the joined
 * state, the standings and the end time. A join stores the wanted rank first, and the ticket is
 * paid when the client reports the new state, so both halves meet in a stored preference rather
 * than in one call. Lives sit in the user settings and refill through a named timer, with a
 * catch-up for time that passed while nothing ran. Ending a tournament pays and stores everything
 * before the client is reset and any celebration shows. The unlock popup follows the same order:
 * its tickets are granted when it is decided on, not when it appears.
 */
#include "events/tournament/tournament_manager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "economy/inventory/amounts.h"
#include "events/tournament/tournament_view.h"
#include "level/analytics/game_analytics.h"
#include "map/doodads/game_features_manager.h"
#include "map/views/map_view.h"
#include "platform/storage/local_storage_string.h"
#include "platform/storage/player_prefs.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "shop/lives/lives_manager.h"
#include "views/animation/transition_animation.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events {
namespace {

// Goes with the boosters of a prize into the inventory; tickets are set by amount and carry no
// tag.
constexpr std::string_view kRewardTag = "TournamentReward";
// The prize's items, in the order in which they are handed out and logged.
constexpr std::string_view kRewardItems[] = {"PiecePainter",    "PowerPieces",  "ExtraMoves",   "ColorDestroyer",
                                             "RadiusDestroyer", "TicketBronze", "TicketSilver", "TicketGold"};

platform::PlayerPrefsSignedString StoredUnsubmittedScore() {
  return platform::PlayerPrefsSignedString("", TournamentManager::PREFS_UNSUBMITTED_SCORE);
}

// Each amount takes its name from the number of items already set, so this list and kRewardItems
// must keep the same order. The third amount, ExtraMoves, arrives when the size is 2 and gets
// kRewardItems[2]. Amounts of 0 are set too; skipping one would shift the names of all that
// follow.
TournamentPrize RewardOf(const TournamentPrizeConfig& band) {
  TournamentPrize reward;
  for (const int amount : {band.PiecePainter, band.PowerPieces, band.ExtraMoves, band.ColorDestroyer,
                           band.RadiusDestroyer, band.TicketBronze, band.TicketSilver, band.TicketGold}) {
    reward.Set(std::string(kRewardItems[reward.size()]), amount);
  }
  return reward;
}

// The untranslated names, which RankFromName compares against and analytics logs. A value outside
// the three ranks ends as "None", which RankFromName does not recognise.
std::string_view RankName(TournamentRank rank) {
  switch (rank) {
    case TournamentRank::Bronze: return views::L::Source("Bronze");
    case TournamentRank::Silver: return views::L::Source("Silver");
    case TournamentRank::Gold: return views::L::Source("Gold");
    case TournamentRank::None: break;
  }
  return "None";
}

}  // namespace

void TournamentPrizeConfig::Describe(TypeBuilder<TournamentPrizeConfig>& type) {
  using T = TournamentPrizeConfig;
  // The strings are the keys of the configuration record: a member can be renamed freely, its
  // string only together with the record.
  type.Json("RankTo", &T::RankTo)
      .Json("RankFrom", &T::RankFrom)
      .Json("ColorDestroyer", &T::ColorDestroyer)
      .Json("PiecePainter", &T::PiecePainter)
      .Json("PowerPieces", &T::PowerPieces)
      .Json("RadiusDestroyer", &T::RadiusDestroyer)
      .Json("ExtraMoves", &T::ExtraMoves)
      .Json("TicketBronze", &T::TicketBronze)
      .Json("TicketSilver", &T::TicketSilver)
      .Json("TicketGold", &T::TicketGold);
}

void TournamentRankConfig::Describe(TypeBuilder<TournamentRankConfig>& type) {
  type.Json("Prizes", &TournamentRankConfig::Prizes);
}

void TournamentConfig::Describe(TypeBuilder<TournamentConfig>& type) {
  using T = TournamentConfig;
  type.Mark(ConfigProvider{"TournamentConfig"})
      .Json("LevelNrRequiredForTournament", &T::LevelNrRequiredForTournament)
      .Json("LevelNrRequiredForSilverTournament", &T::LevelNrRequiredForSilverTournament)
      .Json("LevelNrRequiredForGoldTournament", &T::LevelNrRequiredForGoldTournament)
      .Json("LifeRegenerationTime", &T::LifeRegenerationTime)
      .Json("LifeRegenerationMaxCount", &T::LifeRegenerationMaxCount)
      .Json("Ranks", &T::Ranks);
}

// Both the configuration manager and the record may be absent, and either case gives
// kNeverUnlocks. Config() differs: there the built-in defaults stand in, with level 15.
int TournamentUnlockLevel() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto config = configuration ? configuration->GetConfig<TournamentConfig>() : nullptr;
  return config ? config->LevelNrRequiredForTournament : map::GameFeaturesManager::kNeverUnlocks;
}

// None shares index 0 with Bronze. The result points into this configuration, so a caller has to
// hold the configuration's shared pointer for as long as it uses the prizes. With two entries in
// Ranks, Gold asks for index 2 and throws.
const TournamentRankConfig& TournamentConfig::GetRankConfig(TournamentRank rank) const {
  const size_t index = rank == TournamentRank::Gold ? 2 : rank == TournamentRank::Silver ? 1 : 0;
  if (index >= Ranks.size()) throw IndexError(fmt::format("TournamentConfig has no prizes for rank {}", index));
  return Ranks[index];
}

void TournamentManager::Describe(TypeBuilder<TournamentManager>& type) { type.Base<Object>(); }

TournamentManager::TournamentManager(playerdata::ITimingManager& timeStampManager,
                                     ConfigGetter<TournamentConfig> configGetter,
                                     puzzle::GameEventManager& gameEventManager, ITournamentCelebrations& celebrations,
                                     TournamentCloudManager& cloudManager, economy::IInventoryManager& inventoryManager,
                                     playerdata::IUserSettings& userSettings)
    : timeStampManager(timeStampManager),
      configGetter(configGetter),
      gameEventManager(gameEventManager),
      celebrations(celebrations),
      cloudManager(cloudManager),
      inventoryManager(inventoryManager),
      userSettings(userSettings) {
  LivesChanged.Add(this, [](bool) {});
  timeStampManager.TimeDone.Add(this, &TournamentManager::OnTimerDone);
  // Lives cannot be spent before the tournament opens, so a save that has not met it yet starts with all of them.
  if (!GetPersistedTournamentUnlocked()) FillLives();
  // Runs after the fill above, so that a save topped up to the maximum starts no timer.
  StartRegenerationIfNeeded();
  userSettings.SettingsSynced.Add(this, [this] { StartRegenerationIfNeeded(); });
  cloudManager.TournamentStateUpdatedEvent.Add(this, &TournamentManager::OnTournamentStateUpdated);
  // Without this, a refused join would leave its rank stored, and a later joined state could take
  // a ticket for it.
  cloudManager.JoinRefused.Add(this, [this] { SetPendingJoinRank(TournamentRank::None); });
}

// The stored number is checked before the cast, so a missing entry or a number outside 1 to 3
// reads as no pending join.
TournamentRank TournamentManager::PendingJoinRank() const {
  const int stored = platform::QuorvelPlayerPrefs::GetInt(PREFS_PENDING_JOIN, 0);
  return stored >= 1 && stored <= 3 ? static_cast<TournamentRank>(stored) : TournamentRank::None;
}

void TournamentManager::SetPendingJoinRank(TournamentRank rank) {
  platform::QuorvelPlayerPrefs::SetInt(PREFS_PENDING_JOIN, static_cast<int>(rank));
}

bool TournamentManager::TutorialShown() { return platform::QuorvelPlayerPrefs::GetBool(PREFS_TUTORIAL_SHOWN); }

void TournamentManager::SetTutorialShown() { platform::QuorvelPlayerPrefs::SetBool(PREFS_TUTORIAL_SHOWN, true); }

Routine TournamentManager::Join(TournamentRank rank, TournamentCloudManager::Callback callback) {
  // Turned down without a request, and without storing a rank, so there is nothing to undo. None
  // ends here as well, because it has no tickets.
  if (!HasTicketsForTournament(1, rank) || cloudManager.TournamentJoined()) {
    callback(std::string("No ticket for this tournament."));
    co_return;
  }
  SetPendingJoinRank(rank);
  // Converted by number, so both enums must give the same number to the same rank.
  const auto type = static_cast<TournamentCloudManager::Type>(static_cast<int>(rank));
  co_yield cloudManager.Join(type, std::move(callback));
}

// Runs within the step that stores a state from the service.
void TournamentManager::OnTournamentStateUpdated() {
  const TournamentRank pending = PendingJoinRank();
  if (pending == TournamentRank::None) return;
  // Cleared before the ticket is taken: the next state update then returns at the check above, and
  // one join costs one ticket.
  SetPendingJoinRank(TournamentRank::None);
  // The service answered without an entry, so the ticket stays with the player.
  if (!cloudManager.TournamentJoined()) return;
  RemoveRankTicketFromUser(1, pending);
  // A score still kept from before the join was won in an earlier tournament, which the service no longer takes: one
  // whose entry it dropped for having no score is never claimed, so nothing else clears it.
  SetPersistedUnsubmittedScore(std::nullopt);
}

std::shared_ptr<TournamentManager::PersistableState> TournamentManager::State() const {
  return userSettings.GetSettings<PersistableState>();
}

// Gives the built-in defaults while no record is there, so callers need no null check. The default
// Ranks list is empty, so GetRankConfig throws on it; lives and unlock levels work with the
// defaults.
std::shared_ptr<const TournamentConfig> TournamentManager::Config() const {
  auto config = configGetter.Get();
  return config ? config : std::make_shared<const TournamentConfig>();
}

std::string_view TournamentManager::TicketItem(TournamentRank rank) { return economy::TicketItemOf(rank); }

int TournamentManager::GetTicketsForRank(TournamentRank rank) const {
  return rank == TournamentRank::None ? 0 : inventoryManager.GetAmount(TicketItem(rank));
}

void TournamentManager::SetTicketsForRank(TournamentRank rank, int amount) {
  if (rank == TournamentRank::None) return;
  inventoryManager.SetAmount(TicketItem(rank), amount, std::nullopt);
  Save();
}

// Answers for the three ticket items; any other name, a booster's included, gives 0.
int TournamentManager::GetItemAmount(std::string_view item) const {
  for (const TournamentRank rank : {TournamentRank::Bronze, TournamentRank::Silver, TournamentRank::Gold}) {
    if (item == TicketItem(rank)) return GetTicketsForRank(rank);
  }
  return 0;
}

// None is refused even when neededAmount is 0.
bool TournamentManager::HasTicketsForTournament(int neededAmount, TournamentRank rank) const {
  return rank != TournamentRank::None && GetTicketsForRank(rank) >= neededAmount;
}

void TournamentManager::AddRankTicketsToUser(TournamentRank rank, int amount) {
  SetTicketsForRank(rank, GetTicketsForRank(rank) + amount);
}

void TournamentManager::RemoveRankTicketFromUser(int amount, TournamentRank rank) {
  SetTicketsForRank(rank, GetTicketsForRank(rank) - amount);
}

// Looks for the metal's name anywhere in the text, in any case: "TicketSilver" gives Silver. If a
// text names several, gold wins over silver and silver over bronze.
TournamentRank TournamentManager::GetRankFromShopItem(std::string_view description) {
  const std::string lower = ToLower(description);
  if (lower.find("gold") != std::string::npos) return TournamentRank::Gold;
  if (lower.find("silver") != std::string::npos) return TournamentRank::Silver;
  if (lower.find("bronze") != std::string::npos) return TournamentRank::Bronze;
  return TournamentRank::None;
}

// Without a progression manager every rank counts as locked. With the default levels, a player
// whose farthest level is 30 has Bronze and Silver, while Gold waits for 55.
bool TournamentManager::IsTournamentRankUnlocked(TournamentRank rank) const {
  const auto config = Config();
  int required = 0;
  switch (rank) {
    case TournamentRank::Bronze: required = config->LevelNrRequiredForTournament; break;
    case TournamentRank::Silver: required = config->LevelNrRequiredForSilverTournament; break;
    case TournamentRank::Gold: required = config->LevelNrRequiredForGoldTournament; break;
    case TournamentRank::None: return false;
  }
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression && progression->GetFarthestUnlockedLevelHumanNumber() >= required;
}

TournamentRank TournamentManager::GetCurrentRank() const {
  return cloudManager.TournamentJoined() ? cloudManager.GetTournamentRank() : TournamentRank::None;
}

std::string TournamentManager::GetRankAsString(TournamentRank rank) {
  // The round trip through the name filters out None and any number outside the enum before a
  // translation is looked up.
  if (RankFromName(RankName(rank)) == TournamentRank::None) return "No such rank.";
  return views::L::Get(RankName(rank));
}

TournamentRank TournamentManager::RankFromName(std::string_view name) {
  for (const TournamentRank rank : {TournamentRank::Bronze, TournamentRank::Silver, TournamentRank::Gold}) {
    if (name == RankName(rank)) return rank;
  }
  return TournamentRank::None;
}

// Anything but Gold and Silver gets the bronze medal, None included.
std::string TournamentManager::GetRankMedalSpriteName(TournamentRank rank) {
  if (rank == TournamentRank::Gold) return "MedalGold";
  if (rank == TournamentRank::Silver) return "MedalSilver";
  return "MedalBronze";
}

// The last band that starts at or before the place wins, so the bands must be listed by rising
// RankFrom. RankTo plays no part: with bands starting at 1, 2 and 4, place 3 takes the second and
// place 50 the third. A place before the first band gives an empty prize, which differs from a
// band whose amounts are all 0.
TournamentPrize TournamentManager::GetRewardForPosition(TournamentRank rank, int position) const {
  const auto config = Config();
  const TournamentPrizeConfig* chosen = nullptr;
  for (const TournamentPrizeConfig& band : config->GetRankConfig(rank).Prizes) {
    if (band.RankFrom <= position) chosen = &band;
  }
  return chosen ? RewardOf(*chosen) : TournamentPrize();
}

OrderedMap<std::string, TournamentPrize> TournamentManager::GetRewardsForTournamentRank(TournamentRank rank) const {
  const auto config = Config();
  OrderedMap<std::string, TournamentPrize> rewards;
  for (const TournamentPrizeConfig& band : config->GetRankConfig(rank).Prizes) {
    const std::string label =
        band.RankFrom == band.RankTo ? std::to_string(band.RankFrom) : fmt::format("{}-{}", band.RankFrom, band.RankTo);
    // The label is the key, so two bands with the same places could not both be listed.
    if (rewards.Find(label)) throw ArgumentError("TournamentConfig has two prize bands for " + label);
    rewards.Set(label, RewardOf(band));
  }
  return rewards;
}

int TournamentManager::GetNumberOfLives() const { return State()->Lives; }

// Stores the count as given, without a limit, and starts no timer; a caller that lowers the lives
// has to see to the timer itself, as UseLife does. Listeners are told after the save, so they read
// the new count.
void TournamentManager::SetLives(int amount) {
  State()->Lives = amount;
  Save();
  OnLivesChanged();
}

// The regeneration maximum does not apply here, so received lives can go beyond it.
void TournamentManager::ReceiveLives(int amount) { SetLives(economy::AddAmounts(GetNumberOfLives(), amount)); }

void TournamentManager::FillLives() {
  const int maximum = Config()->LifeRegenerationMaxCount;
  if (GetNumberOfLives() < maximum) SetLives(maximum);
}

// Infinite lives from the main game's lives manager cover the tournament too, and then nothing is
// spent. Otherwise the count drops first, because the regeneration check reads it. A timer that is
// already running is kept, so spending a second life does not restart the wait for the first.
void TournamentManager::UseLife() {
  const auto* lives = ManagerRepository::Find<shop::LivesManager>();
  if (lives && lives->HasInfiniteLives()) return;
  SetLives(GetNumberOfLives() - 1);
  StartRegenerationIfNeeded();
}

// Lives below the maximum always have a timer running, however they got there: spent, read from a save without them,
// or merged in from another device.
void TournamentManager::StartRegenerationIfNeeded() {
  const auto config = Config();
  if (GetNumberOfLives() >= config->LifeRegenerationMaxCount) return;
  // A timer that has run out stays listed until the timing manager's next pass.
  if (timeStampManager.TimeStampExist(LIVES_TIME_STAMP) && !timerRanOut) return;
  // At least one second, even if the configured time is 0 or less.
  StartTimer(std::max(1, config->LifeRegenerationTime));
}

void TournamentManager::StartTimer(int seconds) {
  timeStampManager.CreateTimeStamp(std::string(LIVES_TIME_STAMP), seconds);
  // The new stamp is live again. If the flag stayed set, each regeneration check would replace the
  // timer and start the wait over.
  timerRanOut = false;
}

bool TournamentManager::LivesAreRegenerating() const { return GetNumberOfLives() < Config()->LifeRegenerationMaxCount; }

// Gives 0 both without a timer and for one that is overdue but still listed.
int TournamentManager::GetSecondsUntilLifeHasRegenerated() const {
  if (!timeStampManager.TimeStampExist(LIVES_TIME_STAMP)) return 0;
  return std::max(0, timeStampManager.GetTimeLeftInSeconds(LIVES_TIME_STAMP));
}

// Pays one life for the timer and one more for each full period since it ran out. Example with a
// maximum of 5, 1 life, periods of 1200 seconds and 4000 passed: the first life makes 2, the
// overrun is 2800, which holds 2 more periods and makes 4. The 400 seconds left over count towards
// the next life, so the new timer runs 800.
void TournamentManager::OnTimerDone(const std::string& timer) {
  if (timer != LIVES_TIME_STAMP) return;
  const auto config = Config();
  const int maximum = config->LifeRegenerationMaxCount;
  // Both times are read before a new timer can take the stamp's place.
  const int passed = timeStampManager.GetTimePassedInSeconds(LIVES_TIME_STAMP);
  const int duration = timeStampManager.GetTimeDuration(LIVES_TIME_STAMP);
  // From here until StartTimer the listed stamp counts as gone. If the lives are now full, the
  // flag stays set, and the next life spent can start a timer at once.
  timerRanOut = true;
  ReceiveLives(1);
  if (GetNumberOfLives() >= maximum) return;
  // A remote setting of 0 would divide by nothing.
  const int time = std::max(1, config->LifeRegenerationTime);
  const int overrun = std::max(0, passed - duration);
  // The return above leaves at least one life missing, so the upper bound is not below the lower
  // one, as std::clamp requires.
  const int extra = std::clamp(overrun / time, 0, maximum - GetNumberOfLives());
  if (extra > 0) ReceiveLives(extra);
  if (GetNumberOfLives() < maximum) StartTimer(std::max(1, time - (overrun - time * extra)));
}

// Nothing stored and a text that does not decode both read as no score, so a caller cannot tell
// them apart.
std::optional<LocalScore> TournamentManager::PersistedUnsubmittedScore() const {
  const std::string text = StoredUnsubmittedScore().Load();
  if (text.empty()) return std::nullopt;
  const auto score = core::JsonSerializer::Decode<LocalScore>(text);
  return score ? std::optional(*score) : std::nullopt;
}

void TournamentManager::SetPersistedUnsubmittedScore(const std::optional<LocalScore>& score) {
  StoredUnsubmittedScore().Save(score ? core::JsonSerializer::Encode(*score) : "");
}

std::string TournamentManager::GetTotalScoreForTournament() const {
  return views::L::FormatNumber(cloudManager.GetMyOverallScore()->score);
}

std::string TournamentManager::GetTimeRemainingForTournamentAsString() const {
  const double seconds = (cloudManager.TournamentUtcEndTime() - DateTime::UtcNow()).TotalSeconds();
  // Limited to the range of int before the cast, because converting a double outside that range is
  // undefined.
  const auto whole =
      static_cast<int>(std::clamp<double>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  return views::L::FormatSecondsAsColumnSeparated(whole, views::L::Get("Ended"));
}

// Boosters are recognised by name and go to the inventory; the other names are compared with the
// three ticket items. Every entry is also noted for the celebration, amounts of 0 included.
void TournamentManager::GrantReward(const TournamentPrize& reward) {
  for (const auto& [name, amount] : reward) {
    if (level::BoostManager::GetBoosterFromRewardString(name) != puzzle::StartBoosterType::None) {
      inventoryManager.Add(name, amount, std::string(kRewardTag), std::nullopt, std::nullopt);
    } else {
      for (const TournamentRank rank : {TournamentRank::Bronze, TournamentRank::Silver, TournamentRank::Gold}) {
        if (name == TicketItem(rank)) AddRankTicketsToUser(rank, amount);
      }
    }
    celebrations.AddRewardForCelebration(name, amount);
  }
}

// Everything that is stored happens in one step before anything shows, so that a game closed during the celebration
// neither pays again on the next visit nor loses the prize.
Routine TournamentManager::EndTournament(bool giveRewards) {
  // Place and rank are copied before cloudManager.Reset(), because the celebration still needs
  // them afterwards.
  const int position = cloudManager.GetMyOverallScore()->position;
  const TournamentRank rank = cloudManager.GetTournamentRank();
  const int periodId = cloudManager.PeriodId();
  TournamentPrize reward;
  if (giveRewards) {
    reward = GetRewardForPosition(rank, position);
    GrantReward(reward);
    // Empty means that no band covered the place; a band with amounts of 0 is still logged. The
    // text has the form "PiecePainter : 1|PowerPieces : 0|", with a bar after each item.
    if (!reward.empty() && level::Analytics::HasInstance()) {
      std::string text;
      for (const auto& [name, amount] : reward) text += fmt::format("{} : {}|", name, amount);
      level::Analytics::Instance().LogTournamentCompleted(periodId, RankName(rank), position, text);
    }
  }
  // Dropped with or without a prize, since the score belongs to the tournament that ends here.
  SetPersistedUnsubmittedScore(std::nullopt);
  Save();
  cloudManager.Reset();

  if (giveRewards) {
    co_yield celebrations.ShowTournamentEnded(position, std::string(RankName(rank)));
  } else if (views::UIViewManager::HasInstance()) {
    const auto box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
        views::L::Get("Sorry"), views::L::Get("You have already claimed the reward on another device."),
        views::L::Get("OK"));
    // The routine ends when the player closes the box, so a caller that waits for it continues
    // after that.
    co_yield box.WaitForClose();
  }
}

// Listeners are called before the flag is set. The flag is a plain member and is not saved with
// the settings.
void TournamentManager::NotifyUserWhenTournamentIsJoinable() {
  JoinableReminderAsked.Raise(cloudManager.TournamentUtcEndTime().ToLocalTime());
  UserWillBeNotifiedWhenTournamentIsJoinable = true;
}

void TournamentManager::Save() { userSettings.SaveLocalSettings(); }

// Clears the tournament's block in the user settings, lives and unlock mark among them. Tickets in
// the inventory and the stored preferences, such as the pending join and the unsubmitted score,
// are not touched.
void TournamentManager::DeveloperReset() {
  userSettings.ResetSettings<PersistableState>();
  Save();
}

void TournamentManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  // ShouldShowPopup is more than a question: when it says yes, it has already granted the tickets
  // and marked the unlock. Its yes therefore has to lead to the popup, as no later call repeats
  // it.
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

bool TournamentManager::GetPersistedTournamentUnlocked() const { return State()->TournamentUnlocked > 0; }

void TournamentManager::SetPersistedTournamentUnlocked() {
  State()->TournamentUnlocked = 1;
  Save();
}

// Decided once per save game. The tickets come with the decision, as the boosters' gift does, so that a game closed
// before the popup has shown loses none of them.
bool TournamentManager::ShouldShowPopup() {
  // The stored mark makes this a one-time event, and it stays unset while Bronze is locked, so the
  // question is asked again on later visits.
  if (!IsTournamentRankUnlocked(TournamentRank::Bronze) || GetPersistedTournamentUnlocked()) return false;
  FillLives();
  AddRankTicketsToUser(TournamentRank::Bronze, kUnlockTickets);
  SetPersistedTournamentUnlocked();
  return true;
}

Routine TournamentManager::ShowPopup() {
  // For display: the tickets themselves were added in ShouldShowPopup, with the same constant.
  celebrations.AddRewardForCelebration(TicketItem(TournamentRank::Bronze), kUnlockTickets);
  gameEventManager.Emit(puzzle::GameEventType::FeatureUnlocked);
  co_yield celebrations.ShowTournamentUnlocked();
  // The map's arrival ends here, before the start view that it was to show last.
  mapReturn.reset();
  const Ref<map::MapView> map =
      views::UIViewManager::HasInstance() ? views::UIViewManager::Instance().FindView<map::MapView>() : nullptr;
  // The map's plans are copied into mapReturn before the transition below leaves it;
  // TransitionToMap hands them back.
  if (map && map->WillShowLevelStartView()) {
    mapReturn = level::MapViewInitData{.levelToShowAtStartup = map->LevelToShowAtStartup(),
                                       .levelToFocus = map->LevelToFocus(),
                                       .lastLevelPlayedType = map->LastLevelPlayedType()};
  }
  views::TransitionAnimation::TransitionToView<TournamentView>();
}

void TournamentManager::TransitionToMap() {
  PlayingTournamentLevel = false;
  // The exchange empties mapReturn as it passes it on, so the level start view is owed once and
  // later returns open the map without it.
  views::TransitionAnimation::TransitionToView<map::MapView>(std::exchange(mapReturn, std::nullopt));
}

void TournamentManagerSessionStartPopup::Describe(TypeBuilder<TournamentManagerSessionStartPopup>& type) {
  type.Base<Object>();
}

void TournamentManagerSessionStartPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  // Here -1 stands for a session start. Any other index follows a level unlock, which the manager
  // handles through its own TryShowPopup.
  if (unlockedLevelIndex != -1) return;
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  // The manager ignores this index and asks the progression itself, so the -1 for a missing
  // progression has no effect.
  manager.TryShowPopup(progression ? progression->GetFarthestUnlockedLevelIndex() : -1, popupFlow);
}

}  // namespace tobrin::events

namespace tobrin::events {

// Null without a level database collection; GetTournamentLevel turns that into an exception.
std::shared_ptr<progression::TournamentLevelDatabase> TournamentManager::LevelDatabase() const {
  auto* collection = ManagerRepository::Find<progression::ILevelDatabaseCollection>();
  return collection ? collection->GetLevelDatabase<progression::TournamentLevelDatabase>(
                          progression::MapIdentifier::Tournament)
                    : nullptr;
}

progression::LevelProxy TournamentManager::GetTournamentLevel(int dotId) const {
  const auto database = LevelDatabase();
  if (!database) throw InvalidOperationError("The tournament's levels are not loaded.");
  return database->GetTournamentLevel(dotId);
}

// A level without an entry and one with a negative score both count as 0, which IsDotCompleted and
// GetHighestUnlockedLevel take as not completed.
int TournamentManager::GetScoreForDot(int dotId) const {
  const auto score = cloudManager.GetMyLeaderboardScore(dotId);
  return score ? std::max(score->score, 0) : 0;
}

int TournamentManager::GetStarsForDot(int dotId) const {
  const int score = GetScoreForDot(dotId);
  // Returning here spares the level lookup, so a level without a score gives 0 stars even before
  // the databases are loaded.
  if (score <= 0) return 0;
  const auto thresholds = GetTournamentLevel(dotId).StarThresholds();
  // One star for each threshold reached, equality included: with 1000, 2000 and 3000, a score of
  // 2000 gives 2.
  return static_cast<int>(std::ranges::count_if(thresholds, [score](int threshold) { return score >= threshold; }));
}

// Stops at the first gap: with scores on levels 0 and 2 but not on 1, the result is 1.
int TournamentManager::GetHighestUnlockedLevel() const {
  for (int level = 0; level < AMOUNT_OF_LEVELS; ++level) {
    if (GetScoreForDot(level) == 0) return level;
  }
  return AMOUNT_OF_LEVELS - 1;
}

}  // namespace tobrin::events
