/*
 * Fills a main level's strip with the scores of the player and their friends. Initialize starts
 * UpdateScores on the strip's own fiber, which shows the manager's cached list at once if it has
 * entries, waits for a refresh and then shows what the cache holds. ShowScores chooses between the
 * error panel, the empty panel and a row of LevelScoreItem entries with invite tiles among them.
 * Sign-in and invites run in separate fibers, and a successful sign-in runs UpdateScores again.
 */
#include "events/leaderboards/level_score_list.h"

#include <algorithm>

#include "boot/managers/manager_repository.h"
#include "playerdata/settings/common_settings.h"
#include "playerdata/settings/user_settings.h"
#include "shop/lives/ask_friends_views.h"
#include "social/app_requests/app_requests.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/list_panels.h"

namespace tobrin::events {
namespace {

// Invite tiles follow the fifth entry and the last.
constexpr int kInviteAfter = 5;
constexpr int kNameLength = 15;

// None stands both for a missing account manager and for nobody signed in, so callers need a
// single check.
std::optional<std::string> OwnUserId() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto user = account ? account->GetCloudUser() : std::nullopt;
  return user ? std::optional(user->CloudId) : std::nullopt;
}

}  // namespace

void LevelScoreItem::Describe(TypeBuilder<LevelScoreItem>& type) {
  using T = LevelScoreItem;
  type.Base<LevelScoreEntry>()
      .Field("numberOneRoot", &T::numberOneRoot)
      .Field("meRoot", &T::meRoot)
      .Field("meFrame", &T::meFrame)
      .Field("lifeIcon", &T::lifeIcon, MayBeEmpty())
      .Field("vipCrown", &T::vipCrown)
      .Handler("PortraitClicked", &T::PortraitClicked);
}

bool LevelScoreItem::IsMine() const {
  const auto own = OwnUserId();
  return cloudUser && own && cloudUser->CloudId == *own;
}

void LevelScoreItem::Initialize(const CloudScore& score, int rank) {
  cloudScore = score;
  cloudUser.reset();
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  // Without a friends list no entry has a user, not even the player's own.
  if (const auto friends = account ? account->GetFriendsUsers() : std::nullopt) {
    // A score whose id is neither a friend's nor the player's leaves cloudUser empty: the entry is
    // then named "Unknown", has no portrait or crown, and ignores clicks.
    const auto found = std::ranges::find(*friends, score.UserId, &cloud::CloudUser::CloudId);
    if (found != friends->end()) {
      cloudUser = *found;
    } else if (const auto own = account->GetCloudUser(); own && own->CloudId == score.UserId) {
      cloudUser = own;
    }
  }
  // LoadPortraitOnce returns early while this is set, so an item given a new score would otherwise
  // keep the previous user's picture.
  portraitLoaded = false;
  // Needs cloudUser settled above, since the name and the marks of the player's own entry are
  // derived from it.
  UpdateStats(rank);
  // Hidden first, so that the return without settings and an entry without a user both leave no
  // crown.
  vipCrown->SetActive(false);
  const auto* settings = ManagerRepository::Find<playerdata::IUserSettings>();
  if (!settings) return;
  if (IsMine()) {
    const auto publicSettings = settings->GetSettings<playerdata::PublicUserSettings>();
    vipCrown->SetActive(publicSettings && publicSettings->UserIsVip);
  } else if (cloudUser) {
    const auto publicSettings = settings->GetFriendSettings<playerdata::PublicUserSettings>(*cloudUser);
    vipCrown->SetActive(publicSettings && publicSettings->UserIsVip);
  }
}

void LevelScoreItem::UpdateStats(int rank) {
  numberOneRoot->SetActive(rank < 2);
  meRoot->SetActive(IsMine());
  meFrame->SetActive(IsMine());
  ShowPointsAndName(cloudScore.Score, rank, cloudUser ? cloudUser->GetFirstName(kNameLength) : "Unknown");
  ToggleLifeIcon();
}

