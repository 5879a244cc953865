/*
 * Shows the app requests that other players have sent and carries out the one that is tapped.
 * Appearing draws the requests the repository already holds, then subscribes to its updates and
 * starts a synchronisation, and each update redraws through EvaluateAndHandleRequests. A tap
 * travels from the row's Selected event to HandleRequestCr, which runs in a fiber and hands over
 * to a reply or a gift flow. Those flows share one completed flag: true lets HandleRequestCr
 * consume the request at its end, false means the request stays or has been consumed already.
 * Closing the view cancels the subscription and ends that fiber.
 */
#include "features/social/inbox_view.h"

#include <fmt/format.h>

#include "accounts/account/account.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/scene/time.h"
#include "events/tournament/tournament_manager.h"
#include "features/social/friend_selection.h"
#include "level/gates/gate_views.h"
#include "platform/configuration/configuration_manager.h"
#include "progression/gates/gate_manager.h"
#include "shop/lives/life_offers.h"
#include "shop/lives/lives_manager.h"
#include "social/facebook/facebook_cache.h"
#include "social/portraits/portraits.h"
#include "ui/common/shown.h"
#include "ui/input/ui_camera.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::features {
namespace {

namespace Types = social::AppRequestTypes;

// How a request type reads in its row: the phrase takes the sender's name at {0}, and the two
// flags say which icon shows.
struct RowText {
  std::string_view type;
  std::string_view phrase;
  bool heart;
  bool key;
};

// Phrases stand here untranslated and are looked up when a row is filled. With Types::Key and the
// name Ann, the row reads "Ann sends you a key", with the key shown and the heart hidden. A new
// type needs a line here and a branch in HandleRequestCr as well, since a type without a branch is
// consumed on tap with nothing else done.
constexpr RowText kRowTexts[] = {
    {Types::AskForLives, views::L::Source("{0} asks for a life"), true, false},
    {Types::Life, views::L::Source("{0} sends you a life"), true, false},
    {Types::AskForTournamentLives, views::L::Source("{0} asks for a tournament life"), true, false},
    {Types::TournamentLife, views::L::Source("{0} sends you a tournament life"), true, false},
    {Types::AskForKey, views::L::Source("{0} asks for a key"), false, true},
    {Types::Key, views::L::Source("{0} sends you a key"), false, true},
};

// A missing cache counts as no session, so the inbox then shows its not-connected state.
bool IsSessionValid() {
  const auto* cache = ManagerRepository::Find<social::IFacebookCache>();
  return cache && cache->IsSessionValid();
}

// Asked both when the button is shown and again when it is tapped, since the answer can change in
// between.
bool MaySendLives() {
  const auto* sendLives = ManagerRepository::Find<shop::SendLivesAtStartManager>();
  return IsSessionValid() && sendLives && sendLives->CanShowSendLivesAtStart();
}

// Translates title and message itself, so callers pass source phrases. The returned state lets a
// flow wait for the box to close; a caller that drops it runs on at once.
views::UIViewState ShowMessage(std::string_view title, std::string_view message, std::string_view icon) {
  return views::UIViewManager::Instance().ShowView<views::MessageBoxView>(
      views::L::Get(std::string(title)), views::L::Get(std::string(message)), views::L::Get("Ok"), std::string(),
      std::string(icon));
}

// Input comes back once, however the flow ends.
Routine HoldInputFor(float seconds) {
  UICamera::DisableInput();
  // On the heap because the exit hook captures a copy of the pointer: copies of the hook then see
  // the same flag, and a second call does not enable input again.
  const auto released = std::make_shared<bool>(false);
  co_yield Fiber::OnExit{[released] {
    if (*released) return;
    *released = true;
    UICamera::EnableInput();
  }};
  co_yield Fiber::Wait{seconds};
}

}  // namespace

