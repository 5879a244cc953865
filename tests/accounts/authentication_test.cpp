/*
 * Runs the sign-in, sign-out, account and deletion screens on a view stack, with a scripted
 * account in place of the service behind them. A test sets fields on that account, starts a flow
 * on a fiber, steps frames until the wanted view is on top, and presses buttons by calling their
 * handlers. The flow stays suspended while its screens are open, so its result is read after the
 * fiber has terminated. The fake sign-in, sign-out and deletion take a frame to answer, which
 * leaves room for second presses and closes in between. The account popup tests build on the same
 * fixture and controller factory.
 */
#include <gmock/gmock.h>

#include "accounts/authentication/account_views.h"
#include "accounts/authentication/authentication_system.h"
#include "accounts/authentication/login.h"
#include "accounts/authentication/logout.h"
#include "accounts/types.h"
#include "boot/fibers/fiber.h"
#include "fixtures/cloud/fake_external_account.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/player_prefs.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::accounts {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Signs in and out with the registered fake providers, a frame each; deletion answers as the test says.
struct Account final : IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  // The whole sign-in state is this one string, empty meaning signed out. A test that fills it
  // before starting the flow gets the sign-out screen; one that leaves it empty gets the sign-in
  // screens.
  bool IsUserLoggedIn() const override { return !signedInWith.empty(); }
  bool IsLoggedInToPlatform(std::string_view type) const override { return signedInWith == type; }
  bool IsPlatformSupported(std::string_view type) const override {
    return std::ranges::find(supported, type) != supported.end();
  }
  Routine DoLogin(std::string type, EnumeratorResult<bool> result) override {
    // Noted before the frame passes and whatever the outcome, so the list counts attempts: a
    // failed sign-in with "apple" leaves an entry too.
    logins.push_back(type);
    co_yield kNextFrame;
    // On failure the provider held before stays as it was, and the caller learns of the failure
    // through the result alone.
    if (loginWorks) signedInWith = type;
    result.Set(loginWorks);
  }
  Routine DoLogout(EnumeratorResult<bool> result, std::optional<LogoutOptions>) override {
    ++logouts;
    co_yield kNextFrame;
    // A failed sign-out keeps the provider, so the user still counts as signed in. LoggedOut is
    // not raised here; the test that needs that event raises it itself.
    if (logoutWorks) signedInWith.clear();
    result.Set(logoutWorks);
  }
  Routine SynchronizeProfile(EnumeratorResult<std::shared_ptr<IProfile>>) override {
    // Counts the request and ends without setting the result. The tests ask how often it was
    // called, not what came back.
    ++profileSynchronizations;
    co_return;
  }
  Routine DeleteUser(EnumeratorResult<DeleteUserResponse> result) override {
    ++deletions;
    co_yield kNextFrame;
    // Read after the yield, so the answer is whatever the field holds a frame after the call.
    result.Set(deletion);
  }

  // Kept apart from the registered providers: one that is registered but not listed here gets no
  // button, as when a test cuts the list to "apple".
  std::vector<std::string> supported{"facebook", "apple"};
  std::string signedInWith;
  std::vector<std::string> logins;
  bool loginWorks = true;
  bool logoutWorks = true;
  int logouts = 0;
  int profileSynchronizations = 0;
  int deletions = 0;
  // Two separate outcomes, because the message for a deletion that failed depends on whether the
  // sign-out had worked.
  DeleteUserResponse deletion{.logoutSucceeded = true, .deleteUserSucceeded = true};
};

