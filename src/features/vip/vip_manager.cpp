/*
 * Runs the VIP club from one small saved record: the day it started, the last day collected,
 * whether the start bonus waits, and two store orders. A purchase, or a paid period listed by the
 * store, leads to StartProgram, which resets that record and fills it anew. Due bonuses are not
 * stored but derived from day numbers when asked for. Collecting moves the last day forward, which
 * in the end closes the club or starts one that waits. Two map popups advertise the club and
 * celebrate its opening.
 */
#include "features/vip/vip_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/enum_name.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "core/time/date_helper.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "features/vip/vip_views.h"
#include "map/doodads/game_features_manager.h"
#include "platform/facade/puzzle_game.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "puzzle/game_events.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {

using core::DateHelper::GetDayID;

void VipProgramConfig::Describe(TypeBuilder<VipProgramConfig>& type) {
  using T = VipProgramConfig;
  type.Mark(ConfigProvider{"VipProgramConfig"})
      .Json("LevelRequiredForVip", &T::LevelRequiredForVip)
      .Json("DayBonus", &T::DayBonus)
      .Json("StartBonus", &T::StartBonus);
}

// A free function that finds the configuration through the repository, so it needs no VipManager.
// A missing manager and a missing record give the same answer.
int VipProgramUnlockLevel() {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto config = configuration ? configuration->GetConfig<VipProgramConfig>() : nullptr;
  return config ? config->LevelRequiredForVip : map::GameFeaturesManager::kNeverUnlocks;
}

void VipManager::Describe(TypeBuilder<VipManager>& type) { type.FullName("VipManager").Base<Object>(); }

void VipManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  using T = PersistableState;
  // The short keys are the names in the save game: after a rename, a value stored under the old
  // key is no longer read.
  type.FullName("VipManager.PersistableState")
      .Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"vi", false})
      .Json("lcrdi", &T::LatestConsumedBonusDayId)
      .Json("sdi", &T::StartDayId)
      .Json("sb", &T::StartBonusPending)
      .Json("oi", &T::OrderId)
      .Json("po", &T::PendingOrderId);
}

void VipManager::PersistableState::MergeFromOther(const PersistableState& other, const PersistableState* otherOld) {
  if (StartDayId == other.StartDayId) {
    // The same purchase on both: what either device collected is collected.
    if (other.LatestConsumedBonusDayId > LatestConsumedBonusDayId) {
      LatestConsumedBonusDayId = other.LatestConsumedBonusDayId;
    }
    // The flag survives only if it is set on both sides, so a start bonus collected on either
    // device is not paid again.
    StartBonusPending = StartBonusPending && other.StartBonusPending;
    if (OrderId.empty()) OrderId = other.OrderId;
    // An order that is already applied here must not come back as a waiting one, or its period
    // would start a second club.
    if (PendingOrderId.empty() && other.PendingOrderId != OrderId) PendingOrderId = other.PendingOrderId;
    return;
  }
  // The later start day wins. DAY_ID_NOT_DEFINED is -1, so a running club here beats a state
  // without one.
  if (StartDayId > other.StartDayId) return;
  // A club that ended here stays ended, unless the other device bought a new one since the last synchronisation.
  const bool endedHere = StartDayId == DAY_ID_NOT_DEFINED && otherOld && other.StartDayId == otherOld->StartDayId;
  if (endedHere) return;
  *this = other;
}

// Compares every saved field; a field added to the state belongs here too.
bool VipManager::PersistableState::DataEqual(const PersistableState& other) const {
  return LatestConsumedBonusDayId == other.LatestConsumedBonusDayId && StartDayId == other.StartDayId &&
         StartBonusPending == other.StartBonusPending && OrderId == other.OrderId &&
         PendingOrderId == other.PendingOrderId;
}

std::string VipManager::PersistableState::GetDebugInfo() const {
  return fmt::format("StartDay: {} Latest: {}", StartDayId, LatestConsumedBonusDayId);
}

VipManager::VipManager(playerdata::IUserSettings& userSettings, map::IMapPopupManager& mapPopupManager,
                       IConfigurationManager& configurationManager,
                       progression::ILevelDatabaseCollection& levelDatabaseCollection,
                       economy::IShopManager& shopManager)
    : userSettings(userSettings), configurationManager(configurationManager), shopManager(shopManager) {
  purchases = shopManager.ShopItemBought.Subscribe([this](const economy::ShopItem& item) { OnShopItemBought(item); });
  // Both popups keep references to the services passed here, which must outlive them.
  mapPopupManager.RegisterPopupObject(std::make_shared<VipReminderPopup>(levelDatabaseCollection));
  mapPopupManager.RegisterPopupObject(
      std::make_shared<VipUnlockedPopup>(configurationManager, levelDatabaseCollection));
}

