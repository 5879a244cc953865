/*
 * Offers the player a booster for a watched video or for coins, and closes by itself when time
 * runs out. AnimateOnScreen brings the panel in and ends in WaitForUserInputAndAnimateOffScreen,
 * which opens the buttons, counts down and closes the view with the result. A button starts
 * ShowVideo or Buy on the same fiber, and both lead back into that wait. They talk to it through
 * shared flags: `didDismiss` ends the wait, while `gotFreeBee` and `paidForFreeBee` become the
 * result.
 */
#include "shop/freebooster/free_goodies_view.h"

#include "ads/rewarded/rewarded_video_presenter.h"
#include "ads/system/ads_system.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/user_care_manager.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/shop/shop_view.h"
#include "ui/input/ui_camera.h"
#include "ui/text/ui_label.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop::FreeBooster {
namespace {

// Looked up anew at each use and null when there is no presenter, so callers have to check it.
ads::IRewardedVideoPresenter* Presenter() { return ManagerRepository::Find<ads::RewardedVideoPresenter>(); }

}  // namespace

void FreeGoodiesView::FreeGoodiesInfo::Describe(TypeBuilder<FreeGoodiesInfo>& type) {
  type.Field("gotFreeBee", &FreeGoodiesInfo::gotFreeBee).Field("paidForFreeBee", &FreeGoodiesInfo::paidForFreeBee);
}

FreeGoodiesView::FreeGoodiesInfo FreeGoodiesView::FreeGoodiesInfo::FromResult(const Any& result) {
  // A result of another type is no error: it gives a default info instead.
  if (const auto info = result.TryAs<FreeGoodiesInfo>()) return *info;
  return {};  // the int 0 of a view closed from outside, or nothing
}

void FreeGoodiesView::Describe(TypeBuilder<FreeGoodiesView>& type) {
  using T = FreeGoodiesView;
  type.Base<views::UIView>()
      .Field("animatedPivot", &T::animatedPivot)
      .Field("freeBooster", &T::freeBooster)
      .Field("pivotPlayVideoButton", &T::pivotPlayVideoButton)
      .Field("pivotLoadingVideoButton", &T::pivotLoadingVideoButton)
      .Field("coinPrice", &T::coinPrice)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Handler("OnWatchAdButtonClick", &T::OnWatchAdButtonClick)
      .Handler("OnBuyButtonClick", &T::OnBuyButtonClick)
      .Handler("DismissClicked", &T::DismissClicked);
}

bool FreeGoodiesView::FreeBeeAvailable() const {
  ads::IRewardedVideoPresenter* presenter = Presenter();
  return presenter && presenter->CanShowRewardedVideo(adGroupContext);
}

// Without an ad configuration the price is 0.
int FreeGoodiesView::Price() const {
  const auto config = ManagerRepository::Get<IConfigurationManager>().GetConfig<ads::HVAdConfig>();
  return config ? config->GetFreeBeeVideoCurrencyPrice() : 0;
}

void FreeGoodiesView::ViewLoad(const views::ViewParameters&) {
  didDismiss = gotFreeBee = paidForFreeBee = isTimerPaused = false;
  // Taps stay blocked until the wait begins, so a tap on a button while the panel comes in does
  // nothing.
  userInputBlocked = true;
  autoDismissTimout = kAutoDismissSeconds;
  ads::IRewardedVideoPresenter* presenter = Presenter();
  pivotPlayVideoButton->SetActive(presenter && presenter->CanShowRewardedVideo(adGroupContext));
  pivotLoadingVideoButton->SetActive(presenter && presenter->IsRequestingVideo());
}

void FreeGoodiesView::ViewWillAppear() {
  // The panel stays hidden until AnimateOnScreen switches it on, so it does not show in its place
  // before it moves in.
  animatedPivot->Owner().SetActive(false);
  coinPrice->SetText(std::to_string(Price()));
  if (FreeBeeAvailable()) {
    // The overlay is taken only when a video can be offered. ViewDidDisappear goes by
    // `currencyOverlay` to know whether there is one to give back.
    if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<CurrencyOverlay>();
    PlaceCoinBar();
  } else {
    pivotPlayVideoButton->SetActive(false);
  }
}

// The offer comes up over the level, whose score bar the coin bar would hide.
void FreeGoodiesView::PlaceCoinBar() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->StandClearOfScoreBar();
}

