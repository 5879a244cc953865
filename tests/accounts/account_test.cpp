/*
 * Runs the account system from login through logout to deletion against a running service with a
 * database of its own, and with a desktop Apple sign-in that tests can steer. A test hands a
 * routine to Run, which puts it on a fiber, steps the server until the routine ends and answers
 * the sheets that come up from a list of picks. The outcome is then checked from several sides:
 * what the account says, which rows the service holds, and what the spinner, the dialogs, the
 * analytics and the account's listeners recorded.
 */
#include "accounts/account/account_system.h"
#include "accounts/apple/apple_account.h"
#include "accounts/apple/apple_signin.h"
#include "accounts/profile/profile_synchronization.h"
#include "accounts/types.h"
#include "cloud/client.h"
#include "cloud/external/external_account_repository.h"
#include "cloud/user/user_system.h"
#include "engine/overlay/system_overlay.h"
#include "fixtures/cloud/fake_external_account.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/constants/constants.h"
#include "sdk/apple/desktop_apple_signin.h"
#include "social/friends/friends_synchronization.h"
#include "views/localization/localization_system.h"

namespace tobrin::accounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum service::Fault::Kind;

// Counts instead of drawing. Each show adds one to open and each close takes one away, so 0 at the
// end of a test means that no path left a spinner standing.
struct Spinner final : ISpinnerViewController {
  Ref<UIView> ShowSpinnerView(std::string message) override {
    shown.push_back(message);
    ++open;
    return {};
  }
  void CloseSpinnerView(const Ref<UIView>&) override { --open; }
  std::vector<std::string> shown;
  int open = 0;
};

// Shows nothing and is closed at once, as a player who taps its only button.
struct Dialogs final : IBasicDialogViewController {
  // Keeps the header alone, which is enough to tell which notice the player was given.
  Ref<UIView> ShowBasicDialogView(std::string header, std::string, std::string, std::string) override {
    headers.push_back(header);
    return {};
  }
  Routine WaitForClosingResult(Ref<UIView>, EnumeratorResult<Any>) override { co_return; }
  void CloseBasicDialogView(const Ref<UIView>&) override {}
  std::vector<std::string> headers;
};

