/*
 * Runs the inventory inside whole SaveGame fixtures and checks each change where it leaves a
 * trace: in the notices to listeners, the stored preferences and the logged analytics. Further
 * tests cover the merge with a cloud copy, the facade over the inventory service, and the return
 * of what was spent before a crash. Several games made within one test share the fixture's
 * preferences, and that is how one session hands its state to the next.
 */
#include <gmock/gmock.h>

#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/user_care_manager.h"
#include "fixtures/base/throws_with.h"
#include "fixtures/economy/save_game.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::economy {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Store = playerdata::UserSettingsClientManager;

// Keeps each notice as "item amount cause", with "-" for a missing cause, so that a test can
// compare the whole sequence at once. The handler holds this, so a Notices must stay where it was
// constructed.
struct Notices {
  explicit Notices(IInventoryService& inventory)
      : listening(inventory.InventoryChanged.Subscribe([this](const ItemChangeInfo& info) {
          seen.push_back(info.Item + " " + std::to_string(info.ChangeByAmount) + " " +
                         info.ProductOrCause.value_or("-"));
        })) {}
  // Declared before the subscription, so it exists before the first notice can arrive and is
  // destroyed after the subscription.
  std::vector<std::string> seen;
  Subscription listening;
};

// The type must carry an EventAttribute mark, because the mark is read without a check.
std::string NameOf(const Instance& event) { return std::string(event.type->FindMark<EventAttribute>()->EventName); }

// An analytics parameter of a logged event, unset or missing alike.
std::optional<EventValue> Param(const Instance& event, std::string_view name) {
  const Member* member = event.type->FindMember(name);
  if (!member) return std::nullopt;
  std::optional<EventValue> value;
  // The member's address goes to the read function in its type's EventParam mark, which turns it
  // into an EventValue. That way one helper serves events of different types.
  event.type->Read(event.object.get(), *member,
                   [&](void* param) { value = member->ValueType().FindMark<EventParam>()->read(param); });
  return value;
}

// The milestones that reach the outside services.
struct TrackedMilestones final : analytics::IExternalAnalyticsListener {
  // The value has to hold an int; its sign is kept, so spending shows as a negative number.
  void Track(std::string_view eventName, const Any& value) override {
    tracked.push_back(std::string(eventName) + " " + std::to_string(value.As<int>()));
  }
  std::vector<std::string> tracked;
};

struct InventoryTest : testing::Test {
  // First made and last gone: each test starts from a new device's store, and its games restart from it.
  FreshPreferences freshPreferences;
};

// Reads the balance from the saved JSON and not from the running inventory, so it proves that a
// change was written. Without an integer under "co" it gives -1, which cannot be mistaken for a
// stored balance of 0.
int StoredCoins() {
  return ParseJson(QuorvelPlayerPrefs::GetSecuredString(Store::kLocalPrivateKey))["co"].TryInt().value_or(-1);
}

TEST_F(InventoryTest, ChangesAreCheckedReportedAndSaved) {
  SaveGame game;
  IInventoryService& inventory = game.Inventory();
  Notices notices(inventory);

  inventory.Add("Coin", 0, "nothing");  // a change all the same, but none for analytics
  EXPECT_EQ(StoredCoins(), 0);
  inventory.Add("", 5, "bomb");  // no definition: dropped
  inventory.Add("Sword", 5, "quest");
  // Both refusals come before any effect: no notice with -1 appears in the list below.
  EXPECT_THAT([&] { inventory.Add("Coin", -1, "cheat"); }, ThrowsWith<ArgumentError>("Should not Add Negative amount"));
  EXPECT_THAT([&] { inventory.Consume("Coin", -1, "cheat"); }, ThrowsWith<ArgumentError>("Negative"));
  inventory.Add("Life", 0, "nothing");
  inventory.Consume("Life", 5, "level");  // 4 held: nothing happens
  // Using up exactly what is held is allowed: 4 - 4 leaves 0.
  inventory.Consume("Life", 4, "level");
  inventory.Add("Coin", 80, "reward");
  // The balance goes from 80 to 50, and the notice carries the value set, 50, not the difference
  // of -30.
  inventory.Set("Coin", 50, "lives module");
  EXPECT_EQ(inventory.GetAmount("Sword"), 0);
  EXPECT_EQ(inventory.GetAmount("Life"), 0);
  EXPECT_EQ(StoredCoins(), 50);
  EXPECT_THAT(notices.seen, ElementsAre("Coin 0 nothing", "Life 0 nothing", "Life -4 level", "Coin 80 reward",
                                        "Coin 50 lives module"));

  const auto received = game.analytics.Logged<BasicEvent>();
  EXPECT_EQ(received.size(), 3u);  // the two coin changes and the lives used, not the changes of 0
  // The same count over all event types shows that nothing but BasicEvent was logged.
  EXPECT_EQ(game.analytics.events.size(), 3u);
  for (const BasicEvent& event : received) EXPECT_TRUE(event.UserLives.has_value());
}

