/*
 * Tests pushes on both sides of the IPushNotification interface. PushRewardsTest raises pushes by
 * hand and follows what the RemoteNotificationManager grants to the store of a real save game and
 * what it keeps pending for a celebration or for the map. PushServiceTest runs the push service on
 * a scripted SDK and checks when the player is asked, when the id is given out and how messages
 * are passed on. In both, a second manager made on the same state stands for the next start of the
 * game.
 */
#include <limits>

#include "boot/managers/manager_repository.h"
#include "features/celebrations/celebration_manager.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/save_game.h"
#include "platform/storage/player_prefs.h"
#include "progression/gates/gate_manager.h"
#include "sdk/native/native_bridge.h"
#include "sdk/push/push_sdk.h"
#include "support/notifications/push_service.h"
#include "support/notifications/remote_notification_manager.h"

namespace tobrin::support {
namespace {

using namespace testing;
using Prefs = QuorvelPlayerPrefs;
using Item = RemoteNotificationManager::ReceivedItems;

// A device whose pushes the test raises.
struct TestPush final : platform::IPushNotification {
  bool ShouldAskForPermission() const override { return false; }
  bool IsRegisteredForNotifications() const override { return true; }
  std::string GetPlayerId() const override { return "player"; }
  void RegisterForPush() override {}
  void RegisterTagsProvider(std::shared_ptr<platform::IPushTagProvider>) override {}
  void EnableSubscription() override {}
  void DisableSubscription() override {}

  // Subscribers have run by the time this returns, so a test can check amounts on the next line.
  void Deliver(Hashtable data) { PushNotificationReceived.Raise({.payload = {.additionalData = std::move(data)}}); }
};

// The player stands on gate 3, or on none.
struct OnGate final : progression::IGateManager {
  // Just enough of a gate for the manager to decide whether an unlock applies. The answers that
  // depend on state come from the two flags at the end, and the rest are fixed.
  int CurrentFriendsGateKeys() const override { return 0; }
  bool CurrentGateComplete() const override { return unlocked; }
  int CurrentGateKeys() const override { return 0; }
  progression::LevelProxy CurrentGateLevel() const override { return progression::LevelProxy::Invalid(); }
  bool HasPendingKey() const override { return false; }
  void SetHasPendingKey(bool) override {}
  bool NextPlayReady() const override { return true; }
  bool PlayerOnGate() const override { return onGate && !unlocked; }
  int SecondsUntilNextPlay() const override { return 0; }
  bool AddKey(const std::string&) override { return false; }
  void Developer_SetTimerNow() override {}
  progression::LevelProxy GetCurrentGate() const override { return progression::LevelProxy::Invalid(); }
  // Follows PlayerOnGate, so it turns to -1 as soon as the gate is unlocked, even though onGate
  // stays true.
  int GetCurrentGateIndex() const override { return PlayerOnGate() ? 3 : -1; }
  std::string GetFormattedTimeUntilNextPlay() const override { return ""; }
  bool IsUserAlreadyAGateKeyGiver(const std::string&) const override { return false; }
  void ResetGateState() override {}
  void ResetTimer() override {}
  void UnlockGate() override { unlocked = true; }
  void UnlockGateWithoutNotification() override { unlocked = true; }
  void UpdateGate() override {}

  bool onGate = false;
  bool unlocked = false;
};

struct PushRewardsTest : Test {
  PushRewardsTest() { RegisterSaveGameTypes(); }

  std::shared_ptr<RemoteNotificationManager> Make() {
    return std::make_shared<RemoteNotificationManager>(push, game->Facade(), gates, nullptr);
  }
  int Amount(std::string_view item) const { return game->Facade().GetAmount(item); }

