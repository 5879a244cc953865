/*
 * Runs the friend picker and the score comparison view in a UIViewManager, with the account,
 * permission cache, cooldowns, request factory and sender replaced by in-memory fakes. A test sets
 * fields on the fakes, opens a view, calls its button handlers, steps the frames, then reads the
 * widgets, the closing state and the requests recorded by the sender. The fixture keeps the fakes
 * it registers, so a test can change one between two steps. Whatever decides how a view opens has
 * to be set before it is opened.
 */
#include "features/social/friend_selection.h"

#include <set>

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "features/social/share_views.h"
#include "features/types.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/social/fake_facebook_cache.h"
#include "fixtures/ui/ui_fixture.h"
#include "social/app_requests/app_requests.h"
#include "social/facebook/facebook_cache.h"
#include "social/facebook_account/controllers.h"
#include "social/types.h"
#include "views/dialogs/stock_views.h"
#include "views/localization/localization_system.h"
#include "views/manager/ui_view_manager.h"
#include "views/types.h"

namespace tobrin::features {
namespace {

using RequestType = FacebookSelectFriendsAndRequestView::RequestType;
using testing::ElementsAre;
using testing::IsEmpty;

// Takes the id first, although the struct lists the display name first; both are strings, so
// swapped arguments would still compile.
cloud::ExternalUser Friend(std::string id, std::string name) {
  return {.DisplayName = std::move(name), .Id = std::move(id), .AccountType = "facebook"};
}

// Signed in by default, with no cloud user of its own; tests fill in only the fields that they
// depend on.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  bool HasValidExternalUser() const override { return signedIn; }
  std::vector<cloud::ExternalUser> GetFriendsExternalUsers() const override { return friends; }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return own; }
  std::optional<std::vector<cloud::CloudUser>> GetFriendsUsers() const override { return cloudFriends; }
  // Counts the attempt before waiting, so a sign-in still pending is already in logins. The result
  // is false whatever signedIn says, so no test here sees a sign-in succeed.
  Routine DoLogin(std::string, EnumeratorResult<bool> result) override {
    ++logins;
    for (int frame = 0; frame < loginFrames; ++frame) co_yield kNextFrame;
    result.Set(false);
  }

  bool signedIn = true;
  int logins = 0;
  int loginFrames = 0;  // that the network's sheet stays up
  std::vector<cloud::ExternalUser> friends;
  std::optional<cloud::CloudUser> own;
  std::vector<cloud::CloudUser> cloudFriends;
};

using Cache = social::FakeFacebookCache;

namespace Sync = social::FacebookSynchronization;

// The friend update asks for nothing and succeeds, or fails as a declined permission does.
struct Controllers final : Sync::IControllersFactory {
  // Carries its own copy of the error, taken when the controller is created. Changing
  // Controllers::error later affects the next update, not one already made.
  struct FriendsUpdate final : Sync::IUpdateFriendsController {
    explicit FriendsUpdate(std::optional<std::string> error) : error(std::move(error)) {}
    Routine Update(EnumeratorResult<std::shared_ptr<Sync::IResult>> result) override {
      result.Set(std::make_shared<Sync::UpdateFriendsResult>(error));
      co_return;
    }
    std::optional<std::string> error;
  };
  // The sign-ins counted in these tests go through Account::DoLogin, so null is enough here.
  std::shared_ptr<Sync::ILoginController> CreateLoginController() override { return nullptr; }
  std::shared_ptr<Sync::ILogoutController> CreateLogoutController(cloud::ExternalLogoutOptions) override {
    return nullptr;
  }
  std::shared_ptr<Sync::IUpdateFriendsController> CreateUpdateFriendsController() override {
    return std::make_shared<FriendsUpdate>(error);
  }
  std::optional<std::string> error;
};