// Only the registered providers, in their order.
struct Providers final : cloud::IExternalAccountRepository {
  bool HasValidUser() override { return false; }
  std::optional<cloud::ExternalUser> GetUser() override { return std::nullopt; }
  std::vector<cloud::ExternalUser> GetFriendsUsers() override { return {}; }
  bool IsSessionValid() override { return false; }
  std::optional<std::string> GetLoggedInAccountType() override { return std::nullopt; }
  std::vector<std::shared_ptr<cloud::IExternalAccount>> GetRegisteredAccountTypes() const override { return accounts; }
  bool AreAllInitialized() const override { return true; }
  // These three end at once and set no result. The sign-ins and sign-outs that the tests count go
  // through Account instead.
  Routine PerformLogin(std::string, EnumeratorResult<bool>) override { co_return; }
  Routine PerformLogout(cloud::ExternalLogoutOptions, EnumeratorResult<bool>) override { co_return; }
  Routine PerformSilentLogout(cloud::ExternalLogoutOptions, EnumeratorResult<bool>) override { co_return; }
  // The order here is the order of the buttons on screen: with both supported, index 0 is
  // "facebook" and index 1 is "apple".
  std::vector<std::shared_ptr<cloud::IExternalAccount>> accounts{std::make_shared<FakeExternalAccount>("facebook"),
                                                                 std::make_shared<FakeExternalAccount>("apple")};
};

class SignInScreens : public ViewFixture {
 protected:
  // GoogleTest calls this once before the first test of a suite. AccountScreens inherits it and is
  // a suite of its own, so the registration runs again for it.
  static void SetUpTestSuite() {
    RegisterAccountsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  FreshPreferences preferences;  // whether the benefits were shown once already
  std::shared_ptr<IAuthenticationControllerFactory> factory =
      PlatformAuthenticationSystemBuilder::Build(account, providers, Manager()).authenticationControllerFactory;

  // Starts the flow that the screens start, on a fiber of its own.
  EnumeratorResult<AuthenticationResult> Authenticate() {
    // Copies of the holder share one value: the routine writes through its copy, and the test
    // reads the outcome through the one returned here.
    EnumeratorResult<AuthenticationResult> result;
    // One fiber serves all flows of a test, so a test waits until it has terminated before
    // starting another.
    flow.Start(Run(factory->CreateAuthenticationController(), result));
    return result;
  }
  // The controller is taken by value so that the coroutine's frame owns it for the whole flow. A
  // reference would dangle, because the temporary passed by Authenticate is gone once the call to
  // Start is over.
  static Routine Run(std::shared_ptr<IAuthenticationController> controller,
                     EnumeratorResult<AuthenticationResult> result) {
    co_yield controller->AuthenticateBasedOnLoginState(result);
  }

  // The view on top once it has come in, or nothing after five seconds.
  template <class View>
  Ref<View> Top() {
    // 300 frames make five seconds at sixty frames a second. The check comes before the step, so a
    // view that is already in place costs no frame.
    for (int frame = 0; frame < 300; ++frame) {
      const Ref<views::UIView> top = Manager().GetTopLayerView();
      // The type is checked because the previous view may still be on top, and the animation
      // because a view is on the stack before it has come in. The fade of the benefits is not
      // covered: a close straight after this returns is still ignored.
      if (top && top.As<View>() && !Manager().AnyViewsAnimating()) return top.As<View>();
      Step();
    }
    return nullptr;
  }
  std::vector<std::string> Stack() { return Manager().GetViewNameStack(); }

  static std::vector<std::string> Buttons(const Ref<LoginView>& view) {
    std::vector<std::string> types;
    for (const Ref<PlatformButton>& button : view->Owner().GetComponentsInChildren<PlatformButton>())
      types.push_back(button->ExternalAccountType());
    return types;
  }

  Account account;
  Providers providers;
  // Declared after the account and the providers, so it is destroyed before them and they outlast
  // the routine it holds.
  Fiber flow;
};

TEST_F(SignInScreens, TheFirstSignInShowsWhatItBringsThenSignsInWithTheChosenProviderAndTellsHowItWent) {
  const EnumeratorResult<AuthenticationResult> result = Authenticate();

  // The first time on a device: the benefits of both providers, which take their close button once ticked.
  const Ref<InfoView> info = Top<InfoView>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Owner().GetComponentsInChildren<PlatformBenefitsComponent>().size(), 2u);
  EXPECT_TRUE(info->GetComponent<InfoViewExtension>()->divider->IsActiveSelf());
  info->CloseView({});  // during the fade: ignored
  // The frame gives an accepted close the chance to show, so the next check means "ignored" and
  // not "not handled yet".
  Step();
  EXPECT_FALSE(info->IsClosing());
  Step(70);  // past the second of the fade
  const auto ticks = info->Owner().GetComponentsInChildren<PlatformBenefitsComponentExtension>();
  ASSERT_EQ(ticks.size(), 2u);
  int ticked = 0;
  for (const auto& component : ticks) {
    // An active mark adds 1 and an inactive one 0, so the sum over both components comes to 5.
    for (const Ref<ui::UISprite>& mark : component->activeCheckMarks) ticked += mark->Owner().IsActiveSelf();
  }
  EXPECT_EQ(ticked, 3 + 2);  // the social network ticks all three rows, an Apple ID two
  info->CloseView({});

