/*
 * Decides when to offer playing with friends and sending lives, and runs the views that do so.
 * FacebookNotificationManager creates the two popup managers and registers them with the map,
 * which calls TryShowPopup on them; each tests its own conditions and adds a routine to the flow.
 * The level result screen has its own path to the first popup, spaced by a time stored in the
 * player preferences. The login view then signs in through the account manager and closes itself.
 */
#include "features/social/social_popups.h"

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "features/social/friend_selection.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/configuration/records.h"
#include "platform/storage/player_prefs.h"
#include "progression/main/main_progression.h"
#include "shop/lives/life_offers.h"
#include "social/facebook/facebook_cache.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

// Used for both writing and parsing the stored time. After a change, times saved in the old format
// may fail to parse and then count as the year 2000.
constexpr std::string_view kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr double kDaysBetweenResultPopups = 7;

}  // namespace

void PlayWithFriendsManager::Describe(TypeBuilder<PlayWithFriendsManager>& type) {
  type.FullName("PlayWithFriendsManager");
}

// A missing configuration or a required level below 1 turns the popup off. With a required level
// of 20, a farthest unlocked index of 19 is too low and 20 is enough.
bool PlayWithFriendsManager::ShouldShowPopup() const {
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto social = configuration ? configuration->GetConfig<SocialConfig>() : nullptr;
  const int levelRequired = social ? social->LevelRequiredForLoginToFacebookView : 0;
  if (levelRequired < 1 || UserAccount.HasValidExternalUser() || !IsPlayWithFriendsAvailable()) return false;
  const auto* progression = ManagerRepository::Find<progression::IMainProgression>();
  return progression && progression->GetFarthestUnlockedLevelIndex() >= levelRequired;
}

// Where the device offers Apple's sign-in, the game leaves the social network to the sign-in screens.
bool PlayWithFriendsManager::IsPlayWithFriendsAvailable() const {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  // Without an account manager the answer is yes.
  return !(account && account->IsPlatformSupported("apple"));
}

// An empty or unreadable value gives the first day of 2000, so the popup counts as long overdue
// instead of being blocked.
DateTime PlayWithFriendsManager::LastShowedLevelResultPopup() const {
  const std::string stored = QuorvelPlayerPrefs::GetString(kLastShowedKey);
  try {
    return stored.empty() ? DateTime(2000, 1, 1) : DateTime::ParseExact(stored, kTimeFormat);
  } catch (const FormatError&) {
    return DateTime(2000, 1, 1);
  }
}

void PlayWithFriendsManager::SetLastShowedLevelResultPopup(DateTime time) {
  QuorvelPlayerPrefs::SetString(kLastShowedKey, time.ToString(kTimeFormat));
}

TimeSpan PlayWithFriendsManager::TimeSinceLastShowedLevelResultPopup() const {
  return DateTime::UtcNow() - LastShowedLevelResultPopup();
}

bool PlayWithFriendsManager::ShouldShowPopupInResultView() const {
  // Seven days are 168 hours: at 167.5 hours the popup still waits, at 168 it may show if
  // ShouldShowPopup agrees too.
  return TimeSinceLastShowedLevelResultPopup().TotalHours() >= kDaysBetweenResultPopups * 24 && ShouldShowPopup();
}

Routine PlayWithFriendsManager::ShowResultScreenPopup() {
  // Stored before the view opens, so a game that is quit while the popup is up still counts it as
  // shown.
  SetLastShowedLevelResultPopup(DateTime::UtcNow());
  co_yield ShowPopup();
}

Routine PlayWithFriendsManager::ShowPopup() {
  const auto view = views::UIViewManager::Instance().ShowView<PlayWithFriendsView>();
  co_yield view.WaitForClose();
}

// The weekly spacing does not apply here; it belongs to the result screen, and showing the popup
// from the map does not store a time.
void PlayWithFriendsManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

void SendLivesToFriendsManager::Describe(TypeBuilder<SendLivesToFriendsManager>& type) {
  type.FullName("SendLivesToFriendsManager");
}

// Needs a valid Facebook session as well as the consent of the manager that keeps the spacing
// between offers.
bool SendLivesToFriendsManager::ShouldShowPopup() const {
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  const auto* sendLives = ManagerRepository::Find<shop::SendLivesAtStartManager>();
  return cache && cache->IsSessionValid() && sendLives && sendLives->CanShowSendLivesAtStart();
}

// Whatever the player did in the selection, the spacing starts again.
Routine SendLivesToFriendsManager::ShowPopup() {
  co_yield SelectFriendsAndRequest(FacebookSelectFriendsAndRequestView::RequestType::GiftLives, true);
  // Looked up after the selection has ended, so no pointer is held across the wait.
  if (auto* sendLives = ManagerRepository::Find<shop::SendLivesAtStartManager>()) sendLives->ResetTimer();
}

void SendLivesToFriendsManager::TryShowPopup(int, views::PopupFlow& popupFlow) {
  if (ShouldShowPopup()) popupFlow.AddPopup(ShowPopup());
}

void FacebookNotificationManager::Describe(TypeBuilder<FacebookNotificationManager>& type) {
  type.FullName("FacebookNotificationManager").Base<Object>();
}

// Ownership of both managers is shared with the map's popup manager. The first keeps the account
// by reference, so the account must outlive it.
FacebookNotificationManager::FacebookNotificationManager(accounts::IAccount& account, map::IMapPopupManager& mapPopups)
    : playWithFriends(std::make_shared<PlayWithFriendsManager>(account)),
      sendLivesToFriends(std::make_shared<SendLivesToFriendsManager>()) {
  mapPopups.RegisterPopupObject(playWithFriends);
  mapPopups.RegisterPopupObject(sendLivesToFriends);
}

void PlayWithFriendsView::Describe(TypeBuilder<PlayWithFriendsView>& type) {
  using T = PlayWithFriendsView;
  type.Base<views::UIView>()
      .FullName("PlayWithFriendsView")
      .Handler("Dismiss", &T::Dismiss)
      .Handler("ButtonFacebookLoginClicked", &T::ButtonFacebookLoginClicked);
}

void PlayWithFriendsView::Dismiss() {
  if (!IsClosing()) Close(0);
}

void PlayWithFriendsView::ButtonFacebookLoginClicked() {
  // Blocks a second login while one is running. The flag is never cleared, because the view closes
  // once the login ends.
  if (loggingIn || IsClosing()) return;
  loggingIn = true;
  // Runs on the shared pool and not on a fiber of the view, so the login can go on after the view
  // is gone; DoFacebookLogin therefore tests its Ref before closing.
  FiberCtrl::Pool().Run(DoFacebookLogin());
}

// The view closes whatever came of the login; the account says what went wrong.
Routine PlayWithFriendsView::DoFacebookLogin() {
  const Ref<PlayWithFriendsView> self = this;
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    const EnumeratorResult<bool> loggedIn;
    co_yield account->DoLogin("facebook", loggedIn);
  }
  if (self && !self->IsClosing()) self->Close(0);
}

}  // namespace tobrin::features
