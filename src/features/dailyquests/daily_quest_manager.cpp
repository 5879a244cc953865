/*
 * Runs the daily chain from a few saved numbers: day questions are computed afresh from StartDayId
 * and the calendar, progress from CompletedQuestNumber and PendingReward. A won or skipped quest
 * sets PendingReward, and a claim grants the items and moves the chain on. State() hands out the
 * live settings object, so changes made through it show in the next getter and need a Save, which
 * leaves the sync to PerformSyncIfNeeded. ResetIfFirstTime has to come before
 * EvaluateIfTimeToReset, since an unstarted chain can look like one that is over. The rest decides
 * on the unlock popup, the badge and the bar button.
 */
#include "features/dailyquests/daily_quest_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/enum_name.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "core/json/json_serializer.h"
#include "core/time/date_helper.h"
#include "economy/inventory/inventory_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_view.h"
#include "features/dailyquests/daily_quest_views.h"
#include "level/flow/game_flow.h"
#include "level/session/level_flow_parameters.h"
#include "map/doodads/game_features_manager.h"
#include "platform/database/database.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "puzzle/game_events.h"
#include "ui/input/ui_camera.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using core::DateHelper::GetDayID;

void Describe(TypeBuilder<DailyQuestDotViewType>& type) {
  using enum DailyQuestDotViewType;
  type.Values({{"Normal", Normal},
               {"Chest1", Chest1},
               {"Chest2", Chest2},
               {"Chest3", Chest3},
               {"Chest4", Chest4},
               {"TicketBronze", TicketBronze},
               {"TicketSilver", TicketSilver}});
}

void DailyQuestInfo::Describe(TypeBuilder<DailyQuestInfo>& type) {
  using T = DailyQuestInfo;
  type.FullName("DailyQuestInfo")
      .Json("Coins", &T::Coins)
      .Json("Booster", &T::Booster)
      .Json("Ticket", &T::Ticket)
      .Json("VisualType", &T::VisualType);
}

// Zero coins, a None booster and a None ticket add no entry, so a default reward gives an empty
// list. With 50 coins, a booster and no ticket the list has two entries: 50 coins and one booster.
std::vector<economy::ItemAmount> DailyQuestInfo::Items() const {
  std::vector<economy::ItemAmount> items;
  if (Coins > 0) items.push_back({std::string(economy::InventoryItem::Coin), Coins});
  if (Booster != puzzle::StartBoosterType::None) items.push_back({std::string(EnumName(Booster)), 1});
  if (Ticket != TournamentRank::None) items.push_back({std::string(TicketItemOf(Ticket)), 1});
  return items;
}

void DailyQuestConfig::Describe(TypeBuilder<DailyQuestConfig>& type) {
  using T = DailyQuestConfig;
  type.Mark(ConfigProvider{"DailyQuestConfig"})
      .Json("InUse", &T::InUse)
      .Json("LevelRequiredForDailyQuests", &T::LevelRequiredForDailyQuests)
      .Json("DailyQuestSkipPrice", &T::DailyQuestSkipPrice)
      .Json("DailyQuests", &T::DayItems);
}

int DailyQuestsUnlockLevel() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto config = configuration ? configuration->GetConfig<DailyQuestConfig>() : nullptr;
  if (!config || !config->InUse) return map::GameFeaturesManager::kNeverUnlocks;
  // The setting is an index from zero and IsReadyToPlay wants the farthest unlocked index above
  // it. With a setting of 10 the first index that passes is 11, which is level 12 counted from
  // one, hence the 2.
  return config->LevelRequiredForDailyQuests + 2;
}

void DailyQuestManager::Describe(TypeBuilder<DailyQuestManager>& type) {
  type.FullName("DailyQuestManager").Base<Object>();
}

void DailyQuestManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  using T = PersistableState;
  type.FullName("DailyQuestManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"dq", false})
      .Json("lcq", &T::LastCompletedQuestDayId)
      .Json("cqn", &T::CompletedQuestNumber)
      .Json("pr", &T::PendingReward)
      .Json("sd", &T::StartDayId)
      .Json("lst", &T::LastNumberOfUnavailableQuests);
}

