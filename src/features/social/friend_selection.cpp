/*
 * Lets the player pick Facebook friends and sends them a request or a gift of lives. The view
 * loads the friends in a fiber and fills its list with rows; a row reports its tick through
 * FriendSelected, and the view gathers the ticked users in one list. The ask button raises
 * AskFriendsClicked, and the FacebookSelectFriendsAndRequest component takes the ids and runs the
 * sending flow on the fiber pool, so that the flow doesn't depend on the screen staying open. The
 * table of kinds ties a request type to its words and to what is sent.
 */
#include "features/social/friend_selection.h"

#include <algorithm>

#include "accounts/account/account.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "shop/lives/life_offers.h"
#include "social/app_requests/app_requests.h"
#include "social/facebook/facebook_cache.h"
#include "social/facebook_account/controllers.h"
#include "social/portraits/portraits.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

using RequestType = FacebookSelectFriendsAndRequestView::RequestType;

// Limits the first name alone. The last name goes onto its label uncut.
constexpr size_t kFirstNameLength = 15;

// What a request type shows and sends. The words are source texts, and SetText translates them
// when they are put on a label.
struct Kind {
  RequestType type;
  std::string_view name;
  std::string_view title;
  std::string_view subtitle;
  std::string_view button;
  // Null where the ask button has nothing to send: AskFlow then ends early. That is so for Invite,
  // whose requests go out through ButtonAskOther.
  const social::SendableKind* sendable;
};

// The Life row has to stay first, as KindOf falls back to the first row.
const Kind kKinds[] = {
    {RequestType::Life, "Life", views::L::Source("Get free lives"), "", views::L::Source("Ask"),
     &social::Sendables::AskForLife},
    {RequestType::Key, "Key", views::L::Source("Ask for Keys"), "", views::L::Source("Ask"),
     &social::Sendables::AskForKey},
    {RequestType::GiftLives, "GiftLives", views::L::Source("Send Extra Lives"), views::L::Source("Help your Friends"),
     views::L::Source("Send"), &social::Sendables::Life},
    {RequestType::Invite, "Invite", views::L::Source("Invite More Friends"), "", views::L::Source("Invite"), nullptr},
    {RequestType::TournamentLife, "TournamentLife", views::L::Source("Get free tournament lives"), "",
     views::L::Source("Ask"), &social::Sendables::AskForTournamentLife},
};

const Kind& KindOf(RequestType type) {
  const auto* kind = std::ranges::find(kKinds, type, &Kind::type);
  return kind == std::end(kKinds) ? kKinds[0] : *kind;
}

// The kind that the screen is shown with: the enumeration, or for the driver and the gallery its name or number.
RequestType RequestTypeOf(const Any& parameter) {
  if (const auto type = parameter.TryAs<RequestType>()) return *type;
  // The number is cast without a check, so it goes through KindOf, which turns a value that no row
  // carries into Life.
  if (const auto number = parameter.TryAs<int>()) return KindOf(static_cast<RequestType>(*number)).type;
  if (const auto name = parameter.TryAs<std::string>()) {
    for (const Kind& kind : kKinds) {
      // Names must match exactly: "Key" gives the keys screen, while "key" falls through to Life.
      if (kind.name == *name) return kind.type;
    }
  }
  return RequestType::Life;
}

void SetText(const Ref<UILabel>& label, std::string_view text) {
  // An empty text is set as it is, without asking for a translation, and so clears what the
  // template had on the label.
  if (label) label->SetText(text.empty() ? std::string() : views::L::Get(std::string(text)));
}

// Compares ids alone, so a user whose name has changed between two loads still counts as the same.
bool SameUser(const cloud::ExternalUser& a, const cloud::ExternalUser& b) { return a.Id == b.Id; }

}  // namespace

// Turns an error of the sender into a source text that the caller still has to translate, or into
// nothing when the player cancelled. An error without "FacebookDialogException" is passed on word
// for word, even if it speaks of a lost connection. Dialog errors give either the offline text or
// the general one.
std::optional<std::string> FailedSendMessage(const std::string& error) {
  if (error == "cancelled") return std::nullopt;
  if (!base::Contains(error, "FacebookDialogException")) return error;
  if (base::Contains(error, "ERR_INTERNET_DISCONNECTED"))
    return views::L::Source("The Internet connection appears to be offline.");
  return views::L::Source("It was not possible to complete the request at this time, please try again later");
}

Routine SelectFriendsAndRequest(RequestType type, bool showMoreFriends) {
  const auto view =
      views::UIViewManager::Instance().ShowView<FacebookSelectFriendsAndRequestView>(type, showMoreFriends);
  // Ends when the screen closes, not when the request is sent. The sending runs on the pool and
  // may still be under way.
  co_yield view.WaitForClose();
}