struct Cooldowns final : social::ICooldownRepository {
  // A snapshot: editing or clearing the asked set does not change a cooldown that was already
  // handed out.
  struct Active final : social::ICooldown {
    explicit Active(bool active) : active(active) {}
    TimeSpan GetRemaining() const override { return TimeSpan::FromMinutes(active ? 40 : 0); }
    bool IsActive() const override { return active; }
    bool active;
  };
  // Only asking for lives can be on cooldown. With "2" in the set, friend 2 is blocked for
  // AskForLives, yet the same id is free for a key request.
  std::shared_ptr<const social::ICooldown> GetCooldown(std::string_view type, std::string_view id) override {
    return std::make_shared<Active>(type == social::AppRequestTypes::AskForLives && asked.contains(std::string(id)));
  }
  void Clear() override { asked.clear(); }
  std::set<std::string> asked;
};

struct Sendables final : social::ISendableAppRequestFactory {
  std::shared_ptr<social::SendableAppRequestBase> Create(
      const social::SendableKind& kind, std::optional<std::vector<std::string>> receivers) const override {
    // Receivers pass through as they come, so a missing list stays different from an empty one;
    // Sender prints the first as "-" and the second as "[]".
    return std::make_shared<social::SendableAppRequestBase>(kind, cloud::CloudUser{.CloudId = "me"},
                                                            std::move(receivers));
  }
};

// Remembers what it sent; the answer comes at the next frame, as the network's dialog gives it.
struct Sender final : social::IAppRequestSender {
  // Records the request before waiting, so failed and cancelled sends count in the list too. The
  // cancel flag and the error are read after the frame, when the answer is given.
  Routine SendRequest(std::shared_ptr<social::ISendableAppRequest> request, social::SendResult result) override {
    const social::AppRequestPayload payload = request->Payload();
    // Formatting the vector as a range quotes its strings, which gives entries such as
    // askforkey:["2"].
    sent.push_back(request->RequestType() + ":" + (payload.Receivers ? fmt::format("{}", *payload.Receivers) : "-"));
    co_yield kNextFrame;
    result.Set(std::make_shared<social::SendAppRequestResult>(std::nullopt, cancel, error));
  }
  std::vector<std::string> sent;
  bool cancel = false;
  std::optional<std::string> error;
};

struct FriendSelectionTest : UiFixture {
  FriendSelectionTest() {
    // The type registry and the localization are global, while the fixture is built anew for each
    // test; the static makes the registration run once per process.
    static const bool registered = [] {
      RegisterSaveGameTypes();
      views::RegisterViewsTypes(TypeRegistry::Global());
      social::RegisterSocialTypes(TypeRegistry::Global());
      RegisterFeaturesTypes(TypeRegistry::Global());
      views::LocalizationSystemBuilder::Build({});
      return true;
    }();
    (void)registered;
    // The lambda hands each text back unchanged.
    viewManager =
        views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
    repository.Register<accounts::IAccount>(account);
    repository.Register<social::IFacebookCache>(cache);
    repository.Register<Sync::IControllersFactory>(controllers);
    repository.Register<social::ICooldownRepository>(cooldowns);
    repository.Register<social::ISendableAppRequestFactory>(sendables);
    repository.Register<social::IAppRequestSender>(sender);
    // Pim has no surname, which covers the empty last name in the rows. Tests that need other
    // names replace the list before opening.
    account->friends = {Friend("1", "Marina Seastrom"), Friend("2", "Ollie Kelpford"), Friend("3", "Pim")};
  }
  // Closes the views while the fakes are still alive: members are destroyed only after this body
  // has run.
  ~FriendSelectionTest() override { views::UIViewManager::Instance().CloseAll(); }

  // Without showMoreFriends the view gets the type alone, so its own default decides about the
  // invite row. The steps let the opening finish, including a sign-in or friend update that
  // answers at once.
  Ref<FacebookSelectFriendsAndRequestView> Open(RequestType type, std::optional<bool> showMoreFriends = {}) {
    shown = showMoreFriends
                ? views::UIViewState(viewManager->ShowView<FacebookSelectFriendsAndRequestView>(type, *showMoreFriends))
                : views::UIViewState(viewManager->ShowView<FacebookSelectFriendsAndRequestView>(type));
    Step(60);
    return shown.View().As<FacebookSelectFriendsAndRequestView>();
  }