void DailyQuestManager::PersistedFriendsCompletedQuestWrapper::Describe(
    TypeBuilder<PersistedFriendsCompletedQuestWrapper>& type) {
  type.FullName("PersistedFriendsCompletedQuestWrapper")
      .Json("dqfo", &PersistedFriendsCompletedQuestWrapper::PersistedFriendsCompletedQuest);
}

namespace {

// A chain that started more than 24 days ago is over.
bool ChainExpired(const DailyQuestManager::PersistableState& state) {
  // The start day is day 0 and day 24 the last one: a chain begun on day 100 still runs on day 124
  // and is over on day 125. One that never started is not over.
  return state.StartDayId != DailyQuestManager::DAY_ID_NOT_DEFINED &&
         GetDayID() - state.StartDayId > DailyQuestManager::TOTAL_DAILY_QUESTS - 1;
}

}  // namespace

void DailyQuestManager::PersistableState::MergeFromOther(const PersistableState& other, const PersistableState*) {
  const bool otherExpired = GetDayID() - other.StartDayId > TOTAL_DAILY_QUESTS - 1;
  // A chain of this device that is over loses to one that still runs elsewhere, however far it had come.
  const bool takeRunningChain = ChainExpired(*this) && !otherExpired && other.StartDayId != DAY_ID_NOT_DEFINED;
  // Between two running chains the larger count wins: 5 here against 7 there takes the other, and
  // a tie keeps this one. If this chain is over at 20 and the other still runs at 2, the other is
  // taken.
  if (!takeRunningChain && (otherExpired || CompletedQuestNumber >= other.CompletedQuestNumber)) return;
  // The fields move together because they depend on each other: LastCompletedQuestDayId counts
  // from StartDayId, so a value from one chain means a different date in another.
  LastCompletedQuestDayId = other.LastCompletedQuestDayId;
  CompletedQuestNumber = other.CompletedQuestNumber;
  PendingReward = other.PendingReward;
  StartDayId = other.StartDayId;
  LastNumberOfUnavailableQuests = other.LastNumberOfUnavailableQuests;
}

// A new field has to be added here, in MergeFromOther and in the Json list of Describe, or it is
// not compared, not taken over or not stored.
bool DailyQuestManager::PersistableState::DataEqual(const PersistableState& other) const {
  return LastCompletedQuestDayId == other.LastCompletedQuestDayId &&
         CompletedQuestNumber == other.CompletedQuestNumber && PendingReward == other.PendingReward &&
         StartDayId == other.StartDayId && LastNumberOfUnavailableQuests == other.LastNumberOfUnavailableQuests;
}

void DailyQuestManager::PersistableState::ResetStartDayId() { StartDayId = GetDayID(); }

DailyQuestManager::DailyQuestManager(views::UIViewManager* viewManager, BadgeManager& badgeManager,
                                     CelebrationManager& celebrationManager, puzzle::GameEventManager& gameEventManager,
                                     progression::ILevelDatabaseCollection& levelDatabaseCollection,
                                     progression::IMainProgression& mainProgressionManager,
                                     playerdata::IUserSettings& userSettings,
                                     economy::IInventoryManager& inventoryManager,
                                     ConfigGetter<DailyQuestConfig> configGetter)
    : viewManager(viewManager),
      badgeManager(badgeManager),
      celebrationManager(celebrationManager),
      gameEventManager(gameEventManager),
      userSettings(userSettings),
      inventoryManager(inventoryManager),
      configGetter(configGetter),
      levelDatabaseCollection(levelDatabaseCollection),
      mainProgressionManager(mainProgressionManager) {
  // The callback captures this, so the subscription must not outlive the manager. Its handle is
  // the last member declared and is therefore destroyed before the others.
  gameEvents =
      gameEventManager.OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) { HandleGameEvent(event); });
  // The quests' levels may come in a downloaded bundle.
  levelDatabaseCollection.RegisterLevelDatabaseListener(progression::MapIdentifier::Daily.ToString());
}

DailyQuestManager::~DailyQuestManager() = default;

// Callers need no null check: a missing record reads as a default config, with InUse false and no
// day items, which makes IsInUse false.
std::shared_ptr<const DailyQuestConfig> DailyQuestManager::Config() const {
  auto config = configGetter.Get();
  return config ? config : std::make_shared<const DailyQuestConfig>();
}