// Never null: without a record the defaults apply, with level 0 and no coins.
std::shared_ptr<const VipProgramConfig> VipManager::Config() const {
  auto config = configurationManager.GetConfig<VipProgramConfig>();
  return config ? config : std::make_shared<const VipProgramConfig>();
}

// Never null, so callers use the result unchecked. They fetch it again after Reset rather than
// keep an earlier pointer.
std::shared_ptr<VipManager::PersistableState> VipManager::State() const {
  auto state = userSettings.GetSettings<PersistableState>();
  if (!state) throw InvalidOperationError("The save game has no VIP state.");
  return state;
}

bool VipManager::UserIsVip() const { return State()->StartDayId != DAY_ID_NOT_DEFINED; }

// Counts from the last collection, not from today: a club from day 100 last collected on day 112
// has 100 - 112 + 30 = 18 days left, however long ago day 112 was.
int VipManager::GetDaysLeft() const {
  const auto state = State();
  return std::clamp(state->StartDayId - state->LatestConsumedBonusDayId + TOTAL_SUBSCRIPTION_DAYS, 0,
                    TOTAL_SUBSCRIPTION_DAYS);
}

bool VipManager::IsBonusPending() const {
  if (!UserIsVip()) return false;
  const auto state = State();
  return state->StartBonusPending || GetDayID() >= state->LatestConsumedBonusDayId + 1;
}

// With a start on day 100, a last collection on day 102 and today 105, this gives 5 - 2 = 3, plus
// one while the start bonus waits.
int VipManager::GetNumberOfPendingBonuses() const {
  if (!UserIsVip()) return 0;
  const auto state = State();
  return GetBonusId(GetDayID()) - GetBonusId(state->LatestConsumedBonusDayId) + (state->StartBonusPending ? 1 : 0);
}

std::vector<VipDayBonus> VipManager::PendingBonus() const {
  std::vector<VipDayBonus> bonuses;
  if (!IsBonusPending()) return bonuses;
  const auto state = State();
  // The start bonus uses index 0, so it has the booster and ticket of the first daily bonus and
  // differs in its coins.
  if (state->StartBonusPending) bonuses.push_back(CreateBonus(0, true));
  const int last = GetBonusId(GetDayID());
  // The upper end is excluded: a club from day 100, uncollected until day 103, yields indexes 0, 1
  // and 2. On day 140 the clamp in GetBonusId stops at index 29, so no club gives more than 30
  // daily bonuses.
  for (int index = GetBonusId(state->LatestConsumedBonusDayId); index < last; ++index) {
    bonuses.push_back(CreateBonus(index, false));
  }
  return bonuses;
}

void VipManager::ConsumePendingBonus() {
  const auto state = State();
  state->LatestConsumedBonusDayId = GetDayID();
  state->StartBonusPending = false;
  // Reached by a collection on day 130 or later for a club from day 100.
  if (GetDaysLeft() < 1) {
    // A period that the store renewed meanwhile starts the next club now; else the club ends, and remembers the
    // order that it applied, so that the same period never restores it.
    const std::string applied = state->OrderId;
    const std::string pending = state->PendingOrderId;
    if (!pending.empty()) return StartProgram(GetDayID(), pending);
    // Reset clears the orders too, hence the copies above and the write to a newly fetched state
    // below.
    Reset();
    State()->OrderId = applied;
    // Raised only when no paid period waits; otherwise StartProgram has raised true and this line
    // is not reached.
    VipStateChanged.Raise(false);
  }
  Save();
}

std::vector<VipDayBonus> VipManager::ClaimPendingBonuses(economy::IInventoryManager& inventory) {
  // The list has to be taken before the bonuses are consumed, since that moves the day from which
  // they are derived.
  std::vector<VipDayBonus> bonuses = PendingBonus();
  if (bonuses.empty()) return bonuses;
  const auto give = [&](std::string_view item, int amount) {
    // Skips what a bonus lacks, such as coins when the configured amount is 0.
    if (item.empty() || amount <= 0) return;
    inventory.Add(item, amount, std::string(kRewardTag), std::nullopt, std::nullopt);
  };
  for (const VipDayBonus& bonus : bonuses) {
    give(economy::InventoryItem::Coin, bonus.Coins);
    if (bonus.Booster != puzzle::StartBoosterType::None) give(EnumName(bonus.Booster), 1);
    give(TicketItemOf(bonus.TournamentTicket), 1);
  }
  // The inventory and the club are saved in this frame, and reach the disk in its one commit.
  ConsumePendingBonus();
  return bonuses;
}