  // Turns the list into text in display order, such as "Marina|Seastrom ticked", or "Pim| ticked"
  // for an empty last name. A child without a FacebookFriendSelectItem counts as the invite row.
  static std::vector<std::string> Rows(const Ref<FacebookSelectFriendsAndRequestView>& view) {
    std::vector<std::string> rows;
    for (const auto& child : view->itemList->ScrollRoot().Children()) {
      const auto row = child->GetComponent<FacebookFriendSelectItem>();
      rows.push_back(row ? row->firstName->Text() + "|" + row->lastName->Text() + (row->userSelected ? " ticked" : "")
                         : "invite");
    }
    return rows;
  }

  ManagerRepository repository;
  std::shared_ptr<views::UIViewManager> viewManager;
  std::shared_ptr<Account> account = std::make_shared<Account>();
  std::shared_ptr<Cache> cache = std::make_shared<Cache>();
  std::shared_ptr<Controllers> controllers = std::make_shared<Controllers>();
  std::shared_ptr<Cooldowns> cooldowns = std::make_shared<Cooldowns>();
  std::shared_ptr<Sendables> sendables = std::make_shared<Sendables>();
  std::shared_ptr<Sender> sender = std::make_shared<Sender>();
  // Holds the state of the view opened last, apart from the view itself, so that closing and its
  // result can still be checked afterwards.
  views::UIViewState shown;
};

TEST_F(FriendSelectionTest, AskingForLivesLeavesOutWhoWasJustAskedAndSendsToEveryTickedFriend) {
  cooldowns->asked = {"2"};
  const auto view = Open(RequestType::Life, true);
  EXPECT_EQ(view->title->Text(), "Get free lives");
  EXPECT_EQ(view->buttonTitle->Text(), "Ask");
  // Ollie, on cooldown, gets no row at all rather than an unticked one. The others start ticked,
  // so asking at once reaches ids 1 and 3.
  EXPECT_THAT(Rows(view), ElementsAre("Marina|Seastrom ticked", "Pim| ticked", "invite"));
  EXPECT_TRUE(view->buttonAskNow->IsActiveSelf());
  EXPECT_FALSE(view->buttonAskNowDisabled->IsActiveSelf());

  view->ButtonAsk();
  // Long enough for the sender's answer one frame later and for the closing that follows it.
  Step(30);
  EXPECT_TRUE(shown.IsClosed());
  EXPECT_THAT(sender->sent, ElementsAre("askforlives:[\"1\", \"3\"]"));
}

TEST_F(FriendSelectionTest, KeysAskEveryFriendWhateverTheCooldownsAndAnEmptySelectionSendsNothing) {
  cooldowns->asked = {"1", "2", "3"};
  const auto view = Open(RequestType::Key);
  EXPECT_EQ(view->title->Text(), "Ask for Keys");
  // All three are in the cooldown set, but the fake applies it to AskForLives alone, so the key
  // request still lists them.
  EXPECT_THAT(Rows(view), ElementsAre("Marina|Seastrom ticked", "Ollie|Kelpford ticked", "Pim| ticked", "invite"));

  view->ButtonDeSelectAll();
  EXPECT_THAT(view->selected, IsEmpty());
  EXPECT_FALSE(view->buttonAskNow->IsActiveSelf());
  EXPECT_TRUE(view->buttonAskNowDisabled->IsActiveSelf());
  // Calls the handler although its button is hidden: the handler itself must refuse an empty
  // selection and leave the view open.
  view->ButtonAsk();
  Step(5);
  EXPECT_FALSE(shown.IsClosed());
  EXPECT_THAT(sender->sent, IsEmpty());

  // A tap on a row ticks that friend alone.
  view->itemList->ScrollRoot().Children()[1]->GetComponent<FacebookFriendSelectItem>()->Clicked();
  EXPECT_TRUE(view->buttonAskNow->IsActiveSelf());
  view->ButtonAsk();
  Step(5);
  // Children()[1] is Ollie, since rows keep the account's order, and the request carries the id
  // "2" rather than the row's position.
  EXPECT_THAT(sender->sent, ElementsAre("askforkey:[\"2\"]"));
}