std::shared_ptr<DailyQuestManager::PersistableState> DailyQuestManager::State() const {
  auto state = userSettings.GetSettings<PersistableState>();
  if (!state) throw InvalidOperationError("The save game has no daily quest progress.");
  return state;
}

bool DailyQuestManager::IsInUse() const {
  const auto config = Config();
  // A record with more or fewer than 25 rewards switches the feature off, so code past this check
  // can look up a reward for each quest from 0 to 24.
  return config->InUse && static_cast<int>(config->DayItems.size()) == TOTAL_DAILY_QUESTS;
}

bool DailyQuestManager::IsReadyToPlay() const {
  return IsInUse() && Config()->LevelRequiredForDailyQuests < mainProgressionManager.GetFarthestUnlockedLevelIndex();
}

bool DailyQuestManager::IsDailyQuestUnlocked() const { return QuorvelPlayerPrefs::GetBool(kUnlockedKey); }

void DailyQuestManager::SetDailyQuestUnlocked(bool unlocked) { QuorvelPlayerPrefs::SetBool(kUnlockedKey, unlocked); }

// Returns a copy, because the config it is read from may be released once the local pointer goes.
DailyQuestInfo DailyQuestManager::GetDailyQuestInfo(int dayId) const {
  const auto config = Config();
  if (dayId < 0 || dayId >= static_cast<int>(config->DayItems.size())) {
    throw ArgumentError(fmt::format("There is no daily quest {} among {}.", dayId, config->DayItems.size()));
  }
  return config->DayItems[static_cast<size_t>(dayId)];
}

bool DailyQuestManager::IsChest(DailyQuestDotViewType type) {
  // Relies on the four chest values being consecutive; a new type placed between Chest1 and Chest4
  // would count as a chest.
  return type >= DailyQuestDotViewType::Chest1 && type <= DailyQuestDotViewType::Chest4;
}

int DailyQuestManager::GetCompletedQuestNumber() const { return State()->CompletedQuestNumber; }

// The chain's own day number, 0 on the day it started. It has meaning only once StartDayId is set.
int DailyQuestManager::GetTodayId() const { return GetDayID() - State()->StartDayId; }

// Today is counted in: day 0 gives 25, day 24 gives 1, and later days give 0.
int DailyQuestManager::GetDaysLeft() const { return std::clamp(TOTAL_DAILY_QUESTS - GetTodayId(), 0, 25); }

int DailyQuestManager::GetSecondsLeftToday() const {
  // The coming local midnight is turned into UTC before UtcNow is taken from it, so the device's
  // offset from UTC does not distort the difference.
  const DateTime nextMidnight = core::DateHelper::GetLocalTimeFromDayID(GetDayID() + 1).ToUniversalTime();
  return static_cast<int>((nextMidnight - DateTime::UtcNow()).TotalSeconds());
}

std::string DailyQuestManager::GetSecondsLeftTodayStr() const {
  return L::FormatSecondsAsColumnSeparated(GetSecondsLeftToday(), L::Get("Ended"), TimeFormatOptions::None);
}

// Both sides are day numbers within the chain, not calendar days. NO_QUESTS_COMPLETED_DAY_ID is -1
// and matches no day from 0 on.
bool DailyQuestManager::HasQuestBeenCompletedToday() const { return GetTodayId() == State()->LastCompletedQuestDayId; }

int DailyQuestManager::GetNumberOfUnavailableQuests() const {
  // Counts the quests that can't be reached any more at one a day. On day 10 with 5 completed, 20
  // quests remain for 15 days, so 5 are lost. After today's quest is claimed it is 19 + 1 - 15,
  // again 5: the added 1 makes up for today, which is still among the days left but already used.
  // Early in the chain the sum can be negative, as 22 - 25 on day 0 after the head start, and is
  // clamped to 0.
  const int unavailable =
      (TOTAL_DAILY_QUESTS - GetCompletedQuestNumber()) + (HasQuestBeenCompletedToday() ? 1 : 0) - GetDaysLeft();
  return std::clamp(unavailable, 0, TOTAL_DAILY_QUESTS);
}

int DailyQuestManager::GetNewNumberOfUnavailableQuests() const {
  // Quests lost since the number was last saved; a drop, as after SkipWaiting, reads as 0.
  return std::max(0, GetNumberOfUnavailableQuests() - GetLastNumberOfUnavailableQuests());
}