void InboxItem::Describe(TypeBuilder<InboxItem>& type) {
  using T = InboxItem;
  type.Base<Component>()
      .FullName("InboxItem")
      .Field("portrait", &T::portrait)
      .Field("label1", &T::label1)
      .Field("heartIcon", &T::heartIcon)
      .Field("keyIcon", &T::keyIcon)
      .Handler("Clicked", &T::Clicked);
}

// Must run before AppearInPanel, which reads data. A request without a payload returns before data
// is set, so a fresh row then loads no portrait and ignores taps.
void InboxItem::Initialize(const social::AppRequest& request) {
  const auto& requestData = request.Data();
  if (!requestData) return;
  data = request;
  for (const RowText& row : kRowTexts) {
    if (row.type != requestData->Type) continue;
    // The translated format is known only at run time, hence fmt::runtime. A translation may use
    // {0} alone here; a higher index makes fmt throw.
    label1->SetText(fmt::format(fmt::runtime(views::L::Get(row.phrase)), requestData->FromName));
    SetShown(heartIcon, row.heart);
    SetShown(keyIcon, row.key);
    return;
  }
  // A type missing from the table is shown by its raw name, so type "Hat" from Ann gives "Ann
  // requests a Hat" in English. The icons keep the state they have in the template.
  label1->SetText(
      fmt::format(fmt::runtime(views::L::Get("{0} requests a {1}")), requestData->FromName, requestData->Type));
}

void InboxItem::AppearInPanel() {
  if (!data || !data->From || !portrait) return;
  if (const auto widget = portrait->GetComponent<social::FacebookPortraitWithProgress>()) {
    widget->Load(ManagerRepository::Find<social::IPortraitLoader>(), data->From->Id);
  }
}

void InboxItem::Clicked() {
  if (data) Selected.Raise(*data);
}

void InboxView::Describe(TypeBuilder<InboxView>& type) {
  using T = InboxView;
  type.Base<views::UIView>()
      .FullName("InboxView")
      .Field("list", &T::list)
      .Field("itemList", &T::itemList)
      .Field("rowTemplate", &T::rowTemplate)
      .Field("notConnectedPivot", &T::notConnectedPivot)
      .Field("noMessagesPivot", &T::noMessagesPivot)
      .Field("acceptAllButton", &T::acceptAllButton)
      .Field("sendLivesButton", &T::sendLivesButton)
      .Field("inviteOthersButton", &T::inviteOthersButton)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonFacebookLoginClicked", &T::ButtonFacebookLoginClicked)
      .Handler("SendLivesClicked", &T::SendLivesClicked)
      .Handler("ButtonAskOther", &T::ButtonAskOther);
}

void InboxView::ViewWillAppear() {
  UIView::ViewWillAppear();
  SetShown(sendLivesButton, false);
  SetShown(inviteOthersButton, false);
  SetShown(acceptAllButton, false);
  // Draws the stored requests first, so the list does not wait for the network. The subscription
  // below is in place before Synchronize starts, so an update raised during it also redraws.
  EvaluateAndHandleRequests();
  if (auto* repository = ManagerRepository::Find<social::IAppRequestRepository>()) {
    requestsUpdated = repository->AppRequestsUpdated.Subscribe([this](const std::vector<social::AppRequest>&) {
      if (!IsClosing()) EvaluateAndHandleRequests();
    });
  }
  // The inbox also asks the network for what has come in since.
  if (auto* synchronizer = ManagerRepository::Find<social::IAppRequestSynchronizer>()) {
    FiberCtrl::Pool().Run(synchronizer->Synchronize());
  }
}

void InboxView::ViewWillDisappear() {
  // The subscription's callback holds a bare this and the fiber's flow uses members of the view,
  // so both end here, before the base class goes on.
  requestsUpdated.Cancel();
  handleRequestFiber.Terminate();
  UIView::ViewWillDisappear();
}