// The account as the boot builds it, over the real service and the stand-in Apple sign-in.
struct AccountOverTheService : testing::Test {
  // Runs once before the first test of the suite, as type registry and localization are shared by
  // the whole process, while the fixture is made anew for each test.
  static void SetUpTestSuite() {
    RegisterAccountsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  AccountOverTheService() {
    // A second provider beside Apple, so that tests can try a login while the other one is signed
    // in.
    repository.externalAccountRegistry->RegisterExternalAccount(facebook);
    // A user who is gone is noted as "", so signing in and out leaves the external id followed by
    // "".
    account.UserChanged.Add(&listener, [this](const auto& user) { changes.push_back(user ? user->ExternalId : ""); });
    account.LoggedIn.Add(&listener, [this] { heard.push_back("in"); });
    account.LoggedOut.Add(&listener, [this] { heard.push_back("out"); });
  }
  // The bridge is global and would otherwise keep this test's plugin for the next one.
  ~AccountOverTheService() override { sdk::NativeBridge::Install<sdk::AppleSignInPlugin>(nullptr); }

  // Runs the routine on a fiber of its own until it ends, answering the stand-in's sheets with those buttons.
  template <class Result>
  Result Run(Routine routine, const EnumeratorResult<Result>& result, std::vector<int> picks = {}) {
    // The fiber lives only in this call, and sheets are answered only while it does. Picks left
    // over when the routine ends are dropped.
    const Fiber fiber(std::move(routine));
    server.StepUntil([&] {
      // At most one sheet is answered at each check, with the first pick left. Once the picks are
      // used up, a further sheet stays open, and a routine that waits for it does not end.
      if (const auto sheet = SystemOverlay::CurrentSheet(); sheet && !picks.empty()) {
        SystemOverlay::Dismiss(sheet);
        sheet->onAnswer(picks.front());
        picks.erase(picks.begin());
      }
      return fiber.IsTerminated();
    });
    return result.Value();
  }

  // By default one sheet is answered, with 1. An empty list is a check in itself: the login can
  // then succeed only if it needs no answer from a sheet.
  bool Login(std::vector<int> picks = {1}) {
    const EnumeratorResult<bool> result;
    return Run(account.DoLogin("apple", result), result, picks);
  }
  bool Logout() {
    const EnumeratorResult<bool> result;
    return Run(account.DoLogout(result, std::nullopt), result);
  }

  // Asks the service's own database, so a test sees what really arrived there and not what the
  // client has cached.
  std::vector<Hashtable> Rows(service::Sql query) { return server.service.Inspect(query); }

  std::vector<std::string_view> EventNames() const {
    std::vector<std::string_view> names;
    // The name comes from the mark on the event's type, so each event recorded here must be of a
    // type that carries one.
    for (const Instance& event : analytics.events) names.push_back(event.type->FindMark<EventAttribute>()->EventName);
    return names;
  }

  // Members are built from top to bottom and destroyed in reverse, and many builders below take
  // parts of the systems above them by reference. Moving a line up can therefore hand a builder
  // something that does not exist yet.
  FreshPreferences preferences;
  RunningService server;
  TemporaryFolder standIns;
  // Must stand before appleSignin and appleAccount, because the Apple account is registered only
  // where a plugin supports the platform when these are built.
  std::shared_ptr<sdk::DesktopAppleSignIn> apple =
      sdk::DesktopAppleSignIn::Install(standIns.path, [] { return Constants::Get("STAND_IN_APPLE_SECRET"); });
  cloud::Client client;
  FakeAnalytics analytics;
  analytics::ExternalAnalytics externalAnalytics;
  cloud::ExternalAccountsSynchronizationSystem repository =
      cloud::ExternalAccountsSynchronizationSystemBuilder::Build(analytics, externalAnalytics);
  std::shared_ptr<FakeExternalAccount> facebook = std::make_shared<FakeExternalAccount>("facebook");
  cloud::UserSynchronizationSystem users = cloud::UserSynchronizationSystemBuilder::Build(
      client.requests, client.synchronizer, *client.core.authenticationProviderRepository,
      *client.core.contextDecorator, *repository.externalAccountRepository);
  ApplicationLifeCycleEvents lifeCycle;
  StandInKeyStore keys{standIns.path};
  AppleSigninSystem appleSignin = AppleSigninSystemBuilder::Build(lifeCycle, keys);
  AppleSynchronizationSystem appleAccount = AppleSynchronizationSystemBuilder::Build(
      *repository.externalAccountRegistry, appleSignin.appleSignin, appleSignin.appleEvents);
  ProfileSynchronizationSystem profiles =
      ProfileSynchronizationSystemBuilder::Build(client.synchronizer, client.requests, analytics);
  social::FriendsSynchronizationSystem friends =
      social::FriendsSynchronizationSystemBuilder::Build(client.requests, client.synchronizer);
  Spinner spinner;
  Dialogs dialogs;
  AccountSystem system = AccountSystemBuilder::Build(
      *repository.externalAccountRepository, spinner, dialogs, *users.userRegistrator, *users.userState,
      *users.userCache, *users.userEvents, *client.device.deviceCache, *client.device.deviceState,
      *client.device.deviceRegistrator, *friends.friendsCache, *friends.friendsEvents, *friends.friendsDataDownloader,
      *profiles.ProfileAccess, *users.UserDeletion, analytics);
  IAccount& account = *system.account;
  Object listener;
  std::vector<std::string> changes;
  std::vector<std::string> heard;
};

// One long journey on purpose: the second login shows what the service kept from the first, and
// the deletion shows that both leave nothing behind.
TEST_F(AccountOverTheService, AdaSignsInWithAppleOutAgainInOnceMoreAndDeletesHerAccount) {
  EXPECT_TRUE(account.IsPlatformSupported("apple"));
  EXPECT_FALSE(account.IsPlatformSupported("game centre"));
  ASSERT_TRUE(Login());
  EXPECT_TRUE(account.IsUserLoggedIn());
  EXPECT_TRUE(account.IsLoggedInToPlatform("apple"));
  EXPECT_FALSE(account.IsLoggedInToPlatform("facebook"));
  EXPECT_EQ(account.GetDisplayName(), "Ada Walrus");
  EXPECT_EQ(account.GetFirstName(), "Ada");
  EXPECT_EQ(account.GetExternalUser()->Email, "ada.walrus@privaterelay.stand-in.invalid");
  EXPECT_THAT(Rows("SELECT name FROM users"), ElementsAre(Hashtable{{"name", "Ada Walrus"}}));
  // One login shows the spinner once, with the localized text.
  EXPECT_THAT(spinner.shown, ElementsAre("Logging in"));

  ASSERT_TRUE(Logout());
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_FALSE(account.HasValidExternalUser());
  // Logging out keeps the sign-in's row and only marks it as no longer current; the deletion
  // further down is what removes it.
  EXPECT_THAT(Rows("SELECT current FROM sign_ins"), ElementsAre(Hashtable{{"current", 0}}));

  // Apple gives no name the second time; the service keeps the one it has.
  ASSERT_TRUE(Login());
  // The provider's user has no name now, so the display name below can only come from the service.
  EXPECT_FALSE(account.GetExternalUser()->DisplayName.size());
  EXPECT_EQ(account.GetDisplayName(), "Ada Walrus");

  const EnumeratorResult<DeleteUserResponse> deletion;
  const DeleteUserResponse response = Run(account.DeleteUser(deletion), deletion);
  EXPECT_TRUE(response.logoutSucceeded);
  EXPECT_TRUE(response.deleteUserSucceeded);
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_THAT(Rows("SELECT * FROM users"), IsEmpty());
  EXPECT_THAT(Rows("SELECT * FROM sign_ins"), IsEmpty());
  // Deleting the account logs the player out as well, which gives the second "out".
  EXPECT_THAT(heard, ElementsAre("in", "out", "in", "out"));
  // The deletion reports the deregistration under another name than the plain logout does, and its
  // own success after that.
  EXPECT_THAT(EventNames(), ElementsAre("externalUserRegistered", "externalUserDeregistered", "externalUserRegistered",
                                        "externalUserDeregisteredExternally", "deleteAccountSucceed"));
  EXPECT_EQ(spinner.open, 0);
}

// Every later login was refused as "already logged in" while the screens offered only signing in.
TEST_F(AccountOverTheService, ALoginWhoseCloudUserFailedIsFinishedByTheNextWithoutAskingAppleAgain) {
  // Lets Apple's part of the login succeed and fails the step that creates the cloud user, which
  // leaves the login half done.
  server.AddFault({.kind = Fail, .path = "/users/v4/create-or-update"});
  EXPECT_FALSE(Login());
  // The half-done state: the provider has a user, the account counts nobody as logged in, and
  // LoggedIn was not raised.
  EXPECT_TRUE(account.HasValidExternalUser());
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_THAT(heard, IsEmpty());

  server.ClearFaults();
  apple->SetAnswer(sdk::AppleAnswer::None);  // a sheet now would wait for ever
  facebook->isSignedIn = false;
  const EnumeratorResult<bool> viaFacebook;
  // Another provider cannot step in while Apple's user is still held, and trying does not disturb
  // the pending login, which the next line finishes.
  EXPECT_FALSE(Run(account.DoLogin("facebook", viaFacebook), viaFacebook));
  ASSERT_TRUE(Login({}));
  EXPECT_TRUE(account.IsUserLoggedIn());
  EXPECT_THAT(heard, ElementsAre("in"));
  EXPECT_EQ(spinner.open, 0);
}

TEST_F(AccountOverTheService, AnExpiredTokenEndsTheSessionTellsThePlayerAndOffersANewSheet) {
  apple->SetAnswer(sdk::AppleAnswer::Expire);
  // The first pick answers the login's own sheet, the second the new sheet after the notice. This
  // login still fails, since its token had expired.
  EXPECT_FALSE(Login({1, 1}));
  // The answer to the second sheet may come in after the login has returned, so the test steps on
  // until the provider has its user.
  server.StepUntil([&] { return !SystemOverlay::CurrentSheet() && account.HasValidExternalUser(); });
  EXPECT_THAT(dialogs.headers, ElementsAre("Login Has Expired"));
  EXPECT_THAT(heard, IsEmpty()) << "the login after the notice is the provider's alone";
  EXPECT_THAT(Rows("SELECT * FROM users"), IsEmpty());

  // The fresh token registers at the next login, which Apple is not asked for again.
  ASSERT_TRUE(Login({}));
  EXPECT_TRUE(account.IsUserLoggedIn());
}

// The first name was cut after 20 bytes, which splits a letter of most scripts but Latin. A name is held to 20
// letters as it comes from the service, and what is cut ends in an ellipsis.
TEST_F(AccountOverTheService, TheFirstNameIsTheDisplayNamesFirstWordCutAfterTwentyLetters) {
  ASSERT_TRUE(Login());
  // Only a new sign-in fetches the name again, so the session has to end before the row is
  // changed.
  ASSERT_TRUE(Logout());
  // Apple gives no name at the second sign-in: the service answers with the one it keeps.
  server.service.database.Run("UPDATE users SET name = ?", {"Αλεξανδρούπολητζήδαινα Ω"});
  ASSERT_TRUE(Login());
  // The first word has 22 letters. The limit of 20 counts the ellipsis, so 19 letters stay and the
  // ellipsis is the twentieth. In UTF-8 these letters take two bytes each, so the kept text is far
  // longer than 20 bytes.
  EXPECT_EQ(account.GetDisplayName(), "Αλεξανδρούπολητζήδα\u2026");
  // The cut already took the space and the second word away, so the first word is the whole
  // shortened name.
  EXPECT_EQ(account.GetFirstName(), "Αλεξανδρούπολητζήδα\u2026");
}

TEST_F(AccountOverTheService, ARevocationSignsThePlayerOutAtOnce) {
  ASSERT_TRUE(Login());
  apple->Revoke();
  // Nothing here calls a logout: the revocation alone must bring the account to drop its cloud
  // user.
  server.StepUntil([&] { return !account.HasValidCloudUser(); });
  EXPECT_FALSE(account.IsUserLoggedIn());
  EXPECT_FALSE(account.HasValidExternalUser());
  // First the id from the login, then "" for the user who is gone.
  EXPECT_THAT(changes, ElementsAre(std::string(sdk::DesktopAppleSignIn::kAppleIds[0].userId), ""));
  // The service was told as well, and did not just lose a client.
  EXPECT_THAT(Rows("SELECT current FROM sign_ins"), ElementsAre(Hashtable{{"current", 0}}));
}

TEST_F(AccountOverTheService, ALoginWhileAnotherProviderIsSignedInIsRefusedWithoutASpinner) {
  facebook->isSignedIn = true;
  const EnumeratorResult<bool> result;
  // Run gets no picks, so a sheet would hold the login up. The refusal has to come before both the
  // spinner and the sheet.
  EXPECT_FALSE(Run(account.DoLogin("apple", result), result));
  EXPECT_THAT(spinner.shown, IsEmpty());
  EXPECT_FALSE(SystemOverlay::CurrentSheet());
}

TEST_F(AccountOverTheService, ClearingForgetsDeviceAndUserButNotTheProvider) {
  ASSERT_TRUE(Login());
  // Clear gives no result, so it is simply run to its end while the server is stepped.
  server.RunToEnd(account.Clear());
  EXPECT_FALSE(account.HasValidCloudDevice());
  EXPECT_FALSE(account.HasValidCloudUser());
  // The provider's session outlives the clearing, while listeners are told that the user is gone.
  EXPECT_TRUE(account.HasValidExternalUser());
  EXPECT_EQ(changes.back(), "");
}

}  // namespace
}  // namespace tobrin::accounts