// dayId is an index counted from the club's start, not a calendar day. The booster repeats every 5
// indexes and the ticket comes every third: index 9 gives ExtraMoves (9 % 5 = 4) and a Bronze
// ticket (9 % 3 = 0).
VipDayBonus VipManager::CreateBonus(int dayId, bool startBonus) const {
  using enum puzzle::StartBoosterType;
  VipDayBonus bonus;
  switch (dayId % 5) {
    case 0: bonus.Booster = ColorDestroyer; break;
    case 1: bonus.Booster = PiecePainter; break;
    case 2: bonus.Booster = PowerPieces; break;
    case 3: bonus.Booster = RadiusDestroyer; break;
    case 4: bonus.Booster = ExtraMoves; break;
    default: bonus.Booster = PowerPieces; break;
  }
  const auto config = Config();
  bonus.Coins = startBonus ? config->StartBonus : config->DayBonus;
  bonus.TournamentTicket = dayId % 3 == 0 ? TournamentRank::Bronze : TournamentRank::None;
  return bonus;
}

// Turns a calendar day into days since the start, held within 0 to 30. It means something only
// while a club runs, so the bonus methods check UserIsVip first.
int VipManager::GetBonusId(int dayId) const {
  return std::clamp(dayId - State()->StartDayId, 0, TOTAL_SUBSCRIPTION_DAYS);
}

int VipManager::GetNextBonusDayId() const { return State()->LatestConsumedBonusDayId + 1; }

int VipManager::GetSecondsLeftUntilNextBonus() const {
  // The day begins at local midnight; it is converted so that both sides of the subtraction are in
  // UTC.
  const DateTime next = core::DateHelper::GetLocalTimeFromDayID(GetNextBonusDayId()).ToUniversalTime();
  return static_cast<int>((next - DateTime::UtcNow()).TotalSeconds());
}

std::string VipManager::GetSecondsLeftUntilNextBonusStr() const {
  const TimeSpan left = TimeSpan::FromSeconds(GetSecondsLeftUntilNextBonus());
  // The days part appears only from a full day up: 3661 seconds read 01:01:01, and 90061 read
  // 01:01:01:01.
  if (left.TotalSeconds() < ONE_DAY_IN_SECONDS) {
    return fmt::format("{:02}:{:02}:{:02}", left.Hours(), left.Minutes(), left.Seconds());
  }
  return fmt::format("{:02}:{:02}:{:02}:{:02}", left.Days(), left.Hours(), left.Minutes(), left.Seconds());
}

// A running club counts even if the configuration offers it to nobody, so members keep it.
bool VipManager::IsInUse() const { return UserIsVip() || Config()->LevelRequiredForVip > 0; }

Routine VipManager::ShowClub() { return ShowVipView(); }

bool VipManager::IsVipProgramUnlocked() const {
  return IsInUse() && PuzzleGame::PlayerState().FarthestUnlockedLevelHumanNumber() >= Config()->LevelRequiredForVip;
}

void VipManager::OnShopItemBought(const economy::ShopItem& shopItem) {
  if (shopItem.Type == economy::ShopItemIdentifier::Vip) UserBoughtVipSubscription();
}

void VipManager::RecordPurchase(const economy::TransactionData& transaction) {
  const auto state = State();
  // Fills only an empty order, as a purchase leaves it, so the club must have been started before
  // this call. An order already known stays.
  if (!UserIsVip() || !state->OrderId.empty()) return;
  state->OrderId = economy::OrderIdOf(transaction);
  Save();
}

void VipManager::OnOwnedSubscription(const economy::OwnedSubscription& subscription) {
  const auto item = shopManager.GetShopItem(economy::ShopItemIdentifier::Vip);
  if (!item || subscription.ProductIdentifier != item->FullIAPIdentifier() || subscription.OrderId.empty()) return;
  const auto state = State();
  // The store may list the same period again. An ended club keeps its order, so this also stops a
  // finished period from starting anew.
  if (subscription.OrderId == state->OrderId || subscription.OrderId == state->PendingOrderId) return;
  const int firstDay = core::DateHelper::GetDayIDFromDate(subscription.Start.ToLocalTime());
  // StartProgram also sets the last collection to the period's first day, so the days since then
  // fall due: a period from day 100 restored on day 105 owes indexes 0 to 4 and the start bonus.
  if (!UserIsVip()) {
    // Restored after the save was lost, or renewed after the club ran out: it runs from the period's first day.
    StartProgram(firstDay, subscription.OrderId);
    return;
  }
  if (firstDay <= state->StartDayId) {
    // The period that the running club was bought with, delivered without its order (a purchase that the store
    // completed late): it is applied.
    if (state->OrderId.empty()) state->OrderId = subscription.OrderId;
    Save();
    return;
  }
  // Renewed while the club runs: the next club waits for this one to end. A later period replaces one that waits.
  state->PendingOrderId = subscription.OrderId;
  Save();
}