// Checks about once a second whether lives may still be sent, and only while the button shows.
// With frames of 0.4 s the timer reads 0.4, 0.8, 1.2, then checks and starts from 0, dropping the
// extra 0.2. Once hidden, the button can return only through EvaluateAndHandleRequests.
void InboxView::OnUpdate() {
  if (!showSendLivesButton) return;
  timer += Time::DeltaTime();
  if (timer < 1) return;
  timer = 0;
  UpdateSendLivesButton();
}

void InboxView::ButtonCloseClicked() {
  if (!IsClosing()) Close(0);
}

// Picks between the not-connected state and the list. Without a session the no-messages notice is
// hidden too, so the two notices never show together. With one, itemList and that notice are left
// to UpdateTable.
void InboxView::EvaluateAndHandleRequests() {
  if (!IsSessionValid()) {
    SetShown(list, false);
    SetShown(itemList, false);
    SetShown(notConnectedPivot, true);
    SetShown(noMessagesPivot, false);
    return;
  }
  SetShown(list, true);
  SetShown(notConnectedPivot, false);
  SetShown(inviteOthersButton, true);
  UpdateSendLivesButton();
  UpdateTable();
}

void InboxView::UpdateSendLivesButton() {
  // Kept in a member because OnUpdate uses it to decide whether to go on checking.
  showSendLivesButton = MaySendLives();
  SetShown(sendLivesButton, showSendLivesButton);
}

void InboxView::UpdateTable() {
  const auto* repository = ManagerRepository::Find<social::IAppRequestRepository>();
  // A copy of the list, so a change in the repository during the loop cannot disturb it. A missing
  // repository reads as no requests.
  const std::vector<social::AppRequest> requests =
      repository ? repository->GetAllAppRequests() : std::vector<social::AppRequest>{};
  if (requests.empty()) {
    SetShown(noMessagesPivot, true);
    itemList->Owner().SetActive(false);
    return;
  }
  SetShown(noMessagesPivot, false);
  itemList->Owner().SetActive(true);
  itemList->BeginAdding();
  for (const social::AppRequest& request : requests) {
    const Ref<SceneObject> object = rowTemplate->Instantiate(&itemList->Owner());
    object->SetActive(true);
    if (const Ref<UIElement> element = object->GetComponent<UIElement>()) itemList->AddToContent(element);
    const Ref<InboxItem> row = object->GetComponent<InboxItem>();
    if (!row) continue;
    row->Initialize(request);
    // Comes after Initialize, which stores the sender whose portrait is loaded.
    row->AppearInPanel();
    // The Ref is tested at the tap, so a row that outlives the view does nothing.
    row->Selected.Add(this, [self = Ref(this)](const social::AppRequest& selected) {
      if (self) self->HandleSelectedChanged(selected);
    });
  }
  itemList->EndAdding();
}

void InboxView::HandleSelectedChanged(const social::AppRequest& request) {
  // HandleRequestCr takes its request by value, so the flow keeps its own copy even when a redraw
  // replaces the row that raised the event.
  handleRequestFiber.Start(HandleRequestCr(request));
}

// A reply is consumed only once it has gone out; views::L::Source("Key sent!") says so only then.
Routine InboxView::SendReply(const social::SendableKind* kind, std::string receiver, std::shared_ptr<bool> completed) {
  auto* factory = ManagerRepository::Find<social::ISendableAppRequestFactory>();
  auto* sender = ManagerRepository::Find<social::IAppRequestSender>();
  // Addressed to the one player who asked; kind must not be null, as it is dereferenced without a
  // check.
  const auto sendable = factory ? factory->Create(*kind, std::vector<std::string>{std::move(receiver)}) : nullptr;
  if (!sendable || !sender) {
    *completed = false;
    co_return;
  }
  // Filled in while SendRequest runs, so it is read only after the yield. No value afterwards
  // counts as a failed send, and the request then stays in the inbox.
  const social::SendResult result;
  co_yield sender->SendRequest(sendable, result);
  *completed = result.Value() && result.Value()->DidCompleteWithoutError();
  // Kinds are compared by address, so callers must pass the shared Sendables::Key object and not a
  // copy.
  if (*completed && kind == &social::Sendables::Key)
    ShowMessage(views::L::Source("Key sent!"), views::L::Source("You sent a key!"), "key_dot");
}

