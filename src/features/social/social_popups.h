#pragma once

#include <memory>

#include "accounts/account/account.h"
#include "base/date_time.h"
#include "level/screens/level_result_views.h"
#include "map/popups/map_popup_manager.h"
#include "views/view/ui_view.h"

// The two popups that bring the social network into play: one asks a player who is not signed in to play with
// friends, the other, once a day, opens the gift of lives to friends.
namespace tobrin::features {

class PlayWithFriendsManager final : public views::IMapPopup, public level::IPlayWithFriendsInvitation {
 public:
  static constexpr std::string_view kLastShowedKey = "LastShowedFacebookLoginPopupInLevelResultScreen";
  static void Describe(TypeBuilder<PlayWithFriendsManager>& type);
  explicit PlayWithFriendsManager(accounts::IAccount& userAccount) : UserAccount(userAccount) {}

  // From the configured level on, for a player who has signed in nowhere.
  bool ShouldShowPopup() const;
  bool IsPlayWithFriendsAvailable() const;
  DateTime LastShowedLevelResultPopup() const;
  void SetLastShowedLevelResultPopup(DateTime time);
  TimeSpan TimeSinceLastShowedLevelResultPopup() const;
  // At most once a week.
  bool ShouldShowPopupInResultView() const override;
  Routine ShowResultScreenPopup() override;
  static Routine ShowPopup();
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

  accounts::IAccount& UserAccount;
};

class SendLivesToFriendsManager final : public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<SendLivesToFriendsManager>& type);
  bool ShouldShowPopup() const;
  static Routine ShowPopup();
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

class FacebookNotificationManager final : public Object {
 public:
  static void Describe(TypeBuilder<FacebookNotificationManager>& type);
  FacebookNotificationManager(accounts::IAccount& account, map::IMapPopupManager& mapPopups);

  std::shared_ptr<PlayWithFriendsManager> playWithFriends;
  std::shared_ptr<SendLivesToFriendsManager> sendLivesToFriends;
};

class PlayWithFriendsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PlayWithFriendsView>& type);
  void Dismiss();
  void ButtonFacebookLoginClicked();

 private:
  Routine DoFacebookLogin();
  bool loggingIn = false;
};

}  // namespace tobrin::features
