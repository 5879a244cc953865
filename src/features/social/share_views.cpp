/*
 * Shows two scores on a level side by side and offers a Facebook sign-in. The view unpacks its
 * parameters in ViewLoad and hands each score and rank to a row, which looks up the score's owner,
 * fills its labels and then loads the portrait on its own fiber. Both the portrait load and the
 * sign-in can outlast the object that began them, so each routine keeps a Ref to its owner and
 * tests it after waiting.
 */
#include "features/social/share_views.h"

#include <algorithm>

#include <fmt/format.h>

#include "accounts/account/account.h"
#include "boot/managers/manager_repository.h"
#include "social/portraits/portraits.h"
#include "ui/common/shown.h"
#include "views/localization/l.h"

namespace tobrin::features {
namespace {

constexpr int kFirstNameLength = 15;

// Empty both when there is no account manager and when the account has no cloud user, so callers
// need a single test.
std::optional<cloud::CloudUser> OwnUser() {
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  return account ? account->GetCloudUser() : std::nullopt;
}

}  // namespace

// Only the two roots marked MayBeEmpty are optional in a template.
void LevelFriendShareItem::Describe(TypeBuilder<LevelFriendShareItem>& type) {
  using T = LevelFriendShareItem;
  type.Base<Component>()
      .FullName("LevelFriendShareItem")
      .Field("scoreLabel", &T::scoreLabel)
      .Field("nameLabel", &T::nameLabel)
      .Field("portraitQuad", &T::portraitQuad)
      .Field("loadingPivot", &T::loadingPivot)
      .Field("numberOneRoot", &T::numberOneRoot, MayBeEmpty{})
      .Field("meRoot", &T::meRoot, MayBeEmpty{})
      .Field("vipCrown", &T::vipCrown);
}

// The owner is the friend whose cloud id the score names, or else the player; a score of nobody known has none.
void LevelFriendShareItem::Initialize(events::CloudScore score, int rank) {
  cloudScore = std::move(score);
  // Cleared first, so that a row used again for an unknown player does not keep the previous
  // owner.
  cloudUser.reset();
  const auto* account = ManagerRepository::Find<accounts::IAccount>();
  const auto friends = account ? account->GetFriendsUsers() : std::nullopt;
  if (friends) {
    const auto found = std::ranges::find(*friends, cloudScore.UserId, &cloud::CloudUser::CloudId);
    if (found != friends->end()) cloudUser = *found;
  }
  // The player's own user is tried only when no friend matched the id.
  if (const auto own = OwnUser(); !cloudUser && own && own->CloudId == cloudScore.UserId) cloudUser = own;
  portraitLoaded = false;
  UpdateStats(rank);
  SetShown(vipCrown, false);
  // A row without a user asks for no portrait, and so is not loading.
  if (portraitLoaded || isPortraitLoading || !cloudUser) return;
  // Set before the fiber starts, since LoadPortrait clears it: set afterwards, it could stay on
  // after a load that ends at once.
  isPortraitLoading = true;
  // The fiber is made for the first portrait and kept for later ones; a row that never loads has
  // none, hence the test in OnDestroy.
  if (!fiber) fiber.emplace(FiberBucket::Update);
  fiber->Start(LoadPortrait());
  UpdateSpinner();
}

// Compares cloud ids; with either user missing the row is not the player's.
bool LevelFriendShareItem::IsMine() const {
  const auto own = OwnUser();
  return cloudUser && own && cloudUser->CloudId == own->CloudId;
}

// Relies on cloudUser being settled already, as the name and IsMine both come from it. Rank 2 with
// the first name Anna reads "2. Anna" and hides the number one mark, which ranks below 2 show.
void LevelFriendShareItem::UpdateStats(int rank) {
  SetShown(numberOneRoot, rank < 2);
  SetShown(meRoot, IsMine());
  if (scoreLabel) scoreLabel->SetText(views::L::FormatNumber(cloudScore.Score));
  const std::string name = cloudUser ? cloudUser->GetFirstName(kFirstNameLength) : "Unknown";
  if (nameLabel) nameLabel->SetText(fmt::format("{}. {}", rank, name));
}

void LevelFriendShareItem::UpdateSpinner() { SetShown(loadingPivot, cloudUser.has_value() && isPortraitLoading); }

void LevelFriendShareItem::OnDestroy() {
  if (fiber) fiber->Terminate();
}

// A failed load leaves the template's picture, and a later Initialize tries again.
Routine LevelFriendShareItem::LoadPortrait() {
  const Ref<LevelFriendShareItem> self = this;
  auto* loader = ManagerRepository::Find<social::IPortraitLoader>();
  if (loader && cloudUser) {
    // The callback captures the Ref and not the bare this, because it may arrive when the row is
    // gone. A missing texture counts as a failure, just as an error does.
    co_yield loader->LoadPortrait(cloudUser->ExternalId,
                                  [self](const std::optional<std::string>& error, std::shared_ptr<Texture> texture) {
                                    if (!self) return;
                                    self->isPortraitLoading = false;
                                    if (error || !texture) return;
                                    self->portraitLoaded = true;
                                    self->portraitQuad->SetColor(Color::White());
                                    self->portraitQuad->SetTexture(std::move(texture));
                                  });
  }
  if (!self) co_return;
  // Cleared here as well as in the callback, so the spinner also stops when there was no loader to
  // call.
  isPortraitLoading = false;
  UpdateSpinner();
}

void FacebookShareBeatAFriendView::Describe(TypeBuilder<FacebookShareBeatAFriendView>& type) {
  using T = FacebookShareBeatAFriendView;
  type.Base<views::UIView>()
      .FullName("FacebookShareBeatAFriendView")
      .Field("friend", &T::friendItem)
      .Field("user", &T::user)
      .Handler("ShareButtonClicked", &T::ShareButtonClicked)
      .Handler("DismissClicked", &T::DismissClicked);
}

// Reads by position, so whoever shows the view must pass the values in this order: friend's score,
// friend's rank, player's score, player's rank, level.
void FacebookShareBeatAFriendView::ViewLoad(const views::ViewParameters& parameters) {
  friendScore = parameters.Get<events::CloudScore>(0);
  const int friendRank = parameters.Get<int>(1);
  userScore = parameters.Get<events::CloudScore>(2);
  const int userRank = parameters.Get<int>(3);
  level = parameters.Get<int>(4);
  friendItem->Initialize(friendScore, friendRank);
  user->Initialize(userScore, userRank);
}

void FacebookShareBeatAFriendView::ViewWillDisappear() {
  // Stops a sign-in routine still waiting, so that it does not resume on a view that is leaving.
  animationFiber.Terminate();
  UIView::ViewWillDisappear();
}

void FacebookShareBeatAFriendView::ShareButtonClicked() { animationFiber.Start(TryToShare()); }

void FacebookShareBeatAFriendView::DismissClicked() {
  // A view already closing is left alone, so a second tap does not close it twice.
  if (!IsClosing()) Close(0);
}

// Whatever came of the sign-in, the view closes; it may have been closed meanwhile.
Routine FacebookShareBeatAFriendView::TryToShare() {
  const Ref<FacebookShareBeatAFriendView> self = this;
  if (auto* account = ManagerRepository::Find<accounts::IAccount>()) {
    const EnumeratorResult<bool> loggedIn;
    co_yield account->DoLogin("facebook", loggedIn);
  }
  if (self && !self->IsClosing()) self->Close(0);
}

}  // namespace tobrin::features