// Replies to the asking types and hands over the gifts, then redraws. The flag starts as true, and
// a branch clears it when the request must wait, as with full lives or a failed reply, or when the
// branch has consumed it itself.
Routine InboxView::HandleRequestCr(social::AppRequest request) {
  const auto completed = std::make_shared<bool>(true);
  const std::string sender = request.From ? request.From->Id : std::string();
  const std::string type = request.Data() ? request.Data()->Type : std::string();
  auto* consumer = ManagerRepository::Find<social::IAppRequestConsumer>();
  if (type == Types::AskForLives) {
    co_yield SendReply(&social::Sendables::Life, sender, completed);
  } else if (type == Types::Life) {
    co_yield HandleLifeRequestCr(completed, request);
  } else if (type == Types::AskForTournamentLives) {
    co_yield SendReply(&social::Sendables::TournamentLife, sender, completed);
  } else if (type == Types::TournamentLife) {
    co_yield HandleTournamentLifeRequestCr(completed, request);
  } else if (type == Types::AskForKey) {
    co_yield SendReply(&social::Sendables::Key, sender, completed);
  } else if (type == Types::Key) {
    // The key is consumed whether or not the gate takes it.
    auto* gates = ManagerRepository::Find<progression::IGateManager>();
    // False also when there is no gate manager; then neither the message nor the key view appears.
    const bool added = gates && gates->AddKey(sender);
    if (consumer) consumer->ConsumeAppRequest(request);
    *completed = false;  // handed over already
    if (added) {
      co_yield ShowMessage(views::L::Source("Key received!"), views::L::Source("You received a key!"), "key_dot")
          .WaitForClose();
      auto& views = views::UIViewManager::Instance();
      // An open key view is refreshed in place, so that a second one is not stacked on top.
      if (const auto open = views.FindView<level::AskFriendsForKeysInfoView>()) {
        open->Refresh();
      } else {
        views.ShowView<level::AskFriendsForKeysInfoView>();
      }
    }
  }
  // After a reply this is where the answered request goes. A life or key handed over has cleared
  // the flag, so it is not consumed twice.
  if (*completed && consumer) consumer->ConsumeAppRequest(request);
  EvaluateAndHandleRequests();
  co_yield kNextFrame;
}

// The life is given and the request handed to the consumer in one step, so that a game that ends at the message box
// neither loses it nor gets it again at the next fetch.
Routine InboxView::HandleLifeRequestCr(std::shared_ptr<bool> completed, social::AppRequest request) {
  auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  const auto* lives = ManagerRepository::Find<shop::LivesManager>();
  // With MaxLives() at 5, a player with 5 lives is turned away and keeps the request for later,
  // while one with 4 goes on to receive it. A missing manager takes the same way out as full
  // lives.
  if (!inventory || !lives || inventory->Lives() >= lives->MaxLives()) {
    *completed = false;
    co_yield ShowMessage(views::L::Source("Your lives are full!"),
                         views::L::Source("Your lives are already full, save this for later!"), "heart_dot")
        .WaitForClose();
    co_return;
  }
  const auto box =
      ShowMessage(views::L::Source("Life received!"), views::L::Source("You received a life!"), "heart_dot");
  // The box is already up while input is held, so a tap cannot dismiss it in the first half
  // second.
  co_yield HoldInputFor(0.5f);
  // Looked up again because frames have passed during the wait and the earlier pointer may no
  // longer hold.
  if (auto* stillThere = ManagerRepository::Find<economy::IInventoryManager>()) {
    stillThere->Add("Life", 1, "InboxView|LifeReceived", "", "");
    if (auto* consumer = ManagerRepository::Find<social::IAppRequestConsumer>()) consumer->ConsumeAppRequest(request);
    *completed = false;  // handed over already
  }
  co_yield box.WaitForClose();
}

