#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "accounts/account/account.h"
#include "base/date_time.h"
#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/shop/shop_manager.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/notifications/local_notifications.h"
#include "platform/time/time_tracker.h"
#include "views/popups/map_popup.h"

namespace tobrin::shop {

// How lives come back and how long unlimited lives last. Read under "LivesConfig".
struct LivesConfig {
  static void Describe(TypeBuilder<LivesConfig>& type);

  int LifeRegenerationTime = 1800;  // seconds for one life
  int NotLoggedInMaxlives = 5;
  int LoggedInMaxlives = 5;
  int MinSecondsBetweenShowSendLivesAtStart = 0;
  int InfiniteLivesDurationInSeconds = 3600;
  int LevelRequiredForInfiniteLivesPopup = 0;
  int MinCoinsPurchForInfLives = 0;

  // LoggedInMaxlives while the player is signed in with an external account, else NotLoggedInMaxlives. Asks the
  // registered lives manager on every read, so a sign-out lowers it at once.
  int LifeRegenerationMaxCount() const;
};

// The rules of lives: a lost level costs one, they come back one at a time up to the maximum, and a period of
// unlimited lives suspends the cost. The count is the inventory item "Life"; the period is the countdown
// "InfiniteLivesTimeStamp".
class LivesManager final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<LivesManager>& type);

  static constexpr std::string_view INFINITE_LIVES_TIME_STAMP = "InfiniteLivesTimeStamp";
  static constexpr std::string_view PREFS_LIVES_MANAGER_MARKED_TIME = "livesManagerMarkedTime";
  static constexpr std::string_view kNotificationId = "lives_regenerated";

  // Starts the regeneration in the shared pool, which steps it first in its next pass. `scheduler` may be null, and
  // without an `account` the player counts as signed out.
  LivesManager(ITimeTracker& timeTracker, economy::IShopManager& shopManager,
               economy::IInventoryManager& inventoryManager, ConfigGetter<LivesConfig> livesConfigGetter,
               std::shared_ptr<platform::LocalNotifications::IScheduler> scheduler,
               std::shared_ptr<const accounts::IAccount> account = nullptr);

  Event<> InfiniteLivesChanged;
  Event<bool> InfiniteLivesChangedTournament;

  void UseLife();
  bool HasInfiniteLives() const { return GetTimeLeftForInfiniteLives() > 0; }
  int GetTimeLeftForInfiniteLives() const;
  // 0 at or above the maximum.
  float GetRegenerationTimeLeft() const;
  // "75:00" for an hour and a quarter: the minutes are the whole minutes.
  std::string GetTimeLeftAsString() const;
  // -1 grants InfiniteLivesDurationInSeconds. Grants stack.
  void SetInfiniteLives(int seconds);
  // Never lowers the count.
  void FillLives();
  void FillTournamentLives();
  void FillAllLives();

  // Offers unlimited lives on the map once the player is far enough and has none running.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

  bool HasLoggedIntoExternalAccount() const;
  std::shared_ptr<const LivesConfig> Config() const;
  int MaxLives() const;
  DateTime RegenerationTimestamp() const { return livesRegenTimerUtc; }
  economy::IInventoryManager& Inventory() const { return inventoryManager; }

  void LifeChangeItemDelegate(const economy::ItemChangeInfo& info);
  int LifeGetAmountDelegate() const { return inventoryManager.Lives(); }
  void UnlimitedLivesChangeItemDelegate(const economy::ItemChangeInfo& info) { SetInfiniteLives(info.ChangeByAmount); }
  int UnlimitedLivesGetItemAmounDelegate() const { return GetTimeLeftForInfiniteLives(); }

 private:
  void ResetTimestamp();
  double SecondsSinceTimestamp() const;
  Routine Regenerate(std::weak_ptr<const void> lifetime);
  void OnUnlimitedLivesChanged(const economy::ItemChangeInfo& info);
  void OnLivesChanged(const economy::ItemChangeInfo& info);
  void OnShopItemBought(const economy::ShopItem& item);
  static Routine ShowUnlimitedLivesPopup();

  ITimeTracker& timeTracker;
  economy::IInventoryManager& inventoryManager;
  ConfigGetter<LivesConfig> livesConfigGetter;
  std::shared_ptr<platform::LocalNotifications::IScheduler> scheduler;
  std::shared_ptr<const accounts::IAccount> account;
  DateTime livesRegenTimerUtc;
};

// "mm:ss" of whole total minutes and seconds, and "hh:mm:ss" of whole total hours.
std::string FormatMinutesSeconds(int totalSeconds);
std::string FormatHoursMinutesSeconds(int totalSeconds);

}  // namespace tobrin::shop