  // The sign-in screen: a button for each provider, in their order, with the disclaimer between them.
  const Ref<LoginView> login = Top<LoginView>();
  ASSERT_TRUE(login);
  // By the time this screen is up the flow has recorded that the benefits were shown, which lets
  // the next sign-in skip them.
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool(PersistedAuthenticationInfo::kKey));
  EXPECT_THAT(Buttons(login), ElementsAre("facebook", "apple"));
  EXPECT_TRUE(login->GetComponent<LoginViewExtension>()->disclaimerInfo->Owner().IsActiveSelf());
  // Index 1 follows from the provider order. A button carries a pivot for either provider and
  // activates the one that matches its type.
  const Ref<PlatformButtonExtension> apple = login->Owner().GetComponentsInChildren<PlatformButtonExtension>()[1];
  EXPECT_EQ(apple->signinLabel->Text(), "Sign in with Apple");
  EXPECT_TRUE(apple->applePivot->IsActiveSelf());
  EXPECT_FALSE(apple->facebookPivot->IsActiveSelf());

  // A choice and a close in the same frame: the choice wins.
  login->PlatformButtonClicked(login->Owner().GetComponentsInChildren<PlatformButton>()[1]);
  login->CloseView({});
  const Ref<AuthenticationResultView> told = Top<AuthenticationResultView>();
  ASSERT_TRUE(told);
  // The close followed the click but stopped nothing: the account was asked once, for the chosen
  // provider.
  EXPECT_THAT(account.logins, ElementsAre("apple"));
  EXPECT_EQ(told->info->Text(), "You have successfully signed in to Apple.");
  // The flow waits for the result view, so the view has to be closed before the fiber can end.
  told->CloseView({});
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Login, true, "apple"}));
  // Views may still be on their way out when the flow ends, so the stack is read after they have
  // settled.
  StepUntilIdle();
  EXPECT_THAT(Stack(), IsEmpty());
}