void VipManager::UserBoughtVipSubscription() {
  // A new club replaces a running one with its uncollected bonuses. The start bonus waits in the save game, so that
  // a game that ends before collecting it keeps it.
  StartProgram(GetDayID(), "");
}

void VipManager::StartProgram(int startDayId, std::string orderId) {
  Reset();
  // Fetched after Reset, so that the new values go into the state as it stands then.
  const auto state = State();
  state->StartBonusPending = true;
  state->StartDayId = startDayId;
  // Nothing but the start bonus is due on the first day; index 0 follows a day later.
  state->LatestConsumedBonusDayId = startDayId;
  state->OrderId = std::move(orderId);
  // Raised once the fields are set, so a handler that asks UserIsVip gets the same answer.
  VipStateChanged.Raise(true);
  userSettings.SyncUserSettings();
  Save();
}

void VipManager::Reset() {
  userSettings.ResetSettings<PersistableState>();
  Save();
}

void VipManager::Save() {
  // Mirrors the membership into the public settings before the write, so both are saved together.
  if (const auto shared = userSettings.GetSettings<playerdata::PublicUserSettings>()) {
    shared->UserIsVip = UserIsVip();
  }
  userSettings.SaveLocalSettings();
}

// The -1 matches neither a reminder level nor a required level above 0, so the popups need no
// check of their own.
int MainHumanNumber(progression::ILevelDatabaseCollection& levelDatabaseCollection, int index) {
  const auto main = levelDatabaseCollection.GetLevelDatabase(progression::MapIdentifier::Main);
  if (!main || !main->ValidateLevelIndex(index)) return -1;
  return main->LevelStubs()[static_cast<size_t>(index)].humanNumber;
}

void VipReminderPopup::Describe(TypeBuilder<VipReminderPopup>& type) { type.FullName("VipReminderPopup"); }

bool VipReminderPopup::IsReminderLevel(int humanNumber) {
  // True for 70, 120, 170 and so on. The bound above 70 matters: for 20, (20 - 70) % 50 is 0 as
  // well.
  return humanNumber == 70 || (humanNumber > 70 && (humanNumber - 70) % 50 == 0);
}

void VipReminderPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (!IsReminderLevel(MainHumanNumber(levelDatabaseCollection, unlockedLevelIndex))) return;
  popupFlow.AddPopup(ShowPopup());
}

Routine VipReminderPopup::ShowPopup() {
  if (!views::UIViewManager::HasInstance()) co_return;
  // Yields until the view closes, so the routine lasts as long as the view is open.
  co_yield views::UIViewManager::Instance().ShowView<VipProgramNotSubscriberView>().WaitForClose();
}

void VipUnlockedPopup::Describe(TypeBuilder<VipUnlockedPopup>& type) { type.FullName("VipUnlockedPopup"); }

bool VipUnlockedPopup::IsUnlockLevel(int unlockedLevelIndex) const {
  const auto config = configurationManager.GetConfig<VipProgramConfig>();
  // The test for above 0 also keeps a required level of -1 from matching an index outside the
  // database.
  return config && config->LevelRequiredForVip > 0 &&
         MainHumanNumber(levelDatabaseCollection, unlockedLevelIndex) == config->LevelRequiredForVip;
}

void VipUnlockedPopup::TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) {
  if (IsUnlockLevel(unlockedLevelIndex)) popupFlow.AddPopup(ShowPopup());
}

Routine VipUnlockedPopup::ShowPopup() {
  // The event below follows only after the celebration's routine has ended. The popup then holds
  // on, frame by frame, until input is enabled again.
  co_yield CelebrationManager::Shared()->ShowCelebrationViewCr(RewardType::VipProgramUnlocked, false, {});
  if (puzzle::GameEventManager::HasInstance()) {
    puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::FeatureUnlocked);
  }
  while (ui::UICamera::InputDisabled()) co_yield kNextFrame;
}

}  // namespace tobrin::features