int DailyQuestManager::GetLastNumberOfUnavailableQuests() const { return State()->LastNumberOfUnavailableQuests; }

int DailyQuestManager::GetFurthestAvailableQuest() const { return TOTAL_DAILY_QUESTS - GetNumberOfUnavailableQuests(); }

bool DailyQuestManager::ShouldViewShowQuestAsAvailable(int dayId) const {
  // Quests newly lost still count as available here, so the view can start from the earlier
  // picture. With 5 unavailable now and 3 at the last save, the limit is 2 - 5 + 25 = 22, while
  // GetFurthestAvailableQuest already gives 20.
  return dayId < GetNewNumberOfUnavailableQuests() - GetNumberOfUnavailableQuests() + TOTAL_DAILY_QUESTS;
}

bool DailyQuestManager::IsDayUnlocked(int dayId) const { return dayId < GetCompletedQuestNumber(); }

bool DailyQuestManager::HasPendingReward() const { return State()->PendingReward; }

bool DailyQuestManager::WantAttention() const {
  return IsReadyToPlay() && (HasPendingReward() || !HasQuestBeenCompletedToday());
}

bool DailyQuestManager::IsFirstTime() const { return State()->StartDayId == DAY_ID_NOT_DEFINED; }

progression::LevelProxy DailyQuestManager::GetCurrentDailyQuestLevel() const {
  return progression::LevelProxy(progression::MapIdentifier::Daily, {GetCompletedQuestNumber()});
}

void DailyQuestManager::Show() {
  PlayingDailyQuest = false;
  if (IsInUse()) ShowView();
}

void DailyQuestManager::ShowView() {
  if (viewManager) viewManager->ShowView<DailyQuestView>();
}

void DailyQuestManager::PlayQuestLevel() {
  platform::Database::Sounds().buttonTap.Play();
  const int index = GetCompletedQuestNumber();
  // The quest's own database decides; a main-map gate at the same index is no reason to refuse it.
  const auto daily = levelDatabaseCollection.GetLevelDatabase(progression::MapIdentifier::Daily);
  // Returning here leaves PlayingDailyQuest as it was; it is set only when a flow is really about
  // to start.
  if (!daily || !daily->ValidateLevelIndex(index)) return;
  PlayingDailyQuest = true;
  auto parameters = std::make_shared<level::LevelFlowParameters>();
  parameters->levelProxy = daily->GetLevel(index);
  parameters->levelIndex = index;
  parameters->levelType = level::LevelType::DailyQuest;
  level::GameFlow::StartNewGameFlow(std::move(parameters));
}

void DailyQuestManager::QuestLevelWasCompleted(bool headStart) {
  const auto state = State();
  // A head start leaves the day unmarked, so the player can still play a quest on the day the
  // chain begins. CompletedQuestNumber does not move here; that waits for the claim.
  if (!headStart) state->LastCompletedQuestDayId = GetTodayId();
  state->PendingReward = true;
  Save();
}

void DailyQuestManager::ConsumePendingReward() {
  const auto state = State();
  // Makes a second call harmless: without a pending reward the chain does not move.
  if (!state->PendingReward) return;
  state->PendingReward = false;
  state->CompletedQuestNumber += 1;
  // Has to follow the increment, because the calculation reads CompletedQuestNumber back from the
  // same state. With the old number a quest finished today would be counted as one more lost.
  state->LastNumberOfUnavailableQuests = GetNumberOfUnavailableQuests();
  // The public settings carry a copy of the count and must follow it; when they are absent the
  // chain still moves on.
  if (const auto shared = userSettings.GetSettings<playerdata::PublicUserSettings>()) {
    shared->CompletedQuestNumber = state->CompletedQuestNumber;
  }
  Save();
}

std::vector<economy::ItemAmount> DailyQuestManager::GrantQuestReward(int questIndex) {
  std::vector<economy::ItemAmount> items = GetDailyQuestInfo(questIndex).Items();
  for (const economy::ItemAmount& item : items) {
    inventoryManager.Add(item.ItemId, item.Amount, std::string(kRewardTag), std::nullopt, std::nullopt);
  }
  return items;
}

