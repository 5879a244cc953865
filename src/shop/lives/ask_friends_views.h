#pragma once

#include "base/ref.h"
#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

// Lives from friends: the map's popup for a player who still has lives, and the sign-in step before asking.
namespace tobrin::shop {

// Opened from the map's heart while lives are left: the count, the time to the next one, and asking friends for
// more. Its optional parameter is the tournament mode. Closes with 0.
class GetMoreLivesView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<GetMoreLivesView>& type);

  void ButtonCloseClicked();
  void ButtonAskFriendsClicked();

  Ref<SceneObject> facebookContainer;
  Ref<SceneObject> appleContainer;
  Ref<SceneObject> askFriendsFbButton;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ShowLoginState();

  bool playingTournament = false;
};

// Signs the player in with Facebook and then lets them pick the friends to ask. Closes with 0 whatever happens.
class AskFriendsForLifeView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AskFriendsForLifeView>& type);

  void ButtonCloseClicked();
  void ButtonAskFriendsClicked();
  void ButtonFacebookLoginClicked();

  Ref<SceneObject> buttonLogin;
  Ref<SceneObject> buttonAsk;
  Ref<SceneObject> particles;

 private:
  void ViewWillAppear() override;
  void ViewWillDisappear() override { animationFiber.Terminate(); }
  Routine LoginAndAsk();

  Fiber animationFiber;
};

// The ask-friends button of the out-of-lives screens: the friend picker for a signed-in player, else the sign-in
// step. The screen that asks stays open.
void AskFriendsForLives(bool playingTournament);

// What the out-of-lives screens need to know of the player's sign-in.
namespace SignIn {
bool IsUserLoggedIn();
bool IsLoggedInWithFacebook();
bool IsAppleSignInSupported();
// Whether this build can sign a player in, and ask friends, at all.
bool CanSignIn();
bool CanAskFriends();
}  // namespace SignIn

}  // namespace tobrin::shop