TEST_F(SignInScreens, ALaterSignInGoesStraightToTheButtonsAndAFailureOrACloseEndsTheFlow) {
  // Written as an integer under the key that the flow reads as a bool: 1 means already shown, and
  // the benefits are skipped.
  QuorvelPlayerPrefs::SetInt(PersistedAuthenticationInfo::kKey, 1);
  // With one provider there is nothing to separate, which is why the disclaimer and the divider
  // are expected to be off below. It is set before the flow starts because the screen is built
  // from it.
  account.supported = {"apple"};
  account.loginWorks = false;

  // Not const, because the holder of a second flow replaces it further down.
  EnumeratorResult<AuthenticationResult> result = Authenticate();
  Ref<LoginView> login = Top<LoginView>();
  ASSERT_TRUE(login);
  EXPECT_THAT(Buttons(login), ElementsAre("apple"));
  const Ref<LoginViewExtension> extension = login->GetComponent<LoginViewExtension>();
  EXPECT_FALSE(extension->disclaimerInfo->Owner().IsActiveSelf());
  EXPECT_FALSE(extension->divider->IsActiveSelf());

  // The information button opens the benefits above the buttons, once however often it is pressed.
  login->InfoButtonOnClicked({});
  login->InfoButtonOnClicked({});
  const Ref<InfoView> info = Top<InfoView>();
  ASSERT_TRUE(info);
  // The stack is counted because a second InfoView would lie beneath the first, where Top would
  // not notice it.
  EXPECT_EQ(std::ranges::count(Stack(), "InfoView"), 1);
  EXPECT_FALSE(info->GetComponent<InfoViewExtension>()->divider->IsActiveSelf());
  // At sixty frames a second, 70 frames are about 1.17 seconds. Without them the close below would
  // be ignored and the sign-in view would never come back on top.
  Step(70);  // past the second of the fade
  info->CloseView({});
  // Compares the object itself: the sign-in view was covered by the benefits, not closed and
  // rebuilt.
  EXPECT_EQ(Top<LoginView>(), login);

  login->PlatformButtonClicked(login->Owner().GetComponentsInChildren<PlatformButton>()[0]);
  const Ref<AuthenticationResultView> told = Top<AuthenticationResultView>();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->info->Text(), "An error occurred when trying to sign in to Apple.");
  told->Close();  // closed by another hand, as the result view's own button would
  StepUntil([&] { return flow.IsTerminated(); });
  // A failed try names its provider, while a screen closed without a choice gives an empty one, as
  // the second flow shows. That tells the two apart, since both report false.
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Login, false, "apple"}));

  // Closed without a choice: nothing is tried and nothing is told.
  result = Authenticate();
  login = Top<LoginView>();
  login->CloseView({});
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Login, false, ""}));
  // The one entry is the failed attempt of the first flow; closing the screen added none.
  EXPECT_EQ(account.logins.size(), 1u);
  StepUntilIdle();
  EXPECT_THAT(Stack(), IsEmpty());
}

TEST_F(SignInScreens, SignedInTheSameFlowSignsOutWithTheProvidersButtonAndSynchronisesTheProfileOnlyOnSuccess) {
  account.signedInWith = "apple";
  EnumeratorResult<AuthenticationResult> result = Authenticate();
  const Ref<LogoutView> logout = Top<LogoutView>();
  ASSERT_TRUE(logout);
  const Ref<PlatformButton> button = logout->Owner().GetComponentInChildren<PlatformButton>();
  EXPECT_EQ(button->Owner().LocalPosition(), Vec3(0, 0, -20));
  EXPECT_EQ(button->GetComponent<PlatformButtonExtension>()->signoutLabel->Text(), "Sign out of Apple");
  // Pressed on the button itself, so the way from the button to its view is covered too. The
  // second half calls the view's handler directly.
  button->ButtonClicked({});
  // As on the sign-in screen, a close in the same frame as the press does not cancel the choice.
  logout->CloseView({});
  const Ref<AuthenticationResultView> told = Top<AuthenticationResultView>();
  EXPECT_EQ(told->info->Text(), "You have successfully signed out.");
  told->CloseView({});
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Logout, true, "apple"}));
  EXPECT_EQ(account.profileSynchronizations, 1);

  // The sign-out that worked cleared the provider in DoLogout. Unless it is set again, the next
  // flow would offer a sign-in.
  account.signedInWith = "apple";
  account.logoutWorks = false;
  result = Authenticate();
  Top<LogoutView>()->PlatformButtonClicked({});
  EXPECT_EQ(Top<AuthenticationResultView>()->info->Text(), "An error occurred when trying to sign out.");
  Top<AuthenticationResultView>()->CloseView({});
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Logout, false, "apple"}));
  // Still 1 from the first flow although two sign-outs were tried, so the failed one synchronised
  // nothing.
  EXPECT_EQ(account.profileSynchronizations, 1);
  EXPECT_EQ(account.logouts, 2);
}