void FreeGoodiesView::ViewDidDisappear() {
  // The bar is moved while this view still holds the overlay; after the release below it may no
  // longer be there to move.
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->MoveBar({});
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void FreeGoodiesView::ViewDidAppear() { animFiber.Start(AnimateOnScreen()); }

Routine FreeGoodiesView::AnimateOnScreen() {
  animatedPivot->Owner().SetActive(true);
  freeBooster->SetActive(true);
  {
    // As while any view comes in, taps wait for the panel.
    InputLock lock;
    // The lock ends with this block. Held any longer, it would last through the wait below, where
    // the player has to tap.
    co_yield animatedPivot->AnimateIn();
  }
  if (FreeBeeAvailable() && freeBooster->IsActiveInHierarchy()) {
    float waited = 0;
    // A video still loading gets up to 3 seconds, counted in frame time. The presenter is looked
    // up again each frame, so the wait also ends if it goes away.
    while (Presenter() && Presenter()->IsRequestingVideo() && waited < 3 && !didDismiss) {
      co_yield kNextFrame;
      waited += Time::DeltaTime();
    }
    // Whether the video can be shown is asked again after the wait, since it may have arrived or
    // failed in the meantime.
    pivotPlayVideoButton->SetActive(Presenter() && Presenter()->CanShowRewardedVideo(adGroupContext));
    pivotLoadingVideoButton->SetActive(false);
  }
  co_yield WaitForUserInputAndAnimateOffScreen();
}

Routine FreeGoodiesView::WaitForUserInputAndAnimateOffScreen() {
  userInputBlocked = false;
  // With `didDismiss` already set, the loop is skipped and the view closes at once; this is how a
  // watched video or a purchase ends the offer. The countdown is not reset here, so an abandoned
  // purchase goes on with the time that was left.
  while (autoDismissTimout > 0 && !didDismiss) {
    co_yield kNextFrame;
    if (!isTimerPaused) autoDismissTimout -= Time::DeltaTime();
  }
  userInputBlocked = true;
  Close(FreeGoodiesInfo{.gotFreeBee = gotFreeBee, .paidForFreeBee = paidForFreeBee});
}

void FreeGoodiesView::OnWatchAdButtonClick() {
  if (didDismiss || userInputBlocked) return;
  animFiber.Start(ShowVideo());
}

void FreeGoodiesView::OnBuyButtonClick() {
  if (didDismiss || userInputBlocked) return;
  animFiber.Start(Buy());
}

Routine FreeGoodiesView::ShowVideo() {
  isTimerPaused = true;
  userInputBlocked = true;
  ads::IRewardedVideoPresenter* presenter = Presenter();
  if (presenter) {
    // A completed video sets both flags, and the wait below then closes the view. A broken-off one
    // leaves them false and gives the player the full kAutoDismissSeconds again to choose.
    co_yield presenter->ShowRewardedVideo({adGroupContext, "freeBee", 1}, [this](bool didComplete) {
      didDismiss = gotFreeBee = didComplete;
      isTimerPaused = false;
      if (!didComplete) autoDismissTimout = kAutoDismissSeconds;
    });
  }
  // A show that ended without an answer counts as a video not watched.
  isTimerPaused = false;
  paidForFreeBee = false;
  co_yield WaitForUserInputAndAnimateOffScreen();
}

Routine FreeGoodiesView::Buy() {
  userInputBlocked = true;
  const int price = Price();
  economy::IInventoryManager& inventory = ManagerRepository::Get<economy::IInventoryManager>();
  // The shop is given the price, not the missing amount: it compares its parameter with the whole balance.
  if (inventory.Coins() < price) co_yield Shop::ShopScreens::ShowShop(price);
  // The balance is checked again, because the player may leave the shop without buying enough. The
  // offer then opens again with nothing taken.
  if (inventory.Coins() < price) {
    co_yield WaitForUserInputAndAnimateOffScreen();
    co_return;
  }
  // The coins are taken and the flags set before the animation, which merely shows a purchase
  // already made.
  inventory.ConsumeCoins(price, std::string(kPurchaseTag));
  // This record is optional, unlike the inventory: without a manager for it the purchase goes on.
  if (const auto userCare = ManagerRepository::Find<economy::UserCareManager>()) userCare->SaveUsedCoins(price);
  gotFreeBee = paidForFreeBee = true;
  pivotPlayVideoButton->SetActive(false);
  pivotLoadingVideoButton->SetActive(false);
  Database::Sounds().buyCoins.Play();
  co_yield AnimateCoins(price, coinSpawnPos->Position());
  // Set after the coins have flown, so the view stays up for the animation and the wait below
  // closes it at once.
  didDismiss = true;
  co_yield WaitForUserInputAndAnimateOffScreen();
}

// One coin for every coin of the price, from the counter to the booster.
Routine FreeGoodiesView::AnimateCoins(int numCoins, Vec3 spawnPos) {
  if (!views::UIViewManager::HasInstance()) co_return;
  // This hold on the overlay is separate from the one taken in ViewWillAppear and is released on
  // its own. The exit step does so however the routine ends, unless the view is gone by then.
  const Ref<CurrencyOverlay> overlay = ObtainOverlay<CurrencyOverlay>();
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self && views::UIViewManager::HasInstance()) self->ReleaseOverlay<CurrencyOverlay>();
  }};
  // The coins start at the counter's icon, or at the target itself when there is no icon. Both
  // ends are shifted by the same -1 in z, so the shift does not tilt the flight.
  const Vec3 start = (overlay && overlay->icon ? overlay->icon->Position() : spawnPos) - Vec3{0, 0, 1};
  co_yield SendCoins(coinAnimationPrefab, numCoins, start, spawnPos - Vec3{0, 0, 1}, Owner().Layer());
  co_yield kNextFrame;
}

void GiveItemsView::Describe(TypeBuilder<GiveItemsView>& type) { type.Base<views::UIView>(); }

void GiveItemsVisuals::Describe(TypeBuilder<GiveItemsVisuals>& type) { type.Base<Component>(); }

Routine GiveItemsVisuals::OpenPresent() { co_yield kNextFrame; }

}  // namespace tobrin::shop::FreeBooster