TEST_F(InventoryTest, AnalyticsNameTheCauseAndThePurchase) {
  SaveGame game;
  const auto milestones = std::make_shared<TrackedMilestones>();
  game.external.RegisterListener(milestones);
  // The purchase session comes before the transaction; both are strings, so swapped arguments
  // would still compile, and the checks on the two ids below would catch it.
  game.Inventory().Add("Coin", 500, "ShopItemCoinPack1", "session-1", "transaction-1");
  game.Inventory().Add("ExtraMoves", 3, "ShopItemBoosterExtraMoves");
  game.Inventory().Consume("Coin", 100, "ShopItemContinue");
  game.Inventory().Add("ExtraMoves", 1, std::nullopt);  // no cause, so not logged
  const auto& events = game.analytics.events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(NameOf(events[0]), "coinsReceived");
  EXPECT_EQ(Param(events[0], "AmountReceived"), EventValue(500));
  EXPECT_EQ(Param(events[0], "TotalAmount"), EventValue(500));
  EXPECT_EQ(Param(events[0], "TransactionId"), EventValue(std::string("transaction-1")));
  EXPECT_EQ(Param(events[0], "PurchaseSessionId"), EventValue(std::string("session-1")));
  EXPECT_EQ(NameOf(events[1]), "itemsReceived");
  EXPECT_EQ(Param(events[1], "ItemType"), EventValue(std::string("ExtraMoves")));
  EXPECT_EQ(Param(events[1], "ShopItemProduct"), EventValue(std::string("ShopItemBoosterExtraMoves")));
  EXPECT_EQ(NameOf(events[2]), "coinsUsed");
  // Analytics gets the amount used as a positive number, while the milestone below keeps the sign
  // of the change.
  EXPECT_EQ(Param(events[2], "AmountUsed"), EventValue(100));
  EXPECT_THAT(milestones->tracked, ElementsAre("coins_used -100"));  // spent coins only, as the change
}

struct MergeCase {
  std::string item;
  int current;
  // None: the new cloud copy does not have the item at all, which is not the same as holding 0.
  std::optional<int> newest;
  std::optional<int> last;  // none: no earlier cloud copy
  // Tells apart two cases in which last is empty: false passes no earlier copy at all, true passes
  // one that lacks the item.
  bool hasLast;
  int merged;
};

// With all three copies, an item becomes current + newest - last, held at 0 or above: 10 + 7 - 12
// is 5, 10 + 7 - 20 would be -3 and gives 0, and 70 + 150 - 100 is 120. Life is the exception: the
// sum would be 2 + 5 - 1 = 6, but the larger value, 5, wins. An item held only on the device keeps
// its 33, although the earlier copy had 10.
TEST_F(InventoryTest, EachItemMergesThreeWays) {
  const MergeCase cases[] = {
      {"Coin", 10, 7, std::nullopt, false, 10},  // no earlier copy: the larger
      {"Coin", 10, 7, 12, true, 5},              // both changes count
      {"Coin", 10, 7, 20, true, 0},              // never below zero
      {"Coin", 70, 150, 100, true, 120},
      {"Life", 2, 5, 1, true, 5},                // lives regenerate on each device: the larger
      {"Coin", 33, std::nullopt, 10, true, 33},  // only on this device
      {"ExtraMoves", 0, 6, std::nullopt, false, 6},
      {"ExtraMoves", 0, 6, std::nullopt, true, 6},  // only in the cloud copy, unknown to the earlier one
  };
  for (const MergeCase& test : cases) {
    SCOPED_TRACE(test.item + " " + std::to_string(test.current));
    PersistableState current, newest, last;
    current.Set(test.item, test.current);
    if (test.newest) newest.Set(test.item, *test.newest);
    if (test.last) last.Set(test.item, *test.last);
    current.MergeFromOther(newest, test.hasLast ? &last : nullptr);
    EXPECT_EQ(current.Get(test.item), test.merged);
  }
}

