/*
 * Turns the extra data of a push into rewards and celebrates them later on the main map.
 * OnPushReceived credits coins, lives and boosters at once and notes them in itemsToGive, so for
 * these the map is merely what is left to show. A gate unlock is different: it is still owed, and
 * its gate index is kept in the preferences until CelebratePendingItems carries it out.
 * PushRewardsOnMainMap listens for new rewards and starts that routine once the map is free.
 */
#include "support/notifications/remote_notification_manager.h"

#include <array>

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/amounts.h"
#include "economy/inventory/inventory_manager.h"
#include "events/tournament/tournament_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "level/analytics/game_analytics.h"
#include "level/game/game_view.h"
#include "level/gates/gate_views.h"
#include "map/views/map_view.h"
#include "platform/storage/player_prefs.h"
#include "progression/gates/gate_manager.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::support {
namespace {

using Item = RemoteNotificationManager::ReceivedItems;
using Prefs = QuorvelPlayerPrefs;

constexpr std::string_view kAnalyticsTag = "RemoteNotification";
// For these, one name serves as push key and inventory item, so a single loop can handle them;
// coins and lives need steps of their own.
constexpr std::array kBoosters = {Item::PiecePainter, Item::PowerPieces, Item::ExtraMoves, Item::ColorDestroyer,
                                  Item::RadiusDestroyer};

// Only whole amounts of at least one: a push never takes anything away.
std::optional<int> Amount(const std::map<std::string, std::string>& values, std::string_view key) {
  const auto found = values.find(std::string(key));
  if (found == values.end()) return std::nullopt;
  // Surrounding spaces are accepted, so " 3 " counts as 3, while "0" and "-2" give none.
  const auto amount = TryParseInt(Trim(found->second));
  if (!amount || *amount < 1) return std::nullopt;
  return amount;
}

}  // namespace

void RemoteNotificationManager::Owe(Item item, int amount) {
  // A missing entry starts at 0, and later pushes add to it: two pushes of 5 coins before a
  // celebration are shown as 10.
  int& owed = itemsToGive[item];
  owed = economy::AddAmounts(owed, amount);
}

// The names serve as booster keys in the push, as inventory items, in the celebration and in
// analytics, so changing one affects all four.
std::string_view NameOf(Item item) {
  switch (item) {
    case Item::Coins: return "Coins";
    case Item::Life: return "Life";
    case Item::TournamentLife: return "TournamentLife";
    case Item::GateUnlocker: return "GateUnlocker";
    case Item::PiecePainter: return "PiecePainter";
    case Item::PowerPieces: return "PowerPieces";
    case Item::ExtraMoves: return "ExtraMoves";
    case Item::ColorDestroyer: return "ColorDestroyer";
    case Item::RadiusDestroyer: return "RadiusDestroyer";
  }
  return "";
}

void RemoteNotificationManager::Describe(TypeBuilder<RemoteNotificationManager>& type) {
  type.FullName("RemoteNotificationManager").Base<Object>();
}

// The tournament manager may be null; tournament lives in a push are then ignored.
RemoteNotificationManager::RemoteNotificationManager(platform::IPushNotification& push,
                                                     economy::IInventoryManager& inventory,
                                                     progression::IGateManager& gates,
                                                     events::TournamentManager* tournament)
    : inventory(inventory), gates(gates), tournament(tournament) {
  push.PushNotificationReceived.Add(this, &RemoteNotificationManager::OnPushReceived);
  // Picks up an unlock that an earlier run received but did not carry out.
  RestorePendingGate();
}

void RemoteNotificationManager::RestorePendingGate() {
  const auto gate = Prefs::TryGetSignedString(kPendingGateKey);
  if (!gate) return;
  // The unlock belongs to the gate it was received at. With "4" stored it is owed while the player
  // stands on gate 4; on gate 5, on no gate, or with text that is not a number, the mark is
  // deleted.
  if (gates.PlayerOnGate() && TryParseInt(*gate) == gates.GetCurrentGateIndex()) {
    // Just the gate is stored, not the push's amount, so a restored unlock counts as one.
    itemsToGive[Item::GateUnlocker] = 1;
  } else {
    Prefs::DeleteKey(kPendingGateKey);
  }
}

const std::map<Item, int>& RemoteNotificationManager::GetPendingItems() {
  // Reading can change the map: a stored gate mark that is not in it is looked up again.
  if (!itemsToGive.contains(Item::GateUnlocker)) RestorePendingGate();
  return itemsToGive;
}

// Leaves the stored gate mark in place, so GetPendingItems can bring the unlock back until the
// mark is deleted.
void RemoteNotificationManager::ClearPendingItems() { itemsToGive.clear(); }