  // Declared before the save game, so that the game is built on fresh preferences and is gone
  // before they are.
  FreshPreferences freshPreferences;
  std::unique_ptr<SaveGame> game = std::make_unique<SaveGame>();
  TestPush push;
  OnGate gates;
};

TEST_F(PushRewardsTest, APushGrantsItsCoinsAndBoostersAtOnceAndOnlyOnce) {
  const auto manager = Make();
  int raised = 0;
  const auto counting = manager->OnNotificationReceivedWithReward.Subscribe([&] { ++raised; });
  const int coins = Amount("Coin");
  const int moves = Amount("ExtraMoves");
  // The push says Coins where the store says Coin. The unknown name grants nothing and does not
  // stop the others, and the event is raised once for the push, not once for each item.
  push.Deliver({{"notificationId", "n-1"}, {"Coins", "50"}, {"ExtraMoves", "2"}, {"Unknown", "7"}});
  EXPECT_EQ(Amount("Coin"), coins + 50);
  EXPECT_EQ(Amount("ExtraMoves"), moves + 2);
  EXPECT_EQ(raised, 1);
  EXPECT_THAT(manager->GetPendingItems(), ElementsAre(Pair(Item::Coins, 50), Pair(Item::ExtraMoves, 2)));
  // The same push again, as a redelivery after a restart brings it.
  push.Deliver({{"notificationId", "n-1"}, {"Coins", "50"}, {"ExtraMoves", "2"}});
  // The id n-1 was handled before, so the second delivery neither grants nor raises.
  EXPECT_EQ(Amount("Coin"), coins + 50);
  EXPECT_EQ(raised, 1);
  // What is still pending adds up, and a push without rewards raises the event again.
  push.Deliver({{"notificationId", "n-2"}, {"Life", "1"}});
  push.Deliver({{"notificationId", "n-3"}});
  // One each for n-1, n-2 and n-3. The pending list then holds coins, extra moves and the life, as
  // n-3 added nothing.
  EXPECT_EQ(raised, 3);
  EXPECT_THAT(manager->GetPendingItems(), SizeIs(3));
  // A new start finds the store as the frame left it.
  game.reset();
  // The old save game was destroyed first. Assigning the new one directly would build it while the
  // old one still existed.
  game = std::make_unique<SaveGame>();
  EXPECT_EQ(Amount("Coin"), coins + 50);
}

// The celebration counts a push's coins in beside its items, under the push's own name: as an item, 50 coins and
// 2 extra moves would stand as one object of two extra moves and no coins.
TEST_F(PushRewardsTest, APushsCoinsAreCelebratedAsCoinsBesideItsItems) {
  const auto manager = Make();
  push.Deliver({{"notificationId", "n-1"}, {"Coins", "50"}, {"ExtraMoves", "2"}});
  const auto celebrations = std::make_shared<features::CelebrationManager>();
  Fiber celebrating(manager->CelebratePendingItems(celebrations));
  // Runs the routine to its end, as the pending items are cleared in the course of it.
  celebrating.StepUntilTerminated();
  EXPECT_THAT(celebrations->Rewards(), ElementsAre(Pair("Coins", 50), Pair("ExtraMoves", 2)));
  // Celebrated items leave the list, so the next celebration does not show them again.
  EXPECT_THAT(manager->GetPendingItems(), IsEmpty());
}

TEST_F(PushRewardsTest, AmountsBelowOneOrNotWholeGrantNothing) {
  const auto manager = Make();
  const int coins = Amount("Coin");
  const int lives = Amount("Life");
  // Zero, a negative, a fraction, a word, an empty text and a number too large for an int. Each is
  // refused as a whole: 2.5 is not cut down to 2, and 99999999999 is not lowered to the largest
  // int.
  for (const char* amount : {"0", "-50", "2.5", "lots", "", "99999999999"}) {
    push.Deliver({{"Coins", amount}, {"Life", amount}, {"PiecePainter", amount}});
  }
  push.Deliver({{"Coins", 50}});  // a number, where the push carries texts
  EXPECT_EQ(Amount("Coin"), coins);
  EXPECT_EQ(Amount("Life"), lives);
  EXPECT_THAT(manager->GetPendingItems(), IsEmpty());
}

// Amounts near the largest int, alone or with what the player holds and what waits to be celebrated, stop there
// rather than wrapping round to a debt; the store reports what it took of them.
TEST_F(PushRewardsTest, AmountsNearTheLargestIntStopThere) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  const auto manager = Make();
  std::vector<int> changes;
  // Notes only the changes of coins, in the amount that the store says it took.
  const auto watching = game->Facade().InventoryChanged.Subscribe([&](const economy::ItemChangeInfo& change) {
    if (change.Item == "Coin") changes.push_back(change.ChangeByAmount);
  });
  const int coins = Amount("Coin");
  push.Deliver({{"notificationId", "big-1"}, {"Coins", "2147483647"}, {"ExtraMoves", "2147483640"}});
  // The extra moves would come to 2147483740, which is 93 over the largest int even before those
  // the player already holds.
  push.Deliver({{"notificationId", "big-2"}, {"Coins", "2147483647"}, {"ExtraMoves", "100"}});
  EXPECT_EQ(Amount("Coin"), kLargest);
  EXPECT_EQ(Amount("ExtraMoves"), kLargest);
  // The first push fills the store up to the limit, so it takes the limit less the coins held
  // before. The second finds no room and is still reported, with a change of 0.
  EXPECT_THAT(changes, ElementsAre(kLargest - coins, 0));
  EXPECT_THAT(manager->GetPendingItems(), ElementsAre(Pair(Item::Coins, kLargest), Pair(Item::ExtraMoves, kLargest)));
  // What is held stays held, and spending works from there.
  game->Facade().Consume("Coin", 10, std::nullopt);
  // Spending 10 from the limit leaves 2147483637, so no hidden surplus refills the store.
  EXPECT_EQ(Amount("Coin"), kLargest - 10);
}

TEST_F(PushRewardsTest, AGateUnlockWaitsForTheMapAcrossAnEndOfTheGame) {
  auto manager = Make();
  // With no gate to open, the unlock is dropped and not saved up for a later gate.
  push.Deliver({{"notificationId", "off-gate"}, {"GateUnlocker", "1"}});
  EXPECT_THAT(manager->GetPendingItems(), IsEmpty());
  gates.onGate = true;
  push.Deliver({{"notificationId", "on-gate"}, {"GateUnlocker", "1"}});
  // On a gate the unlock waits as a pending item until the map has shown it.
  EXPECT_THAT(manager->GetPendingItems(), ElementsAre(Pair(Item::GateUnlocker, 1)));
  // The game ends before the map has shown it.
  manager.reset();
  // Drops the old manager's subscription, as the end of the game would, so that only the new
  // manager hears the next push.
  push.PushNotificationReceived.Clear();
  manager = Make();
  EXPECT_THAT(manager->GetPendingItems(), ElementsAre(Pair(Item::GateUnlocker, 1)));
  // A redelivery after the restart must leave the count at 1.
  push.Deliver({{"notificationId", "on-gate"}, {"GateUnlocker", "1"}});
  EXPECT_THAT(manager->GetPendingItems(), ElementsAre(Pair(Item::GateUnlocker, 1)));
  // Once the gate is open another way, nothing is pending any more.
  gates.unlocked = true;
  manager->ClearPendingItems();
  EXPECT_THAT(manager->GetPendingItems(), IsEmpty());
  // The saved copy has to go as well, or the next start would bring the unlock back.
  EXPECT_FALSE(Prefs::TryGetSignedString(RemoteNotificationManager::kPendingGateKey).has_value());
}

// The push SDK of a device, with the player's answer given in advance.
struct ScriptedSdk final : sdk::PushSdk {
  void SetRequiresPrivacyConsent(bool) override {}
  void ProvidePrivacyConsent(bool) override {}
  void SetNotificationOpenedHandler(OpenedHandler handler) override { opened = std::move(handler); }
  void SetNotificationWillShowHandler(WillShowHandler handler) override { willShow = std::move(handler); }
  void SetPermissionObserver(PermissionObserver handler) override { observer = std::move(handler); }
  void Initialize(const std::string& id) override { appId = id; }
  sdk::PushPermission GetPermission() const override { return permission; }
  std::optional<sdk::PushSubscription> GetSubscriptionState() const override {
    // The user id is filled in even without permission, and only the token and optedIn depend on
    // it. An empty player id before the question is therefore the service's own doing.
    const bool allowed = permission == sdk::PushPermission::Authorized;
    return sdk::PushSubscription{.userId = "guid-1", .pushToken = allowed ? "token" : "", .optedIn = allowed};
  }
  void GetTags(std::function<void(std::map<std::string, std::string>)> answer) override { answer({}); }
  void SendTags(const std::map<std::string, std::string>& sent) override { tags = sent; }
  void ClearNotifications() override {}
  // The permission is changed before the answer is given, so code that asks for it inside the
  // callback sees the new value. The observer is not called from here; tests call it themselves.
  void PromptForPushNotifications(std::function<void(bool)> answer) override {
    ++prompts;
    permission = allow ? sdk::PushPermission::Authorized : sdk::PushPermission::Denied;
    answer(allow);
  }
  void DisablePush(bool) override {}

