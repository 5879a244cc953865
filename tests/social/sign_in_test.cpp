#include <gmock/gmock.h>

#include "accounts/account/account_system.h"
#include "accounts/profile/profile_synchronization.h"
#include "accounts/types.h"
#include "cloud/client.h"
#include "cloud/external/external_account_repository.h"
#include "cloud/user/user_system.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/time.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/storage/local_storage_string.h"
#include "sdk/social/desktop_social_network.h"
#include "social/facebook/facebook_system.h"
#include "social/facebook_account/facebook_account.h"
#include "social/friends/friends_synchronization.h"
#include "social/types.h"
#include "views/localization/localization_system.h"

namespace tobrin::social {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using enum service::Fault::Kind;

// Hands out an empty view, as nothing here looks at the spinner.
struct Spinner final : views::ISpinnerViewController {
  Ref<UIView> ShowSpinnerView(std::string) override { return {}; }
  void CloseSpinnerView(const Ref<UIView>&) override {}
};

// Shows nothing and is answered at once with its first button.
struct Dialogs final : views::IBasicDialogViewController {
  // Keeps "header: message" of each dialog, so a test can count the dialogs a login opened and see
  // that a good one opened none.
  Ref<UIView> ShowBasicDialogView(std::string header, std::string message, std::string, std::string) override {
    shown.push_back(header + ": " + message);
    return {};
  }
  // The result is set before the routine ends and without a yield, so a login that waits on a
  // dialog is not held up for a frame.
  Routine WaitForClosingResult(Ref<UIView>, EnumeratorResult<Any> result) override {
    result.Set(0);
    co_return;
  }
  void CloseBasicDialogView(const Ref<UIView>&) override {}
  std::vector<std::string> shown;
};

struct Tracking final : analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus {
  TrackingAuthorizationStatus GetTrackingAuthorizationStatus() const override { return {}; }
};

// Looks each name up in the built-in constants; a repository that is added changes nothing.
struct BuiltInConstants final : boot::IConstantsProvider {
  std::string GetConstantValue(std::string_view name) const override { return Constants::Get(name); }
  void AddConstantRepository(const Type&) override {}
};

// The account as the boot builds it, over the real service and the stand-in social network.
struct SocialSignIn : testing::Test {
  // Runs once before the first test of this suite. The last test in the file belongs to another
  // suite and so calls it itself.
  static void SetUpTestSuite() {
    accounts::RegisterAccountsTypes(TypeRegistry::Global());
    RegisterSocialTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  SocialSignIn() {
    // Allow is the default, so Login needs no one to press a button; a test that wants a refusal
    // or the network's sheet changes the answer first.
    network->SetAnswer(sdk::SocialAnswer::Allow);
    account.LoggedOut.Add(&listener, [this] { heard.push_back("out"); });
    account.LoggedIn.Add(&listener, [this] { heard.push_back("in"); });
  }
  // The bridge belongs to the whole process, so the network is taken out here, before the members
  // it was set up with are destroyed and before another test runs.
  ~SocialSignIn() override { sdk::NativeBridge::Install<sdk::SocialNetworkSdk>(nullptr); }

  // The caller passes one result twice: inside the routine, which fills it, and here, to be read.
  // It is read after the fiber has ended, since before that it may hold no answer yet.
  template <class Result>
  Result Run(Routine routine, const EnumeratorResult<Result>& result) {
    const Fiber fiber(std::move(routine));
    server.StepUntil([&] { return fiber.IsTerminated(); });
    return result.Value();
  }
  // Once the SDK has started, as it has a few frames after the game.
  bool Login() {
    server.StepUntil([&] { return facebook.facebookCache->IsInitialized(); });
    const EnumeratorResult<bool> result;
    return Run(account.DoLogin("facebook", result), result);
  }
  bool Synchronize() {
    const EnumeratorResult<bool> result;
    return Run(client.synchronizer.Synchronize(result, true), result);
  }
  // The raw text of the record, which the tests search for names that must not have been kept.
  std::string Stored() const { return PlayerPrefsSignedString("FacebookSyncronization", "PersistedStateKey").Load(); }
  // The friends as the social network lists them, whether or not they play; those who play are in
  // friends.friendsCache, which the cloud fills.
  std::vector<std::string> FriendNames() const {
    std::vector<std::string> names;
    for (const FacebookUser& user : facebook.facebookCache->GetFriendsFacebookUsers()) names.push_back(user.Name);
    return names;
  }

  // The order of these members matters: the builders below take references to members above them,
  // so each must be constructed earlier and destroyed later than what uses it. The preferences
  // come first, so that every system starts from an empty store.
  FreshPreferences preferences;
  RunningService server;
  TemporaryFolder standIns;
  // The host is passed as a function, so the network can look the constant up when it needs it
  // instead of holding a copy from here.
  std::shared_ptr<sdk::DesktopSocialNetwork> network =
      sdk::DesktopSocialNetwork::Install(standIns.path, [] { return Constants::Get("FACEBOOK_GRAPH_HOST"); });
  cloud::Client client;
  FakeAnalytics analytics;
  analytics::ExternalAnalytics externalAnalytics;
  Tracking tracking;
  Spinner spinner;
  Dialogs dialogs;
  BuiltInConstants constants;
  // The 30 seconds are what the stalled-network test counts on: two requests that time out one
  // after the other make its 60.
  cloud::QuorvelRequestSystem queue = cloud::QuorvelRequestSystemBuilder::Build(
      {.requestTimeout = 30, .interactiveRequestTimeout = 10, .maxRequests = 2});
  FacebookSystem sdkModule = FacebookSystemBuilder::Build(*queue.quorvelRequest, tracking);
  cloud::ExternalAccountsSynchronizationSystem repository =
      cloud::ExternalAccountsSynchronizationSystemBuilder::Build(analytics, externalAnalytics);
  FacebookSynchronizationSystem facebook = FacebookSynchronizationSystemBuilder::Build(
      *sdkModule.facebookSdk, *sdkModule.requestFactory, *sdkModule.facebookEvents, spinner, dialogs,
      *repository.externalAccountRegistry, client.synchronizer, constants, externalAnalytics);
  cloud::UserSynchronizationSystem users = cloud::UserSynchronizationSystemBuilder::Build(
      client.requests, client.synchronizer, *client.core.authenticationProviderRepository,
      *client.core.contextDecorator, *repository.externalAccountRepository);
  accounts::ProfileSynchronizationSystem profiles =
      accounts::ProfileSynchronizationSystemBuilder::Build(client.synchronizer, client.requests, analytics);
  FriendsSynchronizationSystem friends =
      FriendsSynchronizationSystemBuilder::Build(client.requests, client.synchronizer);
  // The account also gets the friends' cache, events and downloader. That is why the tests find
  // the cloud's friends filled after Login and empty after DoLogout without calling the downloader
  // themselves.
  accounts::AccountSystem system = accounts::AccountSystemBuilder::Build(
      *repository.externalAccountRepository, spinner, dialogs, *users.userRegistrator, *users.userState,
      *users.userCache, *users.userEvents, *client.device.deviceCache, *client.device.deviceState,
      *client.device.deviceRegistrator, *friends.friendsCache, *friends.friendsEvents, *friends.friendsDataDownloader,
      *profiles.ProfileAccess, *users.UserDeletion, analytics);
  // Refers into system, so it is valid just as long as system is.
  accounts::IAccount& account = *system.account;
  Object listener;
  std::vector<std::string> heard;
};

TEST_F(SocialSignIn, RobinSignsInAndTheGameKnowsHisFriendsAndWhoOfThemPlay) {
  ASSERT_TRUE(Login());
  EXPECT_TRUE(account.IsUserLoggedIn());
  EXPECT_TRUE(account.IsLoggedInToPlatform("facebook"));
  EXPECT_EQ(account.GetDisplayName(), "Robin Tidewell");
  EXPECT_EQ(facebook.facebookCache->GetFacebookUser().Email, "robin.tidewell@example.invalid");
  EXPECT_TRUE(facebook.facebookCache->HasFriendListPermissions());
  EXPECT_THAT(FriendNames(), ElementsAre("Kit Marram", "Marina Seastrom", "Ollie Kelpford", "Nell Brinewick",
                                         "Pim Saltmarsh", "Wren Puffling", "Gus Tidepool"));
  // Four of the seven friends have a cloud user; the other three are known to the social network
  // alone.
  std::vector<std::string> playing;
  for (const cloud::CloudUser& user : friends.friendsCache->GetFriendsCloudUser()) playing.push_back(user.DisplayName);
  EXPECT_THAT(playing, ElementsAre("Marina Seastrom", "Ollie Kelpford", "Nell Brinewick", "Pim Saltmarsh"));
  EXPECT_EQ(friends.friendsCache->GetFriendsSettings()[0].PublicSettings["at"], 40);
  // One "in" and nothing else: the login passes through several systems but is announced once.
  EXPECT_THAT(heard, ElementsAre("in"));
  EXPECT_THAT(dialogs.shown, IsEmpty());
}

// The network's answers come whole, a friend's name of megabytes within the friends' list of the login's batch, and
// each part is cut as it is read: the login holds, and nothing that it keeps holds the name.
TEST_F(SocialSignIn, AFriendNamedWithMegabytesSignsInCutAndIsKeptCut) {
  Hashtable people = server.service.Document("Service/SocialNetwork");
  // Setting the name through the loop variable changes the entry within people, which then goes
  // back to the service as a whole.
  for (const JsonValue& person : people["friends"].AsList()) {
    // 8 << 20 is 8,388,608 letters.
    if (person["name"].AsString() == "Marina Seastrom") person.AsMap().Set("name", std::string(8 << 20, 'W'));
  }
  server.service.ReplaceDocument("Service/SocialNetwork", people);

  ASSERT_TRUE(Login());
  // The name is cut to 19 letters and an ellipsis, 20 characters in all. "Marina Seastrom", with
  // 15, would have stayed whole, as the other names do.
  EXPECT_THAT(FriendNames(), ElementsAre("Kit Marram", std::string(19, 'W') + "\u2026", "Ollie Kelpford",
                                         "Nell Brinewick", "Pim Saltmarsh", "Wren Puffling", "Gus Tidepool"));
  // A bound far under the eight million bytes of the name, yet with room for the other friends, so
  // it fails if the whole name is stored anywhere in the record.
  EXPECT_LT(Stored().size(), 10'000u);

  // The network's own sheet, which reads the friends again, offers the friend cut too.
  network->SetAnswer(sdk::SocialAnswer::Ask);
  network->AppRequest({.message = "A life for you", .filters = {"app_users"}},
                      [](const sdk::SocialAppRequestResult&) {});
  // The sheet does not open within the call: the friends have to be fetched first, so the server
  // is stepped until it is there.
  server.StepUntil([] { return engine::SystemOverlay::CurrentSheet() != nullptr; });
  const auto sheet = engine::SystemOverlay::CurrentSheet();
  ASSERT_TRUE(sheet);
  EXPECT_THAT(sheet->buttons, Contains(std::string(19, 'W') + "\u2026"));
  // The overlay is shared by the whole process, and a sheet left open would still be there for the
  // next test.
  engine::SystemOverlay::Dismiss(sheet);
}

TEST_F(SocialSignIn, LoggingOutEverywhereRevokesAndForgetsTheAccountAcrossARestart) {
  ASSERT_TRUE(Login());
  const EnumeratorResult<bool> loggedOut;
  ASSERT_TRUE(Run(account.DoLogout(loggedOut, accounts::LogoutOptions{}), loggedOut));
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_FALSE(network->IsLoggedIn());
  // Robin is the player and Marina a friend, so the two searches cover both halves of the record.
  EXPECT_EQ(Stored().find("Robin"), std::string::npos);
  EXPECT_EQ(Stored().find("Marina"), std::string::npos);
  EXPECT_THAT(friends.friendsCache->GetFriendsCloudUser(), IsEmpty());
  // Looks in the service's own table, since forgetting the login on the device alone would leave
  // the grant standing there.
  EXPECT_TRUE(server.service.Inspect("SELECT * FROM social_grants WHERE account = '100001'").empty());

  // Built over the same preferences and without a login, so a user or friend found here could come
  // from the stored record.
  const auto restarted = FacebookSynchronizationSystemBuilder::Build(
      *sdkModule.facebookSdk, *sdkModule.requestFactory, *sdkModule.facebookEvents, spinner, dialogs,
      *repository.externalAccountRegistry, client.synchronizer, constants, externalAnalytics);
  EXPECT_FALSE(restarted.facebookCache->HasValidFacebookUser());
  EXPECT_THAT(restarted.facebookCache->GetFriendsFacebookUsers(), IsEmpty());
}

// Each left the login standing without a user, and the cache without friends or permissions.
TEST_F(SocialSignIn, ABatchThatIsNoArrayOrLacksAPartsBodyUndoesTheLoginAndCachesNothing) {
  // The first reply is an object where an array of parts is due. The second has its three parts,
  // but the first and the last lack a body.
  for (const char* reply : {R"({"data": []})", R"([{"code": 200}, {"code": 200, "body": "{}"}, {"code": 200}])"}) {
    server.AddFault({.kind = Answer, .path = "/graph/v2.8/", .body = reply});
    EXPECT_FALSE(Login()) << reply;
    server.ClearFaults();
    EXPECT_FALSE(account.IsUserLoggedIn());
    // The network's own sign-in had succeeded before the batch was read, so a failed login has to
    // sign it out again as well.
    EXPECT_FALSE(network->IsLoggedIn());
    EXPECT_FALSE(facebook.facebookCache->HasValidFacebookUser());
    EXPECT_EQ(Stored().find("Robin"), std::string::npos);
  }
  EXPECT_EQ(dialogs.shown.size(), 2u) << "one dialog for each failed login";
}

// The login's batch (who, friends, permissions) fails, breaks off half way or answers with the wrong types.
TEST_F(SocialSignIn, ANetworkThatFailsBreaksOffOrAnswersNonsenseFailsTheLoginWithOneDialogAndCachesNothing) {
  // The third fault has parts that parse but hold the wrong types: a number as id, a list as name,
  // an object for the friends and a string for the permissions. The fourth breaks the parts
  // themselves. In the last, the error code 1e300 is a valid JSON number that fits no integer
  // type.
  const service::Fault faults[] = {
      {.kind = Fail, .path = "/graph/v2.8/"},
      {.kind = Truncate, .path = "/graph/v2.8/"},
      {.kind = Answer, .path = "/graph/v2.8/", .body = R"([{"code": 200, "body": "{\"id\": 7, \"name\": [\"Robin\"]}"},
                   {"code": 200, "body": "{\"data\": {\"id\": \"100011\"}}"},
                   {"code": 200, "body": "{\"data\": \"granted\"}"}])"},
      {.kind = Answer, .path = "/graph/v2.8/", .body = R"([{"code": "200", "body": 5}, null, 7])"},
      {.kind = Answer,
       .path = "/graph/v2.8/",
       .body = R"([{"code": 400, "body": "{\"error\": {\"code\": 1e300, \"message\": \"Far off\"}}"}])"},
  };
  // The dialogs add up over the loop, so each round compares with the count before it: exactly one
  // more, neither none nor two.
  size_t dialogsBefore = 0;
  for (const service::Fault& fault : faults) {
    server.AddFault(fault);
    const bool loggedIn = Login();
    // Cleared at once, so that the next round meets its own fault and not this one too.
    server.ClearFaults();
    EXPECT_FALSE(loggedIn) << fault.body;
    EXPECT_FALSE(account.IsUserLoggedIn());
    EXPECT_FALSE(facebook.facebookCache->HasValidFacebookUser());
    EXPECT_THAT(FriendNames(), IsEmpty());
    EXPECT_EQ(Stored().find("Robin"), std::string::npos);
    EXPECT_EQ(dialogs.shown.size(), dialogsBefore + 1) << fault.body;
    dialogsBefore = dialogs.shown.size();
  }
}

// The game's frames go on meanwhile. Each request gives up after 30 seconds: the batch of the player's record, and
// then the revocation that undoes the network's half of the login.
TEST_F(SocialSignIn, AStalledNetworkEndsTheLoginAfterThirtySecondsForEachRequest) {
  // Login is not used here because it would wait for the SDK itself and hide the frames; waiting
  // first keeps that start out of the count below.
  server.StepUntil([&] { return facebook.facebookCache->IsInitialized(); });
  server.AddFault({.kind = Stall, .path = "/graph/v2.8/"});
  const EnumeratorResult<bool> result;
  // The routine is held here rather than in Run, as the test needs the number of frames that
  // StepUntil returns.
  const Fiber login(account.DoLogin("facebook", result));
  // Each frame waits for the answers that come, and none waits for the stalled one.
  const int frames = server.StepUntil([&] { return login.IsTerminated(); });
  server.ClearFaults();
  // Both waited their 30 seconds; the rest, which a busy machine stretches, is the stand-in's own sign-in before them.
  EXPECT_GE(frames * Time::kFrame, 60);
  EXPECT_FALSE(result.Value());
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_FALSE(facebook.facebookCache->HasValidFacebookUser());
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(SocialSignIn, ARevokedTokenSignsThePlayerOutAtTheNextRequest) {
  ASSERT_TRUE(Login());
  // Changes the service's table behind the game's back, so the game still believes in its token
  // until a request is refused.
  server.service.Inspect("UPDATE social_tokens SET revoked = 1");
  Synchronize();
  // The sign-out follows the refused request and may take further frames, so the test steps on
  // until it has happened and does not rely on what Synchronize returned.
  server.StepUntil([&] { return !account.IsUserLoggedIn(); });
  EXPECT_FALSE(network->IsLoggedIn());
  EXPECT_FALSE(account.IsLoggedInToPlatform("facebook"));
}

// An SDK whose start never ends, as the stand-in's `none`.
struct SilentSdk final : sdk::SocialNetworkSdk {
  // The callback is dropped, so whoever waits for the start is never told.
  void Init(std::function<void()>) override {}
};

// The cloud run waited without limit for the SDK, and so refused every later run, the saved game's too.
// Started, signed in and asked who the player is, or not signed in when the player cancels; a session that is there
// already is not asked for again.
TEST_F(SocialSignIn, TheStandaloneLoginStartsTheNetworkSignsInAndReadsWhoThePlayerIs) {
  const auto login = std::make_shared<FacebookStandaloneLogin>(*sdkModule.facebookSdk, *sdkModule.requestFactory);
  // One login object serves all three calls, while each call gets a new result, so no answer can
  // be left over from the call before.
  const auto standalone = [&] {
    const EnumeratorResult<InitializeAndLoginResult> result;
    return Run(login->InitializeAndLogin(result), result);
  };
  network->SetAnswer(sdk::SocialAnswer::Cancel);
  const InitializeAndLoginResult cancelled = standalone();
  EXPECT_FALSE(cancelled.IsLoggedIn);
  // A player who cancels is not an error: the result says not signed in, with no error and an
  // empty id.
  EXPECT_EQ(cancelled.Error, std::nullopt);
  EXPECT_EQ(cancelled.UserId, "");

  network->SetAnswer(sdk::SocialAnswer::Allow);
  const InitializeAndLoginResult signedIn = standalone();
  EXPECT_TRUE(signedIn.IsLoggedIn);
  EXPECT_EQ(signedIn.Error, std::nullopt);
  EXPECT_EQ(signedIn.UserId, "100001");

  network->SetAnswer(sdk::SocialAnswer::Cancel);
  // With Cancel set, a new sign-in would give the empty id of the first call; "100001" shows that
  // the session already there was used.
  EXPECT_EQ(standalone().UserId, "100001") << "no second sign-in, which the player would cancel";
}

TEST(SocialNetworkStart, AnSdkThatNeverStartsHoldsUpNoCloudRunBeyondThirtySeconds) {
  SocialSignIn::SetUpTestSuite();
  const FreshPreferences preferences;
  // Has to come before the systems are built, so that they meet this SDK and not another.
  sdk::NativeBridge::Install<sdk::SocialNetworkSdk>(std::make_shared<SilentSdk>());
  FakeCloud cloud;
  cloud.hasUser = true;
  FakeAnalytics analytics;
  analytics::ExternalAnalytics externalAnalytics;
  Tracking tracking;
  Spinner spinner;
  Dialogs dialogs;
  BuiltInConstants constants;
  const auto queue = cloud::QuorvelRequestSystemBuilder::Build({.requestTimeout = 30, .maxRequests = 2});
  const FacebookSystem module = FacebookSystemBuilder::Build(*queue.quorvelRequest, tracking);
  const auto repository = cloud::ExternalAccountsSynchronizationSystemBuilder::Build(analytics, externalAnalytics);
  const FacebookSynchronizationSystem facebook = FacebookSynchronizationSystemBuilder::Build(
      *module.facebookSdk, *module.requestFactory, *module.facebookEvents, spinner, dialogs,
      *repository.externalAccountRegistry, cloud.synchronizer, constants, externalAnalytics);

  EXPECT_FALSE(repository.externalAccountRepository->AreAllInitialized());
  const EnumeratorResult<bool> first, second;
  const int frames = RunToEnd(cloud.synchronizer.Synchronize(first, true), 40);
  // The whole first run lasts about as long as the limit on the wait, so nothing else in it takes
  // noticeable time.
  EXPECT_NEAR(frames * Time::kFrame, 30, 1);
  // Giving up counts as initialized for the repository, although the cache below still says that
  // the SDK has not started. This is what lets the next run pass without waiting.
  EXPECT_TRUE(repository.externalAccountRepository->AreAllInitialized());
  EXPECT_FALSE(facebook.facebookCache->IsInitialized());
  // Fewer than 10 frames, against about 30 seconds' worth for the first run.
  EXPECT_LT(RunToEnd(cloud.synchronizer.Synchronize(second, true), 40), 10) << "nothing waits on it any more";
  EXPECT_TRUE(second.Value()) << "and no run is refused";
  // No fixture does this here, and the silent SDK would otherwise stay installed for later tests.
  sdk::NativeBridge::Install<sdk::SocialNetworkSdk>(nullptr);
}

}  // namespace
}  // namespace tobrin::social
