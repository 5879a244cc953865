/*
 * Decides how a player asks friends for lives and signs them in first where that is needed.
 * AskFriendsForLives is the entry: without a valid external user it opens AskFriendsForLifeView,
 * otherwise it runs the friend picker on the shared fiber pool. That view logs in to Facebook,
 * asks, and closes itself. GetMoreLivesView leads to the same entry and stays open. The managers
 * are looked up at each use, and a missing one reads as "no" or turns the step into nothing.
 */
#include "shop/lives/ask_friends_views.h"

#include "accounts/account/account.h"
#include "accounts/authentication/authentication.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "social/app_requests/app_requests.h"
#include "social/app_requests/friend_selection.h"
#include "ui/common/shown.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop {
namespace {

bool HasValidExternalUser() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->HasValidExternalUser();
}

// Without an account the routine ends at once and reports no login through loggedIn, which
// LoginAndAsk reads afterwards.
Routine DoFacebookLogin(EnumeratorResult<bool> loggedIn) {
  auto* account = ManagerRepository::Find<accounts::IAccount>();
  if (!account) co_return;
  co_yield account->DoLogin("facebook", loggedIn);
}

}  // namespace

namespace SignIn {

bool IsUserLoggedIn() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->IsUserLoggedIn();
}

bool IsLoggedInWithFacebook() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->IsLoggedInToPlatform("facebook");
}

bool IsAppleSignInSupported() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account && account->IsPlatformSupported("apple");
}

bool CanSignIn() { return ManagerRepository::Find<accounts::IAuthenticationControllerFactory>() != nullptr; }

bool CanAskFriends() { return ManagerRepository::Find<social::IAppRequestSender>() != nullptr; }

}  // namespace SignIn

void AskFriendsForLives(bool playingTournament) {
  // The test is for a valid external user, not for IsUserLoggedIn, so a player who counts as
  // logged in can still be sent to the sign-in step.
  if (!HasValidExternalUser()) {
    views::UIViewManager::Instance().ShowView<AskFriendsForLifeView>();
    return;
  }
  if (auto* selection = ManagerRepository::Find<social::IFriendSelection>()) {
    FiberCtrl::Pool().Run(selection->AskForLives(playingTournament));
  }
}

void GetMoreLivesView::Describe(TypeBuilder<GetMoreLivesView>& type) {
  using T = GetMoreLivesView;
  type.Base<views::UIView>()
      .Field("facebookContainer", &T::facebookContainer)
      .Field("appleContainer", &T::appleContainer)
      .Field("askFriendsFbButton", &T::askFriendsFbButton)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonAskFriendsClicked", &T::ButtonAskFriendsClicked);
}

void GetMoreLivesView::ViewLoad(const views::ViewParameters& parameters) {
  // Read before ShowLoginState, because the ask button depends on it; opened without a parameter,
  // the view assumes normal play.
  playingTournament = parameters.GetOr<bool>(0, false);
  ShowLoginState();
}

// Worked out again here, since the sign-in state can have changed after loading.
void GetMoreLivesView::ViewWillAppear() { ShowLoginState(); }

void GetMoreLivesView::ShowLoginState() {
  const bool facebook = SignIn::IsLoggedInWithFacebook();
  // A Facebook login wins over Apple support, so at most one of the two containers shows. For
  // example, with Apple supported and no Facebook login, the Facebook container hides and the
  // Apple one shows if signing in is possible. In a tournament that same player gets no ask
  // button, which there needs the Facebook login.
  const bool apple = SignIn::IsAppleSignInSupported() && !facebook;
  SetShown(facebookContainer, !apple && SignIn::CanAskFriends());
  SetShown(appleContainer, apple && SignIn::CanSignIn());
  SetShown(askFriendsFbButton, SignIn::CanAskFriends() && !(playingTournament && !facebook));
}

void GetMoreLivesView::ButtonCloseClicked() {
  if (!IsClosing()) Close(0);
}

void GetMoreLivesView::ButtonAskFriendsClicked() {
  if (!IsClosing()) AskFriendsForLives(playingTournament);
}

void AskFriendsForLifeView::Describe(TypeBuilder<AskFriendsForLifeView>& type) {
  using T = AskFriendsForLifeView;
  type.Base<views::UIView>()
      .Field("buttonLogin", &T::buttonLogin)
      .Field("buttonAsk", &T::buttonAsk)
      .Field("particles", &T::particles, MayBeEmpty())
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonAskFriendsClicked", &T::ButtonAskFriendsClicked)
      .Handler("ButtonFacebookLoginClicked", &T::ButtonFacebookLoginClicked);
}

void AskFriendsForLifeView::ViewWillAppear() {
  const bool signedIn = SignIn::IsUserLoggedIn();
  SetShown(buttonLogin, !signedIn && SignIn::CanSignIn());
  SetShown(buttonAsk, signedIn && SignIn::CanAskFriends());
}

void AskFriendsForLifeView::ButtonAskFriendsClicked() {
  // A second tap while the login or the picker is still running starts nothing, so there is only
  // one flow at a time.
  if (!IsClosing() && animationFiber.IsTerminated()) animationFiber.Start(LoginAndAsk());
}

// Both buttons run the same flow, because LoginAndAsk starts with the login in either case.
void AskFriendsForLifeView::ButtonFacebookLoginClicked() { ButtonAskFriendsClicked(); }

void AskFriendsForLifeView::ButtonCloseClicked() {
  if (particles) particles->Destroy(0.5f);
  if (!IsClosing()) Close(0);
}

Routine AskFriendsForLifeView::LoginAndAsk() {
  EnumeratorResult<bool> loggedIn;
  co_yield DoFacebookLogin(loggedIn);
  auto* selection = ManagerRepository::Find<social::IFriendSelection>();
  // A failed login or a missing picker skips the asking and falls through to closing.
  if (loggedIn.Value() && selection) co_yield selection->AskForLives(false);
  // The player may have closed the view during the waits above.
  if (!IsClosing()) Close(0);
}

}  // namespace tobrin::shop