Routine FriendSelection::AskForLives(bool tournamentLives) {
  return SelectFriendsAndRequest(tournamentLives ? RequestType::TournamentLife : RequestType::Life);
}

Routine FriendSelection::AskForKeys() { return SelectFriendsAndRequest(RequestType::Key); }

void FacebookFriendSelectItem::Describe(TypeBuilder<FacebookFriendSelectItem>& type) {
  using T = FacebookFriendSelectItem;
  type.Base<Component>()
      .FullName("FacebookFriendSelectItem")
      .Field("portrait", &T::portrait)
      .Field("firstName", &T::firstName)
      .Field("lastName", &T::lastName)
      .Field("selected", &T::selected)
      .Field("unselected", &T::unselected)
      .Handler("Clicked", &T::Clicked);
}

// Has to come before AppearInPanel and before the first Select. A row without a user fills no
// labels and reports no ticks.
void FacebookFriendSelectItem::Initialize(cloud::ExternalUser friendUser) { user = std::move(friendUser); }

void FacebookFriendSelectItem::UpdateUI() {
  SetShown(selected, userSelected);
  SetShown(unselected, !userSelected);
}

void FacebookFriendSelectItem::Select(bool value) {
  userSelected = value;
  UpdateUI();
  // Raised even when the value is the same as before, so a listener has to bear repeats. The row's
  // own state is already up to date by then.
  if (user) FriendSelected.Raise(*user, value);
}

void FacebookFriendSelectItem::Clicked() { Select(!userSelected); }

void FacebookFriendSelectItem::AppearInPanel() {
  if (!user) return;
  // Only the first two words of the display name reach the labels. A name of one word leaves the
  // last name empty, which clears the template's text.
  const std::vector<std::string> names = base::Split(user->DisplayName, ' ');
  if (firstName) firstName->SetText(CutText(names.empty() ? std::string() : names[0], kFirstNameLength));
  if (lastName) lastName->SetText(names.size() >= 2 ? names[1] : std::string());
  if (!portrait) return;
  if (const auto widget = portrait->GetComponent<social::FacebookPortraitWithProgress>()) {
    widget->Load(ManagerRepository::Find<social::IPortraitLoader>(), user->Id);
  }
}

void FacebookSelectFriendsAndRequestView::Describe(TypeBuilder<FacebookSelectFriendsAndRequestView>& type) {
  using T = FacebookSelectFriendsAndRequestView;
  type.Base<views::UIView>()
      .FullName("FacebookSelectFriendsAndRequestView")
      .Field("normalPivot", &T::normalPivot)
      .Field("needPermissionPivot", &T::needPermissionPivot)
      .Field("buttonSelectAll", &T::buttonSelectAll)
      .Field("buttonDeSelectAll", &T::buttonDeSelectAll)
      .Field("buttonAskNow", &T::buttonAskNow)
      .Field("buttonAskNowDisabled", &T::buttonAskNowDisabled)
      .Field("buttonClose", &T::buttonClose)
      .Field("loadingSpinner", &T::loadingSpinner)
      .Field("friendRowTemplate", &T::friendRowTemplate)
      .Field("inviteRowTemplate", &T::inviteRowTemplate)
      .Field("title", &T::title)
      .Field("subtitle", &T::subtitle)
      .Field("buttonTitle", &T::buttonTitle)
      .Field("itemList", &T::itemList)
      .Handler("ButtonSelectAll", &T::ButtonSelectAll)
      .Handler("ButtonDeSelectAll", &T::ButtonDeSelectAll)
      .Handler("ButtonAsk", &T::ButtonAsk)
      .Handler("ButtonGetPermission", &T::ButtonGetPermission)
      .Handler("ButtonAskOther", &T::ButtonAskOther)
      .Handler("ButtonExitClicked", &T::ButtonExitClicked);
}

void FacebookSelectFriendsAndRequestView::ViewLoad(const views::ViewParameters& parameters) {
  // Set before anything else, since the texts and the filter of the friends both depend on it.
  Type = RequestTypeOf(parameters[0]);
  SetShown(loadingSpinner, false);
  SetShown(buttonAskNow, false);
  // The invite row is shown unless the caller says otherwise, so a caller that gives only the type
  // still gets it.
  showMoreFriends = parameters.values.size() >= 2 ? parameters.GetOr<bool>(1, true) : true;
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  // Without a cache the permission counts as not given, and the view asks for it.
  const bool permitted = cache && cache->HasFriendListPermissions();
  SetShown(normalPivot, permitted);
  SetShown(needPermissionPivot, !permitted);
  if (permitted) SelectAll(false);
  // Whatever the permission, so that the list never stands under the template's words.
  SetTexts();
}