TEST_F(FriendSelectionTest, GiftsFromTheInboxHaveNoInviteRowAndLongNamesAreCutAtCharacters) {
  account->friends = {Friend("7", "Åsa-Marie-Charlotte-Louise Brinewick Third"), Friend("8", "Nell")};
  const auto view = Open(RequestType::GiftLives, false);
  EXPECT_EQ(view->title->Text(), "Send Extra Lives");
  EXPECT_EQ(view->subtitle->Text(), "Help your Friends");
  EXPECT_EQ(view->buttonTitle->Text(), "Send");
  // The first word is cut to 14 characters plus the ellipsis. "Å" takes more than one byte in
  // UTF-8, so a cut counted in bytes would stop earlier. The last name is the second word alone;
  // "Third" is dropped.
  EXPECT_THAT(Rows(view), ElementsAre("Åsa-Marie-Char\u2026|Brinewick ticked", "Nell| ticked"));
  view->ButtonAsk();
  Step(5);
  // Gifts go out under the type "life", unlike the "askforlives" of a request for lives.
  EXPECT_THAT(sender->sent, ElementsAre("life:[\"7\", \"8\"]"));
}

TEST_F(FriendSelectionTest, WithoutThePermissionTheTextsAreSetAndAFailedUpdateOffersItAgain) {
  cache->permitted = false;
  // Must be set before Open, because the controller copies the error when it is created.
  controllers->error = "Permission declined";
  const auto view = Open(RequestType::TournamentLife, true);
  EXPECT_EQ(view->title->Text(), "Get free tournament lives");
  EXPECT_EQ(view->buttonTitle->Text(), "Ask");
  EXPECT_TRUE(view->needPermissionPivot->IsActiveSelf());
  EXPECT_FALSE(view->normalPivot->IsActiveSelf());
  EXPECT_FALSE(view->loadingSpinner->IsActiveSelf());
  EXPECT_THAT(Rows(view), IsEmpty());

  // The next controller now succeeds. cache->permitted is left false by the test, so it is the
  // update's success that brings the list up.
  controllers->error.reset();
  view->ButtonGetPermission();
  Step(5);
  EXPECT_TRUE(view->normalPivot->IsActiveSelf());
  EXPECT_FALSE(view->needPermissionPivot->IsActiveSelf());
  // Three friends and the invite row.
  EXPECT_EQ(Rows(view).size(), 4);
}

TEST_F(FriendSelectionTest, AFailedSignInLeavesOnlyTheCloseButton) {
  account->signedIn = false;
  const auto view = Open(RequestType::Life);
  // One attempt, which the fake answers with false; the view must neither retry nor leave the
  // spinner running.
  EXPECT_EQ(account->logins, 1);
  EXPECT_FALSE(view->normalPivot->IsActiveSelf());
  EXPECT_FALSE(view->needPermissionPivot->IsActiveSelf());
  EXPECT_FALSE(view->loadingSpinner->IsActiveSelf());
}