// The order sets up the three copies: the cloud copy is taken at 100 coins, 30 are then spent
// here, and the new cloud copy brings 150. The merge gives 70 + 150 - 100 = 120.
TEST_F(InventoryTest, AMergeIsReportedOnceTheSynchronisationHasEnded) {
  SaveGame game;
  game.Inventory().Add("Coin", 100, "level");
  game.store->SetCloudSettings(cloud::UserSettingsDTO{.PrivateSettings = game.store->GetPrivateSettings(),
                                                      .PublicSettings = game.store->GetPublicSettings()});
  game.Inventory().Consume("Coin", 30, "shop");
  Notices notices(game.Inventory());
  std::vector<std::string> facade;
  const Subscription listening = game.Facade().InventoryChanged.Subscribe(
      [&](const ItemChangeInfo& info) { facade.push_back(info.Item + " " + std::to_string(info.ChangeByAmount)); });

  game.store->MergeNewCloudSettings(cloud::UserSettingsDTO{.PrivateSettings = Hashtable{{"co", 150}}, .Version = 1});
  EXPECT_THAT(notices.seen, IsEmpty());
  game.store->SettingsSynced.Raise();
  // As with Set, the notice carries the new total of 120, not the gain of 50.
  EXPECT_THAT(notices.seen, ElementsAre("Coin 120 merge"));
  EXPECT_THAT(facade, ElementsAre("Coin 120"));
  // The merge was already reported, so a second end of synchronisation adds no notice.
  game.store->SettingsSynced.Raise();
  EXPECT_EQ(notices.seen.size(), 1u);
  EXPECT_EQ(game.analytics.Logged<BasicEvent>().size(), 2u);  // the merge logs nothing
}

TEST_F(InventoryTest, TheFacadeIsMadeOnceAndForwardsWithoutPurchaseIds) {
  SaveGame game;
  SaveGame other;  // a second start resets and makes its own
  // The service passed in does not matter once an instance exists: this one is given the first
  // game's service, yet it follows the second's, as the notice and the coins below show.
  const auto first = InventoryManager::CreateInstance(game.inventory.inventoryService);
  EXPECT_EQ(first, InventoryManager::CreateInstance(other.inventory.inventoryService));
  std::vector<ItemChangeInfo> seen;
  const Subscription listening =
      first->InventoryChanged.Subscribe([&](const ItemChangeInfo& info) { seen.push_back(info); });
  other.Inventory().Add("Coin", 5, "pack", "session", "transaction");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ProductOrCause, "pack");
  EXPECT_EQ(seen[0].PurchaseSessionId, std::nullopt);
  EXPECT_EQ(seen[0].TransactionId, std::nullopt);
  first->AddCoins(7, "gift");
  // The 5 coins added through the service and the 7 through the facade meet in one balance.
  EXPECT_EQ(first->Coins(), 12);
  EXPECT_EQ(first->Lives(), 4);
  EXPECT_EQ(first->GetMetaData("Coin")->IconSpriteName, "IconCoin");
  EXPECT_EQ(first->GetMetaData<UnlimitedItemMetaData>("UnlimitedLives")->CorrespondingItem, "Life");
  EXPECT_EQ(first->GetAllMetaDataOf<UnlimitedItemMetaData>().size(), 1u);
}

// The test keeps its own pointer to this reporter and flips the flag between sessions, which
// stands for a crash.
struct Crashed final : ICrashReporter {
  bool DidCrashInLastSession() const override { return crashed; }
  bool crashed = false;
};

TEST_F(InventoryTest, WhatWasSpentInALevelThatCrashedIsGivenBack) {
  auto reporter = std::make_shared<Crashed>();
  {
    SaveGame game;
    UserCareManager care(game.Facade(), reporter, &game.analytics);
    EXPECT_FALSE(care.CrashedInLastSession());
    // Only records what was used, without touching the inventory, so the amounts found in the next
    // session can come only from the restore. The two ExtraMoves add up to one return of 2.
    care.SaveUsedBoosters("ExtraMoves");
    care.SaveUsedBoosters("ExtraMoves");
    care.SaveUsedBoosters("PowerPieces");
    care.SaveUsedCoins(90);
  }
  reporter->crashed = true;
  {
    SaveGame game;
    UserCareManager care(game.Facade(), reporter, &game.analytics);
    EXPECT_TRUE(care.CrashedInLastSession());
    EXPECT_EQ(game.Inventory().GetAmount("Coin"), 90);
    EXPECT_EQ(game.Inventory().GetAmount("ExtraMoves"), 2);
    EXPECT_EQ(game.Inventory().GetAmount("PowerPieces"), 1);
    EXPECT_EQ(game.analytics.events.size(), 4u);  // three items received and the restore itself
    care.ResetCrashCheck();
    EXPECT_FALSE(care.CrashedInLastSession());
  }
  // Cleared at the restore, so a second crash gives nothing again; neither does a level that ended normally.
  SaveGame game;
  UserCareManager care(game.Facade(), reporter, &game.analytics);
  // The reporter still says that the last session crashed, so this answer depends on more than its
  // flag. The amounts below are those saved by the session before, not doubled to 4 and 180.
  EXPECT_FALSE(care.CrashedInLastSession());
  EXPECT_EQ(game.Inventory().GetAmount("ExtraMoves"), 2);
  EXPECT_EQ(game.Inventory().GetAmount("Coin"), 90);
}

}  // namespace
}  // namespace tobrin::economy