// Keeping this device's save game over the new account's signs that account out again while "You have successfully
// signed in" is still open: the message no longer holds and goes, the flow ending as the player had closed it.
TEST_F(SignInScreens, ASignInUndoneWhileItsResultIsOpenTakesTheResultAway) {
  QuorvelPlayerPrefs::SetInt(PersistedAuthenticationInfo::kKey, 1);
  const EnumeratorResult<AuthenticationResult> result = Authenticate();
  // The event carries the provider's type, so raising it stands for a press without looking up the
  // button.
  Top<LoginView>()->ExternalAccountTypeLoginClicked.Raise("apple");
  const Ref<AuthenticationResultView> told = Top<AuthenticationResultView>();
  ASSERT_TRUE(told);
  // State first, event second: a listener that asks the account while handling LoggedOut finds
  // nobody signed in.
  account.signedInWith.clear();
  account.LoggedOut.Raise();
  StepUntil([&] { return flow.IsTerminated(); });
  EXPECT_TRUE(flow.IsTerminated());
  // The result still reports success, because it tells how the sign-in went and not whether it
  // still holds.
  EXPECT_EQ(result.Value(), (AuthenticationResult{AuthenticationType::Login, true, "apple"}));
  StepUntilIdle();
  EXPECT_THAT(Stack(), IsEmpty());

  // A failed sign-in's message, and a sign-out's, still hold after a sign-out: they stay until closed.
  account.signedInWith = "apple";
  // The returned holder is dropped here; the running routine keeps its own copy.
  Authenticate();
  Top<LogoutView>()->PlatformButtonClicked({});
  const Ref<AuthenticationResultView> signedOut = Top<AuthenticationResultView>();
  ASSERT_TRUE(signedOut);
  account.LoggedOut.Raise();
  Step(10);
  EXPECT_FALSE(signedOut->IsClosed());
  signedOut->CloseView({});
  StepUntil([&] { return flow.IsTerminated(); });
}

TEST_F(SignInScreens, TheMessagesNameTheProvider) {
  using enum AuthenticationType;
  // A known type appears under its display name, an unknown one as it stands, so "other" stays
  // "other". The sign-out messages name no provider, which is why an empty one will do there.
  const std::vector<std::pair<AuthenticationResult, std::string>> cases{
      {{Login, true, "apple"}, "You have successfully signed in to Apple."},
      {{Login, true, "facebook"}, "You have successfully signed in to Facebook."},
      {{Login, false, "facebook"}, "An error occurred when trying to sign in to Facebook."},
      {{Login, false, "other"}, "An error occurred when trying to sign in to other."},
      {{Logout, true, "apple"}, "You have successfully signed out."},
      {{Logout, false, ""}, "An error occurred when trying to sign out."},
  };
  for (const auto& [result, message] : cases) EXPECT_EQ(AuthenticationResultView::Message(result), message);
}

class AccountScreens : public SignInScreens {
 protected:
  void Open() {
    account.signedInWith = "apple";
    // The provider is set first because the popup shows it. The test keeps no handle on the
    // controller, so the popup has to go on working without one.
    controllers.CreateAccountViewController()->Initialize();
  }
  // Searches by type instead of looking at the top, so it finds the popup beneath other views and
  // gives nothing once it has gone. The waits for its closing rely on that.
  Ref<MyAccountView> Popup() { return Manager().FindView<MyAccountView>(); }

  // A derived member is initialised after the base class, so the account and the factory passed
  // here already exist.
  AccountViewControllerFactory controllers{std::make_shared<UIManagerAccountViewFactory>(), account, *factory};
};

