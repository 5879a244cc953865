#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "cloud/external/external_account.h"
#include "engine/assets/template.h"
#include "social/app_requests/friend_selection.h"
#include "ui/scrolling/list_panels.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

// The friends of the social network, all ticked at first: the player picks whom to ask for lives or keys, or to whom
// to send lives, and may invite friends who do not play yet.
namespace tobrin::features {

class FacebookSelectFriendsAndRequestView;

// One friend of the list; a tap ticks or unticks it.
class FacebookFriendSelectItem final : public Component {
 public:
  static void Describe(TypeBuilder<FacebookFriendSelectItem>& type);

  void Initialize(cloud::ExternalUser friendUser);
  void UpdateUI();
  void Select(bool value);
  void SetSelected(bool value) { Select(value); }
  void Clicked();
  // Names and portrait, once the row is in the list.
  void AppearInPanel();

  Ref<SceneObject> portrait;
  Ref<UILabel> firstName;
  Ref<UILabel> lastName;
  Ref<SceneObject> selected;
  Ref<SceneObject> unselected;
  std::optional<cloud::ExternalUser> user;
  bool userSelected = false;

  Event<const cloud::ExternalUser&, bool> FriendSelected;
};

class FacebookSelectFriendsAndRequestView final : public views::UIView {
 public:
  enum class RequestType { Life = 0, Key = 1, GiftLives = 2, Invite = 3, TournamentLife = 4 };

  static void Describe(TypeBuilder<FacebookSelectFriendsAndRequestView>& type);

  void ButtonSelectAll() { SelectAll(true); }
  void ButtonDeSelectAll() { SelectAll(false); }
  void ButtonAsk();
  void ButtonGetPermission();
  void ButtonAskOther();
  void ButtonExitClicked();
  // Lists these friends, all ticked, in place of what the friend update would bring: a sample for the gallery.
  void ShowFriends(std::vector<cloud::ExternalUser> friends);

  RequestType Type = RequestType::Life;
  bool showMoreFriends = true;
  std::vector<cloud::ExternalUser> users;
  std::vector<cloud::ExternalUser> selected;

  Ref<SceneObject> normalPivot;
  Ref<SceneObject> needPermissionPivot;
  Ref<SceneObject> buttonSelectAll;
  Ref<SceneObject> buttonDeSelectAll;
  Ref<SceneObject> buttonAskNow;
  Ref<SceneObject> buttonAskNowDisabled;
  Ref<SceneObject> buttonClose;
  Ref<SceneObject> loadingSpinner;
  std::shared_ptr<Template> friendRowTemplate;
  std::shared_ptr<Template> inviteRowTemplate;
  Ref<UILabel> title;
  Ref<UILabel> subtitle;
  Ref<UILabel> buttonTitle;
  Ref<UIListPanel> itemList;

  Event<FacebookSelectFriendsAndRequestView&, const std::vector<cloud::ExternalUser>&> SelectionChanged;
  Event<FacebookSelectFriendsAndRequestView&, const std::vector<cloud::ExternalUser>&> AskFriendsClicked;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;

 private:
  void SetTexts();
  Routine UpdateFriendsList();
  void ListFriends(std::vector<cloud::ExternalUser> friends);
  std::vector<cloud::ExternalUser> FilterFriends(std::vector<cloud::ExternalUser> friends) const;
  void UpdateTable();
  void ClearTable();
  void SelectAll(bool value);
  void HandleFriendSelectedChanged(const cloud::ExternalUser& user, bool isChecked);
  void UpdateAskButton();

  Fiber updateFiber;
  bool allSelected = false;
};

// Sends the screen's request to the friends ticked when Ask was tapped; one flow at a time.
class FacebookSelectFriendsAndRequest final : public Component {
 public:
  static void Describe(TypeBuilder<FacebookSelectFriendsAndRequest>& type);

  Ref<FacebookSelectFriendsAndRequestView> askFriendsView;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAskFriendsClicked(FacebookSelectFriendsAndRequestView& view, const std::vector<cloud::ExternalUser>& friends);
  Routine AskFlow(FacebookSelectFriendsAndRequestView::RequestType type, std::vector<std::string> ids,
                  Ref<FacebookSelectFriendsAndRequestView> view);

  Subscription askSubscription;
  // For the whole game, since every showing of the screen brings a controller of its own.
  static inline bool processingAskFriends = false;
};

// The words for a send that failed, or none for one that the player cancelled.
std::optional<std::string> FailedSendMessage(const std::string& error);

// Opens the selection with a kind and whether the invite row comes last, and waits until it has closed.
Routine SelectFriendsAndRequest(FacebookSelectFriendsAndRequestView::RequestType type, bool showMoreFriends = true);

// The selection as the lives' and the gates' screens open it, with the invite row last.
class FriendSelection final : public social::IFriendSelection {
 public:
  Routine AskForLives(bool tournamentLives) override;
  Routine AskForKeys() override;
};

}  // namespace tobrin::features