void RemoteNotificationManager::OnPushReceived(const platform::PushNotificationData& data) {
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : data.payload.additionalData) {
    // Values that are not strings are skipped: a text "5" counts, a number 5 does not.
    if (value.IsString()) values[key] = value.AsString();
  }
  // The push service raises a message on arrival and again when it is opened, so the id is
  // remembered and a second delivery gives nothing.
  if (const auto id = values.find("notificationId"); id != values.end()) {
    const std::string key = std::string(kRewardKey) + id->second;
    if (Prefs::HasKey(key)) return;
    Prefs::SetString(key, id->second);
    values.erase(id);
  }
  // Everything below changes the store in this frame, together with the mark of the push.
  if (const auto coins = Amount(values, "Coins")) {
    Owe(Item::Coins, *coins);
    // The push says "Coins", while the inventory item is "Coin".
    inventory.Add("Coin", *coins, std::string(kAnalyticsTag), std::nullopt, std::nullopt);
  }
  if (const auto lives = Amount(values, "Life")) {
    Owe(Item::Life, *lives);
    inventory.Add("Life", *lives, std::string(kAnalyticsTag), std::nullopt, std::nullopt);
  }
  if (const auto lives = Amount(values, "TournamentLife"); lives && tournament) {
    Owe(Item::TournamentLife, *lives);
    tournament->ReceiveLives(*lives);
  }
  // An unlock that arrives while the player is not on a gate is dropped, since there is no gate to
  // tie it to.
  if (const auto unlock = Amount(values, "GateUnlocker"); unlock && gates.PlayerOnGate()) {
    Owe(Item::GateUnlocker, *unlock);
    // Stored so that the unlock survives a restart before the celebration has run.
    Prefs::SetSignedString(kPendingGateKey, std::to_string(gates.GetCurrentGateIndex()));
  }
  for (const Item booster : kBoosters) {
    if (const auto amount = Amount(values, NameOf(booster))) {
      Owe(booster, *amount);
      inventory.Add(NameOf(booster), *amount, std::string(kAnalyticsTag), std::nullopt, std::nullopt);
    }
  }
  // A push without rewards ends here as long as nothing else is owed.
  if (itemsToGive.empty()) return;
  OnNotificationReceivedWithReward.Raise();
  if (level::Analytics::HasInstance()) {
    std::string rewards;
    // Entries are closed by a bar, the last one too: 50 coins alone read "Coins : 50|".
    for (const auto& [item, amount] : itemsToGive) rewards += fmt::format("{} : {}|", NameOf(item), amount);
    level::Analytics::Instance().LogNotificationRewardReceived(rewards);
  }
}

Routine RemoteNotificationManager::CelebratePendingItems(std::shared_ptr<features::CelebrationManager> celebrations) {
  // A copy, because the map is cleared before the routine first waits; a push that arrives during
  // the celebration then starts a fresh list.
  const std::map<Item, int> pending = GetPendingItems();
  // Without a celebration manager nothing is cleared, so the rewards stay pending.
  if (pending.empty() || !celebrations) co_return;
  ClearPendingItems();
  bool unlocksGate = false;
  for (const auto& [item, amount] : pending) {
    if (item == Item::GateUnlocker) {
      unlocksGate = true;
      continue;
    }
    // By the push's own names: "Coins" counts in as coins, beside the items, and never as one of them.
    celebrations->AddRewardForCelebration(NameOf(item), amount);
  }
  // A gate unlock has no place in the view. Alone it makes 1 > 1, so no view opens; with coins
  // beside it 2 > 1 holds and the coins are shown.
  if (pending.size() > (unlocksGate ? 1u : 0u)) {
    co_yield celebrations->ShowCelebrationViewCr(features::RewardType::NotificationItemsGiven, false, {});
  }
  if (!unlocksGate) co_return;
  // The celebration takes many frames, so the gate is read and compared again. The mark is used up
  // even if the player has left the gate.
  const auto gate = Prefs::TryGetSignedString(kPendingGateKey);
  Prefs::DeleteKey(kPendingGateKey);
  if (!gate || !gates.PlayerOnGate() || TryParseInt(*gate) != gates.GetCurrentGateIndex()) co_return;
  // The unlock and the end of the mark reach the disk in one frame.
  gates.UnlockGate();
  co_yield level::GateHelper::DoUnlockedProgression();
}

PushRewardsOnMainMap::PushRewardsOnMainMap(RemoteNotificationManager& manager) {
  map::MapView::MainMapViewWillAppear.Add(this, [this, &manager](map::MapView& view) {
    // Assigning replaces the subscription made for the previous map, so a reward starts one
    // routine, for the latest map.
    pushRewards = manager.OnNotificationReceivedWithReward.Subscribe(
        [map = Ref<map::MapView>(&view)] { FiberCtrl::Pool().Run(CelebrateWhenTheMapIsFree(map)); });
  });
}

// Starts at once, without the wait for a free map that the routine below makes.
Routine PushRewardsOnMainMap::CelebrateOnArrival(Ref<map::MapView>) {
  if (auto* manager = ManagerRepository::Find<RemoteNotificationManager>()) {
    co_yield manager->CelebratePendingItems(features::CelebrationManager::Shared());
  }
}

Routine PushRewardsOnMainMap::CelebrateWhenTheMapIsFree(Ref<map::MapView> map) {
  // Tested again each frame: waits out the map's startup sequence and any open game view, and
  // stops if the map goes away.
  while (map && (map->IsStartupSequenceRunning() || views::UIViewManager::Instance().FindView<level::GameView>())) {
    co_yield kNextFrame;
  }
  // Looked up after the wait, as the manager may have changed or gone in the meantime.
  auto* manager = ManagerRepository::Find<RemoteNotificationManager>();
  // If the map is gone, nothing has been cleared and the rewards wait for a later celebration.
  if (!map || !manager) co_return;
  co_yield manager->CelebratePendingItems(features::CelebrationManager::Shared());
}

}  // namespace tobrin::support