// Only hides, and only on the player's own entry; other entries keep the icon as it was.
void LevelScoreItem::ToggleLifeIcon() {
  if (lifeIcon && IsMine()) lifeIcon->SetActive(false);
}

void LevelScoreItem::AppearInPanel() {
  // The load is requested before the spinner is updated, because UpdateSpinner reads the loading
  // flag that the request sets.
  if (cloudUser) LoadPortraitOnce(cloudUser->ExternalId);
  UpdateSpinner();
  if (cloudUser) ToggleLifeIcon();
}

void LevelScoreItem::PortraitClicked() {
  // IsMine is false for everyone while signed out, hence the separate check that there is an own
  // id.
  if (cloudUser && OwnUserId() && !IsMine()) FriendPortraitClicked.Raise(*this, *cloudUser);
}

void LevelScoreList::Describe(TypeBuilder<LevelScoreList>& type) {
  using T = LevelScoreList;
  type.Base<LevelScoreStrip>()
      .Field("entryPrefab", &T::entryPrefab)
      .Field("inviteTilePrefab", &T::inviteTilePrefab)
      .Field("playWithFriendsPivot", &T::playWithFriendsPivot)
      .Field("noScoresYetInviteButton", &T::noScoresYetInviteButton)
      .Handler("FacebookPlayWithFriendsClicked", &T::FacebookPlayWithFriendsClicked)
      .Handler("ButtonAskOther", &T::ButtonAskOther);
}

bool LevelScoreList::HasValidCloudUser() const { return cloudClient && cloudClient->GetCloudUser().has_value(); }

// Where Apple sign-in is supported, the client must already be logged in to Facebook; elsewhere it
// is enough that signing in is possible.
bool LevelScoreList::IsPlayWithFriendsAvailable() const {
  if (!shop::SignIn::CanSignIn()) return false;
  if (shop::SignIn::IsAppleSignInSupported()) return cloudClient && cloudClient->IsLoggedInToPlatform("facebook");
  return true;
}

void LevelScoreList::OnCreate() {
  LevelScoreStrip::OnCreate();
  SetShown(connectingErrorPivot, false);
  SetShown(noScoresYet, false);
  // The spinner and the call to sign in exclude each other, as both depend on whether there is a
  // cloud user.
  SetShown(loadingPivot, HasValidCloudUser());
  SetShown(playWithFriendsPivot, !HasValidCloudUser() && IsPlayWithFriendsAvailable());
}

void LevelScoreList::Initialize(int levelId) {
  // Stored even while signed out, because DoFacebookLogin may later run UpdateScores for this
  // level.
  levelID = levelId;
  if (HasValidCloudUser()) fiber.Start(UpdateScores());
}

// The strip's OnDestroy also ends up here through the virtual call. The two optional fibers exist
// only after their first click.
void LevelScoreList::StopFibers() {
  LevelScoreStrip::StopFibers();
  if (loginFiber) loginFiber->Terminate();
  if (inviteOthersFiber) inviteOthersFiber->Terminate();
  SetShown(playWithFriendsPivot, false);
}

Routine LevelScoreList::UpdateScores() {
  auto* manager = ManagerRepository::Find<LeaderboardManager>();
  if (!manager) co_return;
  // An empty cached list counts like a missing one here: the spinner shows until the refresh ends,
  // rather than "no scores" at once.
  if (auto* cached = manager->GetCachedCloudScores(levelID); cached && !cached->empty()) {
    ShowScores(cached);
    SetShown(loadingPivot, false);
  } else {
    SetShown(loadingPivot, true);
    SetShown(connectingErrorPivot, false);
    SetShown(noScoresYet, false);
  }
  co_yield manager->UpdateCachedCloudScoresCr(levelID);
  SetShown(loadingPivot, false);
  // The list is looked up again instead of reusing `cached`, since the refresh may have changed
  // it; null leads to the error panel.
  ShowScores(manager->GetCachedCloudScores(levelID));
}