// Runs in the same order as HandleLifeRequestCr, with the limit taken from the tournament
// configuration. Without that configuration the request is kept, as when lives are full.
Routine InboxView::HandleTournamentLifeRequestCr(std::shared_ptr<bool> completed, social::AppRequest request) {
  auto* tournament = ManagerRepository::Find<events::TournamentManager>();
  const auto* configuration = ManagerRepository::Find<IConfigurationManager>();
  const auto config = configuration ? configuration->GetConfig<events::TournamentConfig>() : nullptr;
  if (!tournament || !config || tournament->GetNumberOfLives() >= config->LifeRegenerationMaxCount) {
    *completed = false;
    co_yield ShowMessage(views::L::Source("Tournament lives are full!"),
                         views::L::Source("Your tournament lives are already full, save this for later!"), "heart_dot")
        .WaitForClose();
    co_return;
  }
  const auto box = ShowMessage(views::L::Source("Tournament life received!"),
                               views::L::Source("You received a tournament life!"), "heart_dot");
  co_yield HoldInputFor(0.5f);
  if (auto* stillThere = ManagerRepository::Find<events::TournamentManager>()) {
    stillThere->ReceiveLives(1);
    if (auto* consumer = ManagerRepository::Find<social::IAppRequestConsumer>()) consumer->ConsumeAppRequest(request);
    *completed = false;
  }
  co_yield box.WaitForClose();
}

// Runs in the shared pool and not in a fiber of the view, so the login is not tied to the inbox
// staying open.
void InboxView::ButtonFacebookLoginClicked() { FiberCtrl::Pool().Run(LoginAndEvaluate()); }

// The inbox may have been closed meanwhile.
Routine InboxView::LoginAndEvaluate() {
  // Taken before the first yield, while this is sure to exist.
  const Ref<InboxView> self = this;
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    const EnumeratorResult<bool> loggedIn;
    // The result is not read: EvaluateAndHandleRequests asks the cache for the session, which
    // covers success and failure alike.
    co_yield account->DoLogin("facebook", loggedIn);
  }
  if (self && !self->IsClosing()) self->EvaluateAndHandleRequests();
}

// The spacing starts again at the tap, whether or not lives are then sent.
void InboxView::SendLivesClicked() {
  // The button is refreshed only about once a second, so it may still show when lives can no
  // longer be sent.
  if (!MaySendLives()) return;
  // The false leaves out the invite row, as this list is for giving lives.
  views::UIViewManager::Instance().ShowView<FacebookSelectFriendsAndRequestView>(
      FacebookSelectFriendsAndRequestView::RequestType::GiftLives, false);
  if (auto* sendLives = ManagerRepository::Find<shop::SendLivesAtStartManager>()) sendLives->ResetTimer();
}

void InboxView::ButtonAskOther() { inviteOthersFiber.Start(InviteOthers()); }

Routine InboxView::InviteOthers() {
  // Stands before the exit hook, so a run refused here does not clear the flag of the one still
  // going.
  if (processingInviteRequest) co_return;
  const Ref<InboxView> self = this;
  // Resets the flag however the flow ends, and through the Ref, since the view may be gone by
  // then.
  co_yield Fiber::OnExit{[self] {
    if (self) self->processingInviteRequest = false;
  }};
  processingInviteRequest = true;
  auto* factory = ManagerRepository::Find<social::ISendableAppRequestFactory>();
  auto* sender = ManagerRepository::Find<social::IAppRequestSender>();
  // No receivers are named for an invite, unlike in SendReply.
  if (const auto invite = factory ? factory->Create(social::Sendables::Invite, std::nullopt) : nullptr;
      invite && sender) {
    // The outcome is discarded, so the inbox closes below whether or not the invite went out.
    co_yield sender->SendRequest(invite, social::SendResult());
  }
  if (self && !self->IsClosing()) self->Close(0);
}

}  // namespace tobrin::features