TEST_F(AccountScreens, ThePopupShowsTheProviderAndClosesAfterASignOutThatWorked) {
  Open();
  const Ref<MyAccountView> popup = Top<MyAccountView>();
  ASSERT_TRUE(popup);
  const Ref<AuthenticationProviderButtonToggler> toggler = popup->authenticationProviderButtonToggler;
  EXPECT_TRUE(toggler->appleButton->IsActiveSelf());
  EXPECT_FALSE(toggler->facebookButton->IsActiveSelf());

  // Two quick presses: one sign-out flow, whose cancel leaves the popup for another try.
  popup->LogoutButtonClicked({});
  popup->LogoutButtonClicked({});
  // Counted before a frame has passed: the first press puts the view on the stack at once, and the
  // second adds none.
  EXPECT_EQ(std::ranges::count(Stack(), "LogoutView"), 1);
  Top<LogoutView>()->CloseView({});
  StepUntilIdle();
  EXPECT_FALSE(popup->IsClosing());

  popup->LogoutButtonClicked({});
  Top<LogoutView>()->PlatformButtonClicked({});
  Top<AuthenticationResultView>()->CloseView({});
  StepUntil([&] { return !Popup(); });
  // Two sign-out flows ran, but the cancelled one never reached the account.
  EXPECT_EQ(account.logouts, 1);
}

TEST_F(AccountScreens, DeletingTakesAConfirmationRunsOnceAndItsResultClosesThePopup) {
  Open();
  Ref<MyAccountView> popup = Top<MyAccountView>();
  popup->DeleteAccountButtonClicked({});
  popup->DeleteAccountButtonClicked({});
  StepUntilIdle();
  // Unlike the sign-out button, this one opens a view for each press. The deletion is kept single
  // later, when the views are confirmed.
  EXPECT_EQ(std::ranges::count(Stack(), "DeleteAccountConfirmationView"), 2);
  // Both confirmed while the first deletion runs: one deletion.
  std::vector<Ref<DeleteAccountConfirmationView>> confirmations;
  // The views are gathered before any is pressed, because a confirmation can change the stack and
  // shift the indices under the loop.
  for (int index = 0; index < Manager().StackCount(); ++index) {
    if (const auto confirmation = Manager().GetAtIndex(index).As<DeleteAccountConfirmationView>())
      confirmations.push_back(confirmation);
  }
  // No frame passes between the two presses and the fake deletion takes one, so the second press
  // falls while the first deletion is running.
  for (const auto& confirmation : confirmations) confirmation->ConfirmButtonClicked({});
  const Ref<DeleteAccountResultView> told = Top<DeleteAccountResultView>();
  ASSERT_TRUE(told);
  EXPECT_EQ(account.deletions, 1);
  EXPECT_EQ(std::ranges::count(Stack(), "DeleteAccountConfirmationView"), 0);
  EXPECT_EQ(told->descriptionLabel->Text(), "Account data has been deleted.");
  told->CloseButtonClicked({});
  StepUntil([&] { return !Popup(); });

  // A failure closes it all the same.
  account.deletion = {};
  // The earlier popup has gone by now, so the view found next is the new one.
  Open();
  Top<MyAccountView>()->DeleteAccountButtonClicked({});
  Top<DeleteAccountConfirmationView>()->ConfirmButtonClicked({});
  EXPECT_EQ(Top<DeleteAccountResultView>()->descriptionLabel->Text(),
            "Failed to delete account data. Please try again later or contact user support.");
  Top<DeleteAccountResultView>()->CloseButtonClicked({});
  StepUntil([&] { return !Popup(); });
  // The third wording, for a sign-out that worked before the deletion failed. The text is built
  // from the response alone, so no screen is needed to check it.
  EXPECT_EQ(AccountViewController::ResultText({.logoutSucceeded = true}),
            "Failed to delete account data. You had been logged out.");
}

}  // namespace
}  // namespace tobrin::accounts
