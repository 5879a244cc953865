#include "cloud/client.h"
#include "cloud/external/external_account_repository.h"
#include "cloud/user/user_system.h"
#include "fixtures/cloud/fake_external_account.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/storage/local_storage_object.h"
#include "platform/storage/local_storage_string.h"
#include "platform/time/time_systems.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/settings/user_settings_system.h"
#include "playerdata/sync/save_game_sync.h"

namespace tobrin::playerdata {
namespace {

using testing::ElementsAre;
using enum service::Fault::Kind;

// Signs out silently when asked, as the real account does for a declined save game.
struct TestAccount final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  Routine DoLogout(EnumeratorResult<bool> result, std::optional<accounts::LogoutOptions> options) override {
    logouts.push_back(options.value_or(accounts::LogoutOptions{}));
    result.Set(true);
    LoggedOut.Raise();
    co_return;
  }
  std::vector<accounts::LogoutOptions> logouts;
};

struct TestSystemInfo final : ISystemInfo {
  std::string GetVersionName() const override { return version; }
  std::string version = "3.1.0";
};

// Remembers the update notice, and keeps this device's save game when another user's comes down unless told to take it.
struct UnseenScreens final : IUserSettingsProvider {
  void ShowIncompatibilityInfo(std::optional<std::string> minCompatibleVersion) override {
    state = {.ShouldShowIncompatibleView = true, .MinRequiredVersion = std::move(minCompatibleVersion)};
  }
  Routine ShowApplicationQuitView() override {
    quitShown = true;
    co_return;
  }
  Routine ChooseUserSettingsForUserSwitch(Hashtable, Hashtable, EnumeratorResult<LoginPickResult> result) override {
    result.Set(pick);
    co_return;
  }
  IncompatibilityState state;
  LoginPickResult pick = LoginPickResult::Cancel;
  bool quitShown = false;
};

struct CountingGift final : INewUserSettingsGift {
  void Give() override {
    ++given;
    if (inventory) inventory->Add("Coin", 70, "NewUserSettingsCreated", std::nullopt, std::nullopt);
  }
  Routine Celebrate() override { co_return; }
  int given = 0;
  economy::IInventoryManager* inventory = nullptr;
};

// One device's save game over the real service: the cloud client, a signed-in provider, the store with both of its
// cloud paths, and the inventory that keeps the coins.
struct CloudSave : testing::Test {
  static void SetUpTestSuite() { RegisterSaveGameTypes(); }

  CloudSave() {
    repository.externalAccountRegistry->RegisterExternalAccount(provider);
    gift.inventory = inventory.inventoryManager.get();
    server.RunToEnd(client.device.deviceRegistrator->CreateOrUpdateDevice());
  }
  // The inventory's facade is the process's one; the next test builds its own over its own save game.
  ~CloudSave() override { economy::InventoryManager::ResetInstance(); }

  // The user registration raises the change of user, on which the store starts its exchange.
  void SignIn(std::string id = "1001") {
    provider->user.Id = std::move(id);
    provider->user.AccessToken = StandInAppleToken(provider->user.Id);
    provider->isSignedIn = true;
    const EnumeratorResult<bool> registered;
    server.RunToEnd(users.userRegistrator->CreateOrUpdateUser(registered));
    ASSERT_TRUE(registered.Value());
    SettleDown();
  }

  // A second and a half of play, each frame after the requests in flight: long enough for both paths to settle.
  void SettleDown() {
    int frames = 0;
    server.StepUntil([&] { return ++frames >= 90; });
  }

  void Synchronize() {
    const EnumeratorResult<bool> result;
    server.RunToEnd(client.synchronizer.Synchronize(result, true));
    client.synchronizer.Deliver();
    SettleDown();
  }

  std::vector<Hashtable> Records() { return server.service.Inspect("SELECT version, private FROM user_settings"); }
  int CloudCoins() { return ParseJson(Records().at(0)["private"].AsString())["co"].AsInt(); }
  int Coins() const { return inventory.inventoryManager->Coins(); }
  void GiveCoins(int amount) { inventory.inventoryManager->Add("Coin", amount, "test", std::nullopt, std::nullopt); }
  UserSettingsClientManager& Store() { return static_cast<UserSettingsClientManager&>(*saves.userSettings); }

