#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "economy/purchasing/store_adapter.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "map/popups/map_popup_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "playerdata/settings/settings_provider.h"
#include "shop/shop/vip_club.h"

namespace tobrin::economy {
class IShopManager;
struct ShopItem;
}  // namespace tobrin::economy

namespace tobrin::features {

// The record "VipProgramConfig".
struct VipProgramConfig {
  static void Describe(TypeBuilder<VipProgramConfig>& type);

  int LevelRequiredForVip = 0;  // the human level at which the club opens; 0 or less offers it to nobody
  int DayBonus = 0;             // coins of each day's bonus
  int StartBonus = 0;           // coins of the bonus right after the purchase
};

// The level at which the club's doodad on the map opens; never while the record is absent.
int VipProgramUnlockLevel();

// One bonus of the club.
struct VipDayBonus {
  puzzle::StartBoosterType Booster = puzzle::StartBoosterType::None;
  int Coins = 0;
  TournamentRank TournamentTicket = TournamentRank::None;

  bool operator==(const VipDayBonus&) const = default;
};

// The VIP club: a 30-day subscription ("ShopItemVip") that gives a bonus each local calendar day and one more right
// after the purchase. Uncollected bonuses wait, and are collected together. The state is "vi" of the save game.
//
// The store renews the subscription every 30 days. Each paid period that the store lists and the save has not applied
// is a renewal or a restore: with no club running it starts one as if bought on the day that the period began;
// otherwise it waits, and the next club starts at the collection that ends this one.
class VipManager final : public Object, public economy::IOwnedSubscriptionObserver, public shop::IVipClub {
 public:
  static void Describe(TypeBuilder<VipManager>& type);

  static constexpr int ONE_DAY_IN_SECONDS = 86400;
  static constexpr int DAY_ID_NOT_DEFINED = -1;
  static constexpr int TOTAL_SUBSCRIPTION_DAYS = 30;
  static constexpr std::string_view kRewardTag = "VIPProgrameSubscriber|ClaimReward";

  struct PersistableState final : playerdata::IPersistableStateOf<PersistableState> {
    static void Describe(TypeBuilder<PersistableState>& type);
    // The later purchase wins, with its collections. For the same purchase the later collection wins; an ended club
    // stays ended unless the other device bought anew since the last synchronisation.
    void MergeFromOther(const PersistableState& other, const PersistableState* otherOld) override;
    bool DataEqual(const PersistableState& other) const;
    std::string GetDebugInfo() const;

    int LatestConsumedBonusDayId = DAY_ID_NOT_DEFINED;
    int StartDayId = DAY_ID_NOT_DEFINED;
    bool StartBonusPending = false;  // the purchase's own bonus is still to be collected
    std::string OrderId;             // the store's order of the last period applied; kept when a club ends
    std::string PendingOrderId;      // a paid period that waits for the running club to end; empty when none
  };

  VipManager(playerdata::IUserSettings& userSettings, map::IMapPopupManager& mapPopupManager,
             IConfigurationManager& configurationManager,
             progression::ILevelDatabaseCollection& levelDatabaseCollection, economy::IShopManager& shopManager);

  // Whether the player is VIP, after a purchase and when a club ends.
  Event<bool> VipStateChanged;

  std::shared_ptr<const VipProgramConfig> Config() const;
  std::shared_ptr<PersistableState> State() const;

  bool UserIsVip() const;
  int GetDaysLeft() const;
  bool IsBonusPending() const;
  int GetNumberOfPendingBonuses() const;
  // Every bonus due now, the start bonus first. It changes nothing: see ConsumePendingBonus.
  std::vector<VipDayBonus> PendingBonus() const;
  // Marks today's bonuses as collected and ends a club whose days are used up.
  void ConsumePendingBonus();
  // The collection in one step, so that a kill neither loses the bonuses nor pays them twice: every due bonus goes
  // to the inventory, and is consumed. Returns what was given.
  std::vector<VipDayBonus> ClaimPendingBonuses(economy::IInventoryManager& inventory);
  VipDayBonus CreateBonus(int dayId, bool startBonus) const;
  int GetBonusId(int dayId) const;
  int GetNextBonusDayId() const;
  int GetSecondsLeftUntilNextBonus() const;
  std::string GetSecondsLeftUntilNextBonusStr() const;
  bool IsInUse() const;
  Routine ShowClub() override;
  bool IsVipProgramUnlocked() const;
  void DeveloperReset() { Reset(); }
  std::string DebugGetStateInfo() const { return State()->GetDebugInfo(); }

  void OnShopItemBought(const economy::ShopItem& shopItem);
  // The store's order of the club just bought, so that the period it paid is not taken for a renewal.
  void RecordPurchase(const economy::TransactionData& transaction);
  void OnOwnedSubscription(const economy::OwnedSubscription& subscription) override;

 private:
  void UserBoughtVipSubscription();
  // A club from that day, with its start bonus, paid by that order.
  void StartProgram(int startDayId, std::string orderId);
  void Reset();
  void Save();

  playerdata::IUserSettings& userSettings;
  IConfigurationManager& configurationManager;
  economy::IShopManager& shopManager;
  Subscription purchases;
};

// Advertises the club at level 70 and every 50 levels after it.
class VipReminderPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<VipReminderPopup>& type);
  explicit VipReminderPopup(progression::ILevelDatabaseCollection& levelDatabaseCollection)
      : levelDatabaseCollection(levelDatabaseCollection) {}

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  static bool IsReminderLevel(int humanNumber);

 private:
  static Routine ShowPopup();

  progression::ILevelDatabaseCollection& levelDatabaseCollection;
};

// Celebrates the club's opening once the player reaches its level.
class VipUnlockedPopup final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<VipUnlockedPopup>& type);
  VipUnlockedPopup(IConfigurationManager& configurationManager,
                   progression::ILevelDatabaseCollection& levelDatabaseCollection)
      : configurationManager(configurationManager), levelDatabaseCollection(levelDatabaseCollection) {}

  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
  bool IsUnlockLevel(int unlockedLevelIndex) const;

 private:
  static Routine ShowPopup();

  IConfigurationManager& configurationManager;
  progression::ILevelDatabaseCollection& levelDatabaseCollection;
};

// The human number of a main level by its index; -1 outside the database.
int MainHumanNumber(progression::ILevelDatabaseCollection& levelDatabaseCollection, int index);

}  // namespace tobrin::features