TEST_F(FriendSelectionTest, AFailedSendSaysWhyAndACancelledOneSaysNothing) {
  sender->error = "FacebookDialogException: net::ERR_INTERNET_DISCONNECTED";
  // Friends start ticked, so asking right after opening has receivers.
  Open(RequestType::Key)->ButtonAsk();
  Step(30);
  ASSERT_TRUE(viewManager->FindView<views::MessageBoxView>());
  EXPECT_EQ(viewManager->FindView<views::MessageBoxView>()->message->Text(),
            "The Internet connection appears to be offline.");
  // Removes the first message box, or the second half would find it and take it for one shown
  // after the cancel.
  viewManager->CloseAll();
  Step(30);

  sender->error.reset();
  sender->cancel = true;
  Open(RequestType::Key)->ButtonAsk();
  Step(30);
  EXPECT_FALSE(viewManager->FindView<views::MessageBoxView>());
  // The failed and the cancelled request are both recorded, which proves that the second attempt
  // really reached the sender.
  EXPECT_EQ(sender->sent.size(), 2);

  // Three outcomes: a cancel gives no message, a dialog exception without a known cause gives the
  // general text, and other errors are passed on word for word.
  EXPECT_EQ(FailedSendMessage("cancelled"), std::nullopt);
  EXPECT_EQ(FailedSendMessage("FacebookDialogException: timeout"),
            "It was not possible to complete the request at this time, please try again later");
  EXPECT_EQ(FailedSendMessage("(#100) Invalid recipient"), "(#100) Invalid recipient");
}

TEST_F(FriendSelectionTest, TheComparisonNamesTheFriendThePlayerOrNobodyAndItsSignInOutlivesAClosedView) {
  account->own = cloud::CloudUser{.CloudId = "c-me", .DisplayName = "Robin Tidewell"};
  // Scores name users by cloud id, "c-1", not by the external id "1" that the friend picker sends
  // to.
  account->cloudFriends = {{.CloudId = "c-1", .ExternalId = "1", .DisplayName = "Marina Seastrom"}};
  const auto open = [&](std::string friendId, std::string ownId) {
    shown = viewManager->ShowView<FacebookShareBeatAFriendView>(
        events::CloudScore{.Score = 8240, .UserId = std::move(friendId)}, 2,
        events::CloudScore{.Score = 9120, .UserId = std::move(ownId)}, 1, 11);
    Step(60);
    return shown.View().As<FacebookShareBeatAFriendView>();
  };
  auto view = open("c-1", "c-me");
  EXPECT_EQ(view->friendItem->nameLabel->Text(), "2. Marina");
  EXPECT_EQ(view->user->nameLabel->Text(), "1. Robin");
  // The marker follows the id: "c-me" equals the account's own cloud id. Below, "c-other" in the
  // same slot gets no marker.
  EXPECT_TRUE(view->user->meRoot->IsActiveSelf());
  EXPECT_FALSE(view->friendItem->meRoot->IsActiveSelf());
  EXPECT_FALSE(view->friendItem->vipCrown->IsActiveSelf());
  viewManager->CloseAll();
  Step(30);

  view = open("c-nobody", "c-other");
  EXPECT_EQ(view->friendItem->nameLabel->Text(), "2. Unknown");
  EXPECT_EQ(view->user->nameLabel->Text(), "1. Unknown");
  EXPECT_FALSE(view->user->meRoot->IsActiveSelf());
  EXPECT_FALSE(view->friendItem->loadingPivot->IsActiveSelf());

  // Share signs in and then closes, whatever came of it; a view closed meanwhile closes once, with 0.
  account->loginFrames = 30;
  view->ShareButtonClicked();
  // Five steps into a sign-in of 30 frames: it is still pending, so the view has to stay open.
  Step(5);
  EXPECT_EQ(account->logins, 1);
  EXPECT_FALSE(shown.IsClosed());
  view->DismissClicked();
  // Runs past the end of the sign-in too, so a second close by the resumed share would show up in
  // the closing result.
  Step(60);
  EXPECT_TRUE(shown.IsClosed());
  EXPECT_EQ(views::ViewParameters(shown.ClosingResult()).Get<int>(0), 0);

  view = open("c-1", "c-me");
  view->ShareButtonClicked();
  Step(60);
  // One sign-in from the dismissed view and one from this view. It failed as well, yet the view
  // closes.
  EXPECT_EQ(account->logins, 2);
  EXPECT_TRUE(shown.IsClosed());
}

}  // namespace
}  // namespace tobrin::features