  FreshPreferences preferences;
  RunningService server;
  cloud::Client client;
  FakeAnalytics analytics;
  analytics::ExternalAnalytics externalAnalytics;
  cloud::ExternalAccountsSynchronizationSystem repository =
      cloud::ExternalAccountsSynchronizationSystemBuilder::Build(analytics, externalAnalytics);
  // A provider that the service knows only by its tokens: Apple's and the social network's are checked with their
  // stand-ins, in the tests of those.
  std::shared_ptr<FakeExternalAccount> provider = std::make_shared<FakeExternalAccount>("apple");
  cloud::UserSynchronizationSystem users = cloud::UserSynchronizationSystemBuilder::Build(
      client.requests, client.synchronizer, *client.core.authenticationProviderRepository,
      *client.core.contextDecorator, *repository.externalAccountRepository);
  ApplicationLifeCycleEvents lifeCycle;
  TestAccount account;
  TestSystemInfo systemInfo;
  UnseenScreens screens;
  CountingGift gift;
  UserSettingsClientManagerSystem saves = UserSettingsClientManagerSystemBuilder::Build(
      users.userCache, users.userEvents,
      std::shared_ptr<cloud::IRequestFactory>(std::shared_ptr<void>(), &client.requests), client.synchronizer,
      lifeCycle, UserSettingsManagerInitializationObject(&UserSettingsUpgrader::Upgrade), account, systemInfo,
      analytics, screens, gift);
  std::shared_ptr<ITimeTracker> timeTracker = TimeTrackingSystemBuilder::Build(lifeCycle).timeTracker;
  economy::InventorySystem inventory = economy::InventorySystemBuilder::BuildWith(
      analytics, *timeTracker, *saves.userSettings, lifeCycle, externalAnalytics, TestItemDefinitions());
};

// The gift stayed on the device until the next synchronisation: a second device that signed in meanwhile started
// without it.
TEST_F(CloudSave, AFirstSignInCreatesTheCloudCopyAndGivesTheGiftOnce) {
  GiveCoins(1110);
  SignIn();
  EXPECT_EQ(gift.given, 1);
  EXPECT_EQ(Coins(), 1180);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(CloudCoins(), 1180) << "the gift goes up with the sign-in";
  EXPECT_EQ(server.RequestCount("/game/v1/user-settings/update"), 1);
  Synchronize();
  SignIn();
  Synchronize();
  EXPECT_EQ(gift.given, 1);
  EXPECT_EQ(server.RequestCount("/game/v1/user-settings/create"), 1);
}

// A failed create was judged by its error text: one without gave the coins, and every one refilled the lives.
TEST_F(CloudSave, ACreateThatFailsGivesNothing) {
  for (const auto& fault :
       {service::Fault{.kind = Fail, .path = "/game/v1/user-settings/create"},
        service::Fault{.kind = Answer, .path = "/game/v1/user-settings/create", .body = "{}"},
        service::Fault{.kind = Answer, .path = "/game/v1/user-settings/create", .body = R"({"returnCode": -1})"}}) {
    server.AddFault(fault);
    SignIn();
    server.ClearFaults();
    EXPECT_EQ(gift.given, 0);
    EXPECT_EQ(Coins(), 0);
  }
}

// A patch that the service applied while its answer was lost came back in the retry's refusal, and was merged as
// another device's: the coins bought meanwhile counted twice.
TEST_F(CloudSave, AWriteWhoseAnswerWasLostIsTakenBackAsItsOwnAndNotMergedAgain) {
  SignIn();
  Synchronize();
  GiveCoins(500);
  server.AddFault({.kind = Truncate, .path = "/game/v2/user-settings/patch", .times = 1});
  Synchronize();
  EXPECT_EQ(CloudCoins(), 570) << "the service applied the lost write";
  Synchronize();
  EXPECT_EQ(Coins(), 570);
  EXPECT_EQ(CloudCoins(), 570);
  EXPECT_EQ(Store().CloudSettings()->Version, Records().at(0)["version"].AsInt());
  Synchronize();
  EXPECT_EQ(server.RequestCount("/game/v2/user-settings/patch"), 2)
      << "the lost one and the refused one: the sign-in's update sent the gift";
}

// The write that was sent last could not be read back at the next start, so after a kill between a write and its
// answer, the write came back in the retry's refusal and was merged as another device's.
TEST_F(CloudSave, TheLastWriteSentIsReadBackAtTheNextStart) {
  const auto storage = [] {
    return std::make_shared<LocalStorageJSONObject<PendingWrite>>(
        PlayerPrefsSignedString("UserSettings", "PendingWriteTest"));
  };
  PendingWrites(storage()).Remember(
      {.Version = 3, .UserId = "user-1", .PrivateSettings = Hashtable{{"co", 570}}, .PublicSettings = Hashtable{}});
  const PendingWrites restarted(storage());
  ASSERT_TRUE(restarted.Pending());
  EXPECT_EQ(restarted.Pending()->Version, 3);
  EXPECT_EQ(restarted.Pending()->UserId, "user-1");
  EXPECT_EQ((*restarted.Pending()->PrivateSettings)["co"].AsInt(), 570);
}

TEST_F(CloudSave, AStaleWriteIsSentAgainAtMostOnce) {
  SignIn();
  GiveCoins(5);
  const std::string refusal =
      R"({"returnCode": -8, "errorInfo": "stale", "userSettings": {"_id": "x", "userId": "someone", "version": 1}})";
  server.AddFault({.kind = Answer, .path = "/game/v1/user-settings/update", .body = refusal});
  const int before = server.RequestCount("/game/v1/user-settings/update");
  Store().SyncUserSettings();
  SettleDown();
  EXPECT_EQ(server.RequestCount("/game/v1/user-settings/update") - before, 2);
}

// The store's own exchange merged another account's cloud save into the local one unasked, and uploaded the mix.
TEST_F(CloudSave, AnotherUsersSaveGameIsNeitherMergedNorOverwrittenButLeftToThePlayer) {
  SignIn("ann");
  Synchronize();
  GiveCoins(30);
  Synchronize();
  const int annsCoins = Coins();

  // Bo has played on another device.
  server.service.Inspect("INSERT INTO users VALUES ('b0b', 'apple', 'bo', 'secret', 'Bo', '[]')");
  server.service.Inspect("INSERT INTO user_settings VALUES ('b0b', 'record', 4, '{\"co\": 999}', '{}')");
  SignIn("bo");
  EXPECT_EQ(Coins(), annsCoins);
  EXPECT_EQ(ParseJson(Records().at(1)["private"].AsString())["co"], 999) << "nor does Ann's save go to Bo's copy";
  EXPECT_EQ(server.RequestCount("/game/v1/user-settings/update") + server.RequestCount("/game/v2/user-settings/patch"),
            2)
      << "only Ann's";
  ASSERT_EQ(account.logouts.size(), 1u) << "the player kept this device's save game";
  EXPECT_TRUE(account.logouts[0].SilentLogout);
  EXPECT_FALSE(account.logouts[0].LogoutEverywhere);
}

// A cloud copy whose coins another device, or another version, wrote as a text made every synchronisation throw, and
// the game quit with an unexpected error at each start. It is refused on both paths: this device plays on with its
// own, and writes nothing over the copy that it could not merge.
TEST_F(CloudSave, ACloudCopyThatDoesNotReadIsNeitherMergedNorWrittenOver) {
  SignIn();
  GiveCoins(200);
  Synchronize();
  ASSERT_EQ(CloudCoins(), 270);
  Hashtable broken = ParseJson(Records().at(0)["private"].AsString()).AsMap();
  broken.Set("co", "lots");
  server.service.Inspect("UPDATE user_settings SET version = version + 1, private = ?", {WriteJson(broken)});
  const int brokenVersion = Records().at(0)["version"].AsInt();

  GiveCoins(30);
  ASSERT_NO_THROW(Synchronize());
  Store().ClearHasLoadedSettingsThisSession();
  Store().SyncUserSettings();
  ASSERT_NO_THROW(SettleDown());
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(ParseJson(Records().at(0)["private"].AsString())["co"], "lots");
  EXPECT_EQ(Records().at(0)["version"].AsInt(), brokenVersion);
  EXPECT_LT(Store().CloudSettings()->Version, brokenVersion);
}

// Taking another account's copy that this version cannot read ended the game with an unexpected error once the player
// chose it; this device's save game stays, as when the player keeps it.
TEST_F(CloudSave, AnotherUsersSaveGameThatDoesNotReadIsNotTakenWhenChosen) {
  SignIn("ann");
  GiveCoins(30);
  Synchronize();
  const int annsCoins = Coins();
  server.service.Inspect("INSERT INTO users VALUES ('b0b', 'apple', 'bo', 'secret', 'Bo', '[]')");
  server.service.Inspect("INSERT INTO user_settings VALUES ('b0b', 'record', 4, '{\"co\": \"lots\"}', '{}')");
  screens.pick = LoginPickResult::Continue;
  ASSERT_NO_THROW(SignIn("bo"));
  EXPECT_EQ(Coins(), annsCoins);
  EXPECT_FALSE(screens.quitShown);
  ASSERT_EQ(account.logouts.size(), 1u) << "signed out of Bo, as when the player keeps this device's";
  EXPECT_TRUE(account.logouts[0].SilentLogout);
  EXPECT_EQ(ParseJson(Records().at(1)["private"].AsString())["co"], "lots");
}

TEST_F(CloudSave, AStartWithAGameAsNewAsTheBlockNeedsLiftsIt) {
  SignIn();
  server.service.ReplaceDocument("Service/Compatibility", {{"minCompatibleVersion", "3.2.0"}});
  GiveCoins(9);
  std::vector<bool> relayed;
  const Subscription status = saves.userSettingsStatus->CompatibilityStatusUpdated.Subscribe(
      [&](const CompatibilityStatus& update) { relayed.push_back(update.IsSynchronizationEnabled); });
  Synchronize();
  ASSERT_FALSE(saves.userSettingsStatus->GetCompatibilityStatus().IsSynchronizationEnabled);
  EXPECT_THAT(relayed, ElementsAre(false)) << "the module's status service relays the block";
  lifeCycle.BootWasCompleted();
  EXPECT_FALSE(saves.userSettingsStatus->GetCompatibilityStatus().IsSynchronizationEnabled) << "3.1.0 is too old";

  systemInfo.version = "3.2.0";
  ApplicationLifeCycleEvents nextStart;
  CompatabilityStore stored(std::make_shared<LocalStorageJSONObject<CompatabilityData>>(
      PlayerPrefsSignedString("UserSettings", "CompatibilityStore")));
  CompatibilityHandler handler(screens, stored, systemInfo, nextStart);
  ASSERT_FALSE(handler.GetCompatibilityStatus().IsSynchronizationEnabled);
  std::vector<bool> announced;
  const Subscription watching = handler.CompatibilityStatusUpdated.Subscribe(
      [&](const CompatibilityStatus& status) { announced.push_back(status.IsSynchronizationEnabled); });
  nextStart.BootWasCompleted();
  EXPECT_THAT(announced, ElementsAre(true));
}

TEST_F(CloudSave, ATooOldGameIsToldOnceAndLeavesTheCloudAloneUntilSignedOut) {
  SignIn();
  Synchronize();
  server.service.ReplaceDocument("Service/Compatibility", {{"minCompatibleVersion", "3.2.0"}});
  GiveCoins(9);
  Synchronize();
  EXPECT_TRUE(screens.state.ShouldShowIncompatibleView);
  EXPECT_EQ(screens.state.MinRequiredVersion, "3.2.0");
  const int requests = server.RequestCount("/game/");
  Synchronize();
  Store().SyncUserSettings();
  SettleDown();
  EXPECT_EQ(server.RequestCount("/game/"), requests);

  // Signing out lifts the block; the update lifts the service's refusal.
  account.LoggedOut.Raise();
  server.service.ReplaceDocument("Service/Compatibility", {{"minCompatibleVersion", ""}});
  Synchronize();
  EXPECT_GT(server.RequestCount("/game/"), requests);
  EXPECT_EQ(CloudCoins(), 79);
}

}  // namespace
}  // namespace tobrin::playerdata