void FacebookSelectFriendsAndRequestView::SetTexts() {
  const Kind& kind = KindOf(Type);
  SetText(title, kind.title);
  SetText(subtitle, kind.subtitle);
  SetText(buttonTitle, kind.button);
  if (buttonAskNowDisabled)
    SetText(buttonAskNowDisabled->GetComponentInChildren<UILabel>(Inactive::Include), kind.button);
}

void FacebookSelectFriendsAndRequestView::ViewDidAppear() {
  UIView::ViewDidAppear();
  // Fills the list before the load begins. On the first appearance there are no users yet, so at
  // most the invite row stands there while the friends are fetched.
  UpdateTable();
  updateFiber.Start(UpdateFriendsList());
}

void FacebookSelectFriendsAndRequestView::ViewWillDisappear() {
  // Ends a load still running in this fiber, so that it doesn't go on filling a view that is
  // leaving.
  updateFiber.Terminate();
  UIView::ViewWillDisappear();
}

Routine FacebookSelectFriendsAndRequestView::UpdateFriendsList() {
  // The routine waits for the login and the update, and the view may be gone after either. The Ref
  // is tested after those waits, before a member is touched again.
  const Ref<FacebookSelectFriendsAndRequestView> self = this;
  users.clear();
  selected.clear();
  SetShown(loadingSpinner, true);
  auto* account = ManagerRepository::Find<accounts::IAccount>();
  // Logs in only when the account has no valid external user. With no account or a failed login
  // there is nothing to list or to ask permission for, so both halves of the screen are hidden and
  // the routine ends.
  if (!account || !account->HasValidExternalUser()) {
    const EnumeratorResult<bool> loggedIn;
    if (account) co_yield account->DoLogin("facebook", loggedIn);
    if (!self) co_return;
    if (!loggedIn.Value()) {
      SetShown(normalPivot, false);
      SetShown(needPermissionPivot, false);
      SetShown(loadingSpinner, false);
      co_return;
    }
  }
  bool updated = false;
  if (auto* controllers = ManagerRepository::Find<social::FacebookSynchronization::IControllersFactory>()) {
    const EnumeratorResult<std::shared_ptr<social::FacebookSynchronization::IResult>> result;
    co_yield controllers->CreateUpdateFriendsController()->Update(result);
    updated = result.Value() && result.Value()->DidCompleteWithoutError();
  }
  if (!self) co_return;
  if (updated) {
    // The account is looked up again, because the pointer from the start may no longer hold after
    // the waits.
    const auto* stillThere = ManagerRepository::Find<accounts::IAccount>();
    ListFriends(stillThere ? stillThere->GetFriendsExternalUsers() : std::vector<cloud::ExternalUser>());
  } else {
    // A failed update is treated as a missing permission: the list is emptied and the player is
    // offered the permission button, which runs this routine again.
    ClearTable();
    SetShown(normalPivot, false);
    SetShown(needPermissionPivot, true);
    SetShown(loadingSpinner, false);
  }
  co_yield kNextFrame;
}

void FacebookSelectFriendsAndRequestView::ListFriends(std::vector<cloud::ExternalUser> friends) {
  users = FilterFriends(std::move(friends));
  // The old ticks go before the table is built, as UpdateTable ends by ticking the new rows and so
  // fills the selection again.
  selected.clear();
  UpdateTable();
  SetShown(normalPivot, true);
  SetShown(needPermissionPivot, false);
  SetShown(loadingSpinner, false);
}

void FacebookSelectFriendsAndRequestView::ShowFriends(std::vector<cloud::ExternalUser> friends) {
  // Stops a running load first. It would otherwise finish later and replace the friends given
  // here.
  updateFiber.Terminate();
  ListFriends(std::move(friends));
}

std::vector<cloud::ExternalUser> FacebookSelectFriendsAndRequestView::FilterFriends(
    std::vector<cloud::ExternalUser> friends) const {
  // Only asking for lives leaves friends out, namely those whose cooldown for that request is
  // still active. Of 5 friends with 2 cooling down, 3 are listed. Without a cooldown repository
  // they are all kept.
  if (Type != RequestType::Life) return friends;
  auto* cooldowns = ManagerRepository::Find<social::ICooldownRepository>();
  if (!cooldowns) return friends;
  std::erase_if(friends, [cooldowns](const cloud::ExternalUser& user) {
    return cooldowns->GetCooldown(social::AppRequestTypes::AskForLives, user.Id)->IsActive();
  });
  return friends;
}