  std::string appId;
  bool allow = true;
  int prompts = 0;
  sdk::PushPermission permission = sdk::PushPermission::NotDetermined;
  std::map<std::string, std::string> tags;
  // Kept as the service sets them, so that a test can play the device and call them.
  OpenedHandler opened;
  WillShowHandler willShow;
  PermissionObserver observer;
};

struct PushServiceTest : Test {
  // The service finds the SDK through the bridge, so the device has to be installed before Make.
  // The destructor takes it out again, since the bridge is shared between tests.
  PushServiceTest() { sdk::NativeBridge::Install<sdk::PushSdk>(device); }
  ~PushServiceTest() override { sdk::NativeBridge::Install<sdk::PushSdk>(nullptr); }

  std::shared_ptr<PushService::PushServiceManager> Make() {
    // The life cycle and the analytics belong to the fixture, which outlives the managers made in
    // a test.
    return std::make_shared<PushService::PushServiceManager>("app-7", lifeCycle, &analytics);
  }

  std::shared_ptr<ScriptedSdk> device = std::make_shared<ScriptedSdk>();
  ApplicationLifeCycleEvents lifeCycle;
  FakeAnalytics analytics;
};

TEST_F(PushServiceTest, ThePlayerIsAskedOnceAndTheIdIsKnownOnlyOnceAllowed) {
  const auto manager = Make();
  EXPECT_EQ(device->appId, "app-7");
  EXPECT_TRUE(manager->ShouldAskForPermission());
  EXPECT_EQ(manager->GetPlayerId(), "");
  // A change before the question is not the player's answer.
  device->observer(sdk::PushPermission::Authorized, sdk::PushPermission::NotDetermined);
  // The SDK already reports the change to Authorized, yet the player has not been asked, so it
  // does not count as a registration.
  EXPECT_FALSE(manager->IsRegisteredForNotifications());
  manager->RegisterForPush();
  manager->RegisterForPush();
  // The second call finds the question already asked, so it brings neither another prompt nor
  // another event.
  EXPECT_EQ(device->prompts, 1);
  EXPECT_TRUE(manager->IsRegisteredForNotifications());
  EXPECT_EQ(manager->GetPlayerId(), "guid-1");
  ASSERT_THAT(analytics.Logged<PushService::Analytics::RegisteredForPushEvent>(), SizeIs(1));
  // Turned off in the device's settings.
  device->observer(sdk::PushPermission::Denied, sdk::PushPermission::Authorized);
  // The observer gets the new state first and the old one second, so this was a change from
  // allowed to denied.
  EXPECT_FALSE(manager->IsRegisteredForNotifications());
  // The next start knows it was asked, and asks no more.
  const auto again = Make();
  again->RegisterForPush();
  EXPECT_EQ(device->prompts, 1);
}

TEST_F(PushServiceTest, PushesShownOrOpenedReachTheGameWithTheirData) {
  const auto manager = Make();
  std::vector<std::string> received;
  const auto listening = manager->PushNotificationReceived.Subscribe([&](const platform::PushNotificationData& data) {
    received.push_back(data.payload.title + " " + data.payload.additionalData["Coins"].AsString());
  });
  const sdk::PushMessage message{.title = "Gift", .body = "Open it", .additionalData = {{"Coins", "50"}}};
  const auto shown = device->willShow(message);
  // A returned message is the one the device shows, and it has to be there before it is read
  // below.
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "Gift");
  device->opened(message);
  // The listener hears the same message twice, once when shown and once when opened. The service
  // does not filter repeats; the reward side tells them apart by notificationId.
  EXPECT_THAT(received, ElementsAre("Gift 50", "Gift 50"));
}

TEST_F(PushServiceTest, WithoutAPushSdkTheDeviceIsNeverAsked) {
  // Takes out the device that the fixture installed, and has to come before Make.
  sdk::NativeBridge::Install<sdk::PushSdk>(nullptr);
  const auto manager = Make();
  manager->RegisterForPush();
  EXPECT_FALSE(manager->IsRegisteredForNotifications());
  // The fixture still holds the device, so its count can be read, and it was not reached.
  EXPECT_EQ(device->prompts, 0);
}

}  // namespace
}  // namespace tobrin::support