std::vector<economy::ItemAmount> DailyQuestManager::ClaimPendingReward() {
  if (!HasPendingReward() || !IsInUse()) return {};
  // Read before ConsumePendingReward, which raises the number; afterwards it would point at the
  // next quest's reward.
  const int quest = GetCompletedQuestNumber();
  if (quest < 0 || quest >= TOTAL_DAILY_QUESTS) return {};
  // The inventory and the chain are saved in this frame, and reach the disk in its one commit.
  std::vector<economy::ItemAmount> items = GrantQuestReward(quest);
  ConsumePendingReward();
  return items;
}

void DailyQuestManager::SaveNumberOfUnavailableQuests() {
  State()->LastNumberOfUnavailableQuests = GetNumberOfUnavailableQuests();
  Save();
}

void DailyQuestManager::SkipWaiting() {
  // Forgetting today's completion frees the next quest at once, and the number of lost quests is
  // then worked out anew. On day 10 with 6 completed it falls from 5 to 4. No price is taken here.
  State()->LastCompletedQuestDayId = NO_QUESTS_COMPLETED_DAY_ID;
  SaveNumberOfUnavailableQuests();
}

void DailyQuestManager::ResetDailyQuests() {
  userSettings.ResetSettings<PersistableState>();
  // The state is fetched again after the reset, and today becomes day 0 of the new chain.
  State()->ResetStartDayId();
  Save();
  // Raised after the save, so listeners find the new chain. On a first opening they run before the
  // head start is granted and still see 0 completed quests.
  DailyQuestsReset.Raise(true);
}

bool DailyQuestManager::ResetIfFirstTime() {
  // The IsInUse check also keeps the loop below finite: ClaimPendingReward does nothing while the
  // feature is out of use, and the count would never reach 3.
  if (!IsFirstTime() || !IsInUse()) return false;
  ResetDailyQuests();
  // The head start is granted and recorded at once; a kill before its animation ends leaves it whole.
  while (GetCompletedQuestNumber() < HEAD_START_LEVEL_INDEX) {
    QuestLevelWasCompleted(true);
    ClaimPendingReward();
  }
  return true;
}

void DailyQuestManager::EvaluateIfTimeToReset() {
  // A quest won, or a skip bought, on the chain's last day keeps its reward however late the screen opens.
  if (HasPendingReward()) return;
  // Day 25 or 25 completed quests end the chain, whichever comes first, and the new one begins at
  // quest 0 without a head start. With StartDayId still -1, GetTodayId is the calendar day plus 1
  // and usually passes the limit too, so a first opening must go through ResetIfFirstTime
  // beforehand.
  if (GetTodayId() > TOTAL_DAILY_QUESTS - 1 || GetCompletedQuestNumber() > TOTAL_DAILY_QUESTS - 1) ResetDailyQuests();
}

// Only marks the sync as due, so several saves share one: a first opening saves seven times, once
// for the reset and twice for each of the three quests.
void DailyQuestManager::Save() {
  userSettings.SaveLocalSettings();
  needSync = true;
}

void DailyQuestManager::PerformSyncIfNeeded() {
  if (!needSync) return;
  // Cleared before the call, so that a Save made during the sync asks for another one.
  needSync = false;
  userSettings.SyncUserSettings();
}

void DailyQuestManager::EvaluateBadgeNotificationState() {
  const bool attention = WantAttention();
  // The badge is set only when attention goes from false to true, not on each visit to the map.
  // The remembered value is not saved, so a new manager starts at false and can set it again.
  if (attention && !readyToPlayState0) {
    badgeManager.SetBadge(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY, 1);
  }
  readyToPlayState0 = attention;
}

void DailyQuestManager::HandleGameEvent(const puzzle::GameEvent& event) {
  if (event.type == puzzle::GameEventType::MapViewWillAppear) EvaluateBadgeNotificationState();
}

std::map<std::string, int> DailyQuestManager::PersistedFriendsCompletedQuest() const {
  const std::string stored = QuorvelPlayerPrefs::GetSignedString(PREFS_FRIENDS_COMPLETED_QUEST);
  if (stored.empty()) return {};
  try {
    const auto wrapper = core::JsonSerializer::Decode<PersistedFriendsCompletedQuestWrapper>(stored);
    if (wrapper) return wrapper->PersistedFriendsCompletedQuest;
  } catch (const Error&) {
    // A map of something else than numbers reads as no friends.
  }
  // Reached when decoding fails or yields no wrapper; callers get an empty map in both cases.
  return {};
}