void FacebookSelectFriendsAndRequestView::UpdateTable() {
  if (!itemList) return;
  itemList->BeginAdding();
  for (const cloud::ExternalUser& user : users) {
    const Ref<SceneObject> object = friendRowTemplate->Instantiate(&itemList->Owner());
    object->SetActive(true);
    if (const Ref<UIElement> element = object->GetComponent<UIElement>()) itemList->AddToContent(element);
    const Ref<FacebookFriendSelectItem> row = object->GetComponent<FacebookFriendSelectItem>();
    if (!row) continue;
    row->Initialize(user);
    row->UpdateUI();
    row->AppearInPanel();
    // The row is connected before SelectAll at the end of this method, since the ticks reach the
    // selection only through this event. The handler holds a Ref, as a row may outlast the view.
    row->FriendSelected.Add(this, [self = Ref(this)](const cloud::ExternalUser& friendUser, bool isChecked) {
      if (self) self->HandleFriendSelectedChanged(friendUser, isChecked);
    });
  }
  if (showMoreFriends) {
    const Ref<SceneObject> invite = inviteRowTemplate->Instantiate(&itemList->Owner());
    invite->SetActive(true);
    if (const auto button = invite->GetComponent<UIButton>()) {
      // The invite button is wired by name, so the text must match the handler registered in
      // Describe. The compiler doesn't check it.
      button->receiver = Ref(&Owner());
      button->methodName = "ButtonAskOther";
    }
    if (const Ref<UIElement> element = invite->GetComponent<UIElement>()) itemList->AddToContent(element);
  }
  itemList->EndAdding();
  // Needed for a list without friend rows: SelectAll then raises no row event, and nothing else
  // would set the ask button. With rows, their events set it again as they are ticked.
  UpdateAskButton();
  SelectAll(true);
}

void FacebookSelectFriendsAndRequestView::ClearTable() {
  // The same begin and end as in UpdateTable with no rows between them, which is how the list is
  // emptied.
  if (itemList) itemList->BeginAdding();
  if (itemList) itemList->EndAdding();
  UpdateAskButton();
  SelectAll(false);
}

// Ticks or clears the rows one by one, and their events bring the selection up to date.
// SelectionChanged is therefore raised for each row with a user and once more at the end: 4 times
// for 3 such rows. Inactive rows are included, so hidden ones follow too.
void FacebookSelectFriendsAndRequestView::SelectAll(bool value) {
  allSelected = value;
  SetShown(buttonSelectAll, !value);
  SetShown(buttonDeSelectAll, value);
  if (itemList) {
    for (const Ref<FacebookFriendSelectItem>& row :
         itemList->Owner().GetComponentsInChildren<FacebookFriendSelectItem>(Inactive::Include)) {
      if (row) row->Select(value);
    }
  }
  SelectionChanged.Raise(*this, selected);
}

void FacebookSelectFriendsAndRequestView::HandleFriendSelectedChanged(const cloud::ExternalUser& user, bool isChecked) {
  // The user is looked up by id first, so a repeated tick adds no second entry and clearing an
  // unknown user does nothing. The ids sent later hold no duplicates for that reason.
  const auto known = std::ranges::find_if(selected, [&user](const auto& other) { return SameUser(user, other); });
  if (isChecked && known == selected.end()) selected.push_back(user);
  if (!isChecked && known != selected.end()) selected.erase(known);
  SelectionChanged.Raise(*this, selected);
  UpdateAskButton();
}

void FacebookSelectFriendsAndRequestView::UpdateAskButton() {
  // Both buttons follow the same test, so one of the two is shown: the disabled look without a
  // selection, the working one with it.
  SetShown(buttonAskNow, !selected.empty());
  SetShown(buttonAskNowDisabled, selected.empty());
}

void FacebookSelectFriendsAndRequestView::ButtonAsk() {
  // Without a listener a tap does nothing and the screen stays open, instead of closing as if
  // something had been sent.
  if (IsClosing() || selected.empty() || !AskFriendsClicked.HasListeners()) return;
  AskFriendsClicked.Raise(*this, selected);
  // Tested again because a listener may already have closed the view during the event.
  if (!IsClosing()) Close(0);
}

// Runs the load on the pool and not in updateFiber, so closing the view doesn't end it. The Ref
// inside the routine covers that case.
void FacebookSelectFriendsAndRequestView::ButtonGetPermission() { FiberCtrl::Pool().Run(UpdateFriendsList()); }