void LevelScoreList::ShowScores(LeaderboardManager::ScoreList* scores) {
  if (!scores) {
    ShowConnectionError();
    return;
  }
  if (scores->empty()) {
    // Beginning and ending with nothing added between clears the entries of an earlier showing.
    Panel().BeginAdding();
    SetShown(noScoresYet, true);
    SetShown(noScoresYetInviteButton, IsPlayWithFriendsAvailable() && shop::SignIn::CanAskFriends());
    Panel().EndAdding();
    return;
  }
  // The player comes first among equal scores, in the manager's list too.
  if (const auto own = OwnUserId()) {
    const auto mine = std::ranges::find(*scores, *own, &CloudScore::UserId);
    if (mine != scores->end()) {
      const auto first = std::ranges::find(*scores, mine->Score, &CloudScore::Score);
      // Swapping two equal scores keeps the list sorted. With A 500, B 300, C 300 and the player
      // 300, `first` is B, and the result is A, player, C, B.
      if (first < mine) std::iter_swap(first, mine);
    }
  }
  BeginEntries();
  ui::UIListPanel& panel = Panel();
  int target = 0;
  const bool invites = IsPlayWithFriendsAvailable() && shop::SignIn::CanAskFriends();
  for (size_t index = 0; index < scores->size(); ++index) {
    const CloudScore& score = (*scores)[index];
    const Ref<LevelScoreItem> item = AddEntry<LevelScoreItem>(*entryPrefab);
    item->Initialize(score, static_cast<int>(index) + 1);
    // The player's entry replaces the first as the target. While signed out the empty id equals no
    // UserId, so the target stays 0.
    if (index == 0 || score.UserId == OwnUserId()) target = static_cast<int>(index);
    const bool last = index + 1 == scores->size();
    // Three scores get one tile, after the third; five also get one, as both conditions meet
    // there; eight get two, after the fifth and the eighth.
    if ((index + 1 == kInviteAfter || last) && invites) {
      const Ref<SceneObject> tile = inviteTilePrefab->Instantiate(panel.ScrollRoot());
      if (const auto button = tile->GetComponent<ui::UIButton>()) {
        button->receiver = Ref(&Owner());
        // The click finds its handler by this name, so it must match the one registered in
        // Describe.
        button->methodName = "ButtonAskOther";
      }
      panel.AddToContent(tile->GetComponent<ui::UIElement>());
    }
    item->AppearInPanel();
  }
  EndEntries(target);
}

// Runs in the Update bucket, so it does not depend on OnUpdate stepping it as the strip's own
// fiber does.
void LevelScoreList::FacebookPlayWithFriendsClicked() { loginFiber.emplace(DoFacebookLogin(), FiberBucket::Update); }

// Whatever the sign-in brought, the call to sign in shows only while it is still needed; a success fills the strip.
Routine LevelScoreList::DoFacebookLogin() {
  const EnumeratorResult<bool> loggedIn;
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) co_yield account->DoLogin("facebook", loggedIn);
  SetShown(playWithFriendsPivot, !HasValidCloudUser() && IsPlayWithFriendsAvailable());
  if (loggedIn.Value()) co_yield UpdateScores();
}

void LevelScoreList::ButtonAskOther() {
  inviteOthersFiber.emplace(HandleLevelScoreListInviteFriendsClickedCr(), FiberBucket::Update);
}

Routine LevelScoreList::HandleLevelScoreListInviteFriendsClickedCr() {
  if (processingInviteRequest) co_return;
  // Registered after the check, so that a call turned away does not clear the flag of a running
  // request, and before the flag is set, so that the early return below clears it too. The strip
  // may be gone by then, hence the test of `self`.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->processingInviteRequest = false;
  }};
  processingInviteRequest = true;
  const auto* factory = ManagerRepository::Find<social::ISendableAppRequestFactory>();
  auto* sender = ManagerRepository::Find<social::IAppRequestSender>();
  const auto invite = factory ? factory->Create(social::Sendables::Invite, std::nullopt) : nullptr;
  if (!invite || !sender) co_return;
  const social::SendResult sent;
  co_yield sender->SendRequest(invite, sent);
}

}  // namespace tobrin::events