void DailyQuestManager::SetPersistedFriendsCompletedQuest(const std::optional<std::map<std::string, int>>& friends) {
  if (!friends) {
    QuorvelPlayerPrefs::SetSignedString(PREFS_FRIENDS_COMPLETED_QUEST, "");
    return;
  }
  PersistedFriendsCompletedQuestWrapper wrapper;
  wrapper.PersistedFriendsCompletedQuest = *friends;
  QuorvelPlayerPrefs::SetSignedString(PREFS_FRIENDS_COMPLETED_QUEST, core::JsonSerializer::Encode(wrapper));
}

bool DailyQuestManager::ShouldShowPopup(int levelUnlocked) const {
  if (!IsInUse() || IsDailyQuestUnlocked()) return false;
  const auto main = levelDatabaseCollection.GetLevelDatabase(progression::MapIdentifier::Main);
  if (!main) return false;
  // The level just completed lies one below the unlocked one. With 10 required, unlocking 11 gives
  // 10 and the popup is due.
  const int completed = levelUnlocked - 1;
  const int required = Config()->LevelRequiredForDailyQuests;
  // Both indexes are checked before they are used on the stubs; an unlocked index of 0 gives -1,
  // which the cast would turn into a huge position.
  if (!main->ValidateLevelIndex(completed) || !main->ValidateLevelIndex(required)) return false;
  const auto& stubs = main->LevelStubs();
  // Compares the numbers shown to the player, not the indexes, so another stub with the required
  // level's number also qualifies.
  return stubs[static_cast<size_t>(completed)].humanNumber == stubs[static_cast<size_t>(required)].humanNumber;
}

void DailyQuestManager::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup(unlockedLevelIndex)) popupFlow.AddPopup(ShowPopup(Ref(this)));
}

Routine DailyQuestManager::ShowPopup(Ref<DailyQuestManager> self) {
  // Set before the celebration is shown, so ShouldShowPopup already answers false if the routine
  // does not get to its end.
  self->SetDailyQuestUnlocked(true);
  co_yield self->celebrationManager.ShowCelebrationViewCr(RewardType::DailyQuestsUnlocked, false, {});
  self->gameEventManager.Emit(puzzle::GameEventType::FeatureUnlocked);
  co_yield kNextFrame;
  while (ui::UICamera::InputDisabled()) co_yield kNextFrame;
  // The manager may be gone after the waiting, so the reference is tested again before it is used,
  // as it is after the welcome view.
  if (!self) co_return;
  // The welcome view is for a chain not yet started that can be played now. Otherwise Show opens
  // the quests directly, and this routine ends without waiting for them to close.
  if (!self->IsFirstTime() || GetStartQuestIndex() < 1 || !self->IsReadyToPlay() || !self->viewManager) {
    self->Show();
    co_return;
  }
  co_yield self->viewManager->ShowView<DailyQuestWelcomeView>().WaitForClose();
  if (!self || !self->viewManager) co_return;
  self->PlayingDailyQuest = false;
  co_yield self->viewManager->ShowView<DailyQuestView>().WaitForClose();
}

void DailyQuestUnlockedSessionStartPopup::Describe(TypeBuilder<DailyQuestUnlockedSessionStartPopup>& type) {
  type.FullName("DailyQuestUnlockedSessionStartPopup");
}

void DailyQuestUnlockedSessionStartPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  // Acts only on the index -1 and puts the farthest unlocked index in its place, because
  // ShouldShowPopup needs a real level to subtract one from.
  if (unlockedLevelIndex != -1) return;
  dailyQuestManager.TryShowPopup(mainProgressionManager.GetFarthestUnlockedLevelIndex(), popupFlow);
}

map::IMapBarButtonSource::State DailyQuestBarButton::Current() const {
  // The badge follows the stored amount, not WantAttention, so it changes only when the badge
  // manager's number does.
  return {.shown = manager.IsInUse(), .badge = badges.GetBadgeAmount(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY) > 0};
}

Routine DailyQuestBarButton::Clicked() {
  manager.Show();
  co_return;
}

}  // namespace tobrin::features