void FacebookSelectFriendsAndRequestView::ButtonAskOther() {
  auto* factory = ManagerRepository::Find<social::ISendableAppRequestFactory>();
  auto* sender = ManagerRepository::Find<social::IAppRequestSender>();
  // No ids are given, so the invite doesn't depend on the ticked friends. The result object is
  // dropped, and a failure here shows no message.
  const auto invite = factory ? factory->Create(social::Sendables::Invite, std::nullopt) : nullptr;
  if (invite && sender) FiberCtrl::Pool().Run(sender->SendRequest(invite, social::SendResult()));
}

void FacebookSelectFriendsAndRequestView::ButtonExitClicked() {
  if (!IsClosing()) Close(0);
}

void FacebookSelectFriendsAndRequest::Describe(TypeBuilder<FacebookSelectFriendsAndRequest>& type) {
  type.Base<Component>()
      .FullName("FacebookSelectFriendsAndRequest")
      .Field("askFriendsView", &FacebookSelectFriendsAndRequest::askFriendsView);
}

void FacebookSelectFriendsAndRequest::OnEnable() {
  if (!askFriendsView) return;
  // The handler captures this as a plain pointer, so the subscription lasts only while the
  // component is enabled and OnDisable cancels it.
  askSubscription = askFriendsView->AskFriendsClicked.Subscribe(
      [this](FacebookSelectFriendsAndRequestView& view, const std::vector<cloud::ExternalUser>& friends) {
        OnAskFriendsClicked(view, friends);
      });
}

void FacebookSelectFriendsAndRequest::OnDisable() { askSubscription.Cancel(); }

// The ids are taken here, at the tap, before the screen closes; the flow holds the screen only weakly.
void FacebookSelectFriendsAndRequest::OnAskFriendsClicked(FacebookSelectFriendsAndRequestView& view,
                                                          const std::vector<cloud::ExternalUser>& friends) {
  // A tap during a running request is dropped. AskFlow tests the flag once more, since another
  // flow may have begun between this tap and its own start.
  if (friends.empty() || processingAskFriends) return;
  std::vector<std::string> ids;
  ids.reserve(friends.size());
  for (const cloud::ExternalUser& user : friends) ids.push_back(user.Id);
  FiberCtrl::Pool().Run(AskFlow(view.Type, std::move(ids), Ref(&view)));
}

Routine FacebookSelectFriendsAndRequest::AskFlow(RequestType type, std::vector<std::string> ids,
                                                 Ref<FacebookSelectFriendsAndRequestView> view) {
  if (processingAskFriends) co_return;
  // Registered only after the test above: a second flow that leaves there must not clear the flag
  // of the one still running. From here on, the flag is cleared however the flow ends. It is
  // shared by the instances of this component, as the lambda captures nothing.
  co_yield Fiber::OnExit{[] { processingAskFriends = false; }};
  processingAskFriends = true;
  const Kind& kind = KindOf(type);
  if (!kind.sendable) co_return;
  auto* factory = ManagerRepository::Find<social::ISendableAppRequestFactory>();
  auto* sender = ManagerRepository::Find<social::IAppRequestSender>();
  const auto sendable = factory ? factory->Create(*kind.sendable, std::move(ids)) : nullptr;
  if (!sendable || !sender) co_return;
  const social::SendResult result;
  co_yield sender->SendRequest(sendable, result);
  // A missing result counts as not sent.
  const bool sent = result.Value() && result.Value()->DidCompleteWithoutError();
  if (type == RequestType::GiftLives) {
    // The view is held weakly and may be gone or closing by now, so both are tested before it is
    // closed.
    if (view && !view->IsClosing()) view->Close(0);
    if (sent) {
      // Only a gift that was sent resets the timer. After a failure it runs on as before.
      if (auto* sendLives = ManagerRepository::Find<shop::SendLivesAtStartManager>()) sendLives->ResetTimer();
    }
  }
  // A send that failed says why; one that the player cancelled says nothing.
  if (sent || !result.Value() || result.Value()->WasCancelled() || !result.Value()->Error()) co_return;
  // Translated here, as FailedSendMessage returns source texts.
  if (const auto message = FailedSendMessage(*result.Value()->Error())) {
    const auto box = views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
        views::L::Get("Could not send at this time."), views::L::Get(*message), views::L::Get("Ok"), std::string(),
        std::string("LostHeart"));
    // Waits for the box, which also keeps the flag set: another request can start only after the
    // player has closed the message.
    co_yield box.WaitForClose();
  }
}

}  // namespace tobrin::features
