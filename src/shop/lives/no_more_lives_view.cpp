/*
 * Runs the out-of-lives popup, for the ordinary lives or, when its first load parameter is true,
 * for the tournament's. ViewLoad fixes that choice, and later steps read it to pick the shop item,
 * the countdown and the place a life is added. OnUpdate polls the managers and redraws the
 * countdown and the video area. Buying, watching a video and signing in are routines that wait for
 * an answer and close the view only if it isn't closing already.
 */
#include "shop/lives/no_more_lives_view.h"

#include <memory>

#include "accounts/authentication/authentication.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/shop/shop_manager.h"
#include "progression/tournament/tournament_level_database.h"
#include "shop/lives/ask_friends_views.h"
#include "shop/lives/life_offers.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/tournament_lives.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/shop/shop_view.h"
#include "ui/common/shown.h"
#include "ui/sprites/ui_sprite.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop {
namespace {

// Looked up by its concrete class and handed out as the interface. Null when none is registered,
// which OnUpdate shows as the no-ads state.
ads::IRewardedVideoPresenter* Presenter() { return ManagerRepository::Find<ads::RewardedVideoPresenter>(); }

}  // namespace

void NoMoreLivesView::Describe(TypeBuilder<NoMoreLivesView>& type) {
  using T = NoMoreLivesView;
  // Only buyButtonHeart may be left empty, so ViewWillAppear tests it; brokenHeart and the labels
  // are used without a test.
  type.Base<views::UIView>()
      .Field("timerLabel", &T::timerLabel)
      .Field("buyButtonDescription", &T::buyButtonDescription)
      .Field("watchVideoButton", &T::watchVideoButton)
      .Field("watchVideoTimer", &T::watchVideoTimer)
      .Field("watchVideoTimerLabel", &T::watchVideoTimerLabel)
      .Field("watchVideoReadyPivot", &T::watchVideoReadyPivot)
      .Field("watchVideoBufferPivot", &T::watchVideoBufferPivot)
      .Field("watchVideoNoAdsPivot", &T::watchVideoNoAdsPivot)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Field("buyButtonHeart", &T::buyButtonHeart, MayBeEmpty())
      .Field("brokenHeart", &T::brokenHeart)
      .Field("askFriendsPivot", &T::askFriendsPivot)
      .Field("connectPivot", &T::connectPivot)
      .Handler("BuyLives", &T::BuyLives)
      .Handler("WatchVideoGetFreeLives", &T::WatchVideoGetFreeLives)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ButtonAskFriendsClicked", &T::ButtonAskFriendsClicked)
      .Handler("ButtonSocialClicked", &T::ButtonSocialClicked);
}

void NoMoreLivesView::ViewLoad(const views::ViewParameters& parameters) {
  // Optional: without the parameter the popup serves the ordinary lives.
  playingTournament = parameters.GetOr<bool>(0, false);
  // Both flags start over with each load. A leftover `buying` would make BuyLives ignore taps, and
  // a leftover latch would keep OnUpdate from choosing between button and timer.
  buying = false;
  DontUpdateWatchVideoButtonAnyMore = false;
  if (ads::IRewardedVideoPresenter* presenter = Presenter()) presenter->RequestVideo();
  ShowSocialButtons();
  views::PlaceForScreen(Owner());
}

void NoMoreLivesView::ScreenSizeChanged() { views::PlaceForScreen(Owner()); }

// Signed in: asking friends; signed out: signing in, which raises the number of lives. Each shows only where this
// build can do it.
void NoMoreLivesView::ShowSocialButtons() {
  const bool signedIn = SignIn::IsUserLoggedIn();
  const bool facebook = SignIn::IsLoggedInWithFacebook();
  bool connect = !signedIn;
  // Where Apple sign-in is supported, being signed in isn't enough and a Facebook login is needed.
  // A player signed in there without Facebook sees neither button, as `connect` is false too.
  bool askFriends = signedIn && (!SignIn::IsAppleSignInSupported() || facebook);
  // In the tournament signing in isn't offered, and asking friends needs a Facebook login whatever
  // the platform supports.
  if (playingTournament) {
    connect = false;
    askFriends = askFriends && facebook;
  }
  SetShown(connectPivot, connect && SignIn::CanSignIn());
  SetShown(askFriendsPivot, askFriends && SignIn::CanAskFriends());
}

void NoMoreLivesView::ViewWillAppear() {
  // Paired with the release in ViewDidDisappear.
  if (views::UIViewManager::HasInstance()) currencyOverlay = ObtainOverlay<CurrencyOverlay>();
  const auto* shop = ManagerRepository::Find<economy::ShopManager>();
  // The same choice of item as in Buy, which looks it up again when tapped. An unknown item leaves
  // the price blank, and Buy then ends without a purchase.
  const auto item = shop ? shop->GetShopItem(playingTournament ? kTournamentRefill : kRefill) : std::nullopt;
  buyButtonDescription->SetText(item ? std::to_string(item->CurrencyPrice) : "");
  // While a tournament level is played, the lost life is the tournament's heart.
  const auto* tournament = ManagerRepository::Find<progression::ITournamentLevelProgress>();
  if (tournament && tournament->IsPlayingTournamentLevel()) {
    // The tournament's heart shares the atlas of the plain one.
    brokenHeart->SetSpriteName("IconHeartTournament");
    if (buyButtonHeart) buyButtonHeart->SetSpriteName("IconHeartTournament");
  }
}

void NoMoreLivesView::ViewGotFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) {
    // The overlay's coin button leads to the shop only while this view has the focus;
    // ViewLostFocus clears the callback. It captures nothing of the view, and the shop runs in the
    // shared pool instead of one of the view's fibers.
    overlay->OnCoinButtonClicked = [] { FiberCtrl::Pool().Run(Shop::ShopScreens::ShowShop(0)); };
  }
  // The login may have changed while another view had the focus.
  ShowSocialButtons();
}

void NoMoreLivesView::ViewLostFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->OnCoinButtonClicked = {};
}

void NoMoreLivesView::ViewWillDisappear() {
  // Only the view's own fibers end here. A purchase runs in the shared pool and isn't stopped by
  // this.
  watchVideoFiber.Terminate();
  socialFiber.Terminate();
}

void NoMoreLivesView::ViewDidDisappear() {
  // Released only if one was obtained and the view manager still exists; the reference is dropped
  // in either case.
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void NoMoreLivesView::OnUpdate() {
  const LivesManager* lives = ManagerRepository::Find<LivesManager>();
  const auto* tournament = playingTournament ? ManagerRepository::Find<ITournamentLives>() : nullptr;
  // The fraction is cut off: 1799.6 seconds left become 1799 and read "29:59".
  int seconds = lives ? static_cast<int>(lives->GetRegenerationTimeLeft()) : 0;
  // Without a registered tournament the ordinary countdown stays on the label.
  if (tournament) seconds = tournament->GetSecondsUntilLifeHasRegenerated();
  timerLabel->SetText(FormatMinutesSeconds(seconds));

  ads::IRewardedVideoPresenter* presenter = Presenter();
  const bool ready = presenter && presenter->CanShowRewardedVideo(adGroupContext);
  const bool buffering = presenter && presenter->IsRequestingVideo();
  SetShown(watchVideoReadyPivot, ready);
  SetShown(watchVideoBufferPivot, buffering);
  // Shown only when a video is neither ready nor on its way, which includes having no presenter at
  // all.
  SetShown(watchVideoNoAdsPivot, !ready && !buffering);

  // Works as a latch: once the button has been shown it stays until the next ViewLoad, so a timer
  // that starts later, while the popup is still open, doesn't replace it. The change from timer to
  // button therefore happens at most once per load.
  if (DontUpdateWatchVideoButtonAnyMore) return;
  const auto* videos = ManagerRepository::Find<WatchVideoEarnLifeManager>();
  // Without the manager there is no waiting time, and the first update shows the button.
  if (videos && videos->IsTimerActive()) {
    SetShown(watchVideoButton, false);
    SetShown(watchVideoTimer, true);
    watchVideoTimerLabel->SetText(videos->GetTimeLeftString());
  } else {
    SetShown(watchVideoTimer, false);
    SetShown(watchVideoButton, true);
    DontUpdateWatchVideoButtonAnyMore = true;
  }
}

void NoMoreLivesView::BuyLives() {
  // A second tap while the first purchase is answered is ignored.
  if (buying || IsClosing()) return;
  // Set before the routine is handed to the pool, so a tap that comes before its first step is
  // refused as well.
  buying = true;
  FiberCtrl::Pool().Run(Buy());
}

Routine NoMoreLivesView::Buy() {
  // Registered ahead of the first early return, so a missing manager, an unknown item and a
  // refused payment all free the button again. It holds a Ref and tests it because the routine may
  // end after the view is gone.
  co_yield Fiber::OnExit{[self = Ref(this)] {
    if (self) self->buying = false;
  }};
  auto* helper = ManagerRepository::Find<economy::ShopManagerHelper>();
  auto* shop = ManagerRepository::Find<economy::ShopManager>();
  if (!helper || !shop) co_return;
  const auto item = shop->GetShopItem(playingTournament ? kTournamentRefill : kRefill);
  if (!item) co_return;
  // Shared with the callback, which keeps its own reference and so doesn't depend on this
  // routine's locals.
  const auto bought = std::make_shared<bool>(false);
  // The tournament's refill is no item of the inventory: its lives are filled in the step that takes the coins, so a
  // game that ends while they fly keeps both or neither. The announced purchase fills them again, which changes
  // nothing.
  std::function<void()> onPaid;
  if (playingTournament) {
    onPaid = [] {
      if (auto* tournament = ManagerRepository::Find<ITournamentLives>()) tournament->FillLives();
    };
  }
  co_yield helper->TryPurchase(
      item->CurrencyPrice, *item, Ref(buyButtonDescription->Owner()), [bought](bool paid) { *bought = paid; },
      std::move(onPaid));
  // A refused purchase leaves the popup open for another try. The result 1 is given here alone.
  if (*bought && !IsClosing()) Close(1);
}

void NoMoreLivesView::WatchVideoGetFreeLives() {
  ads::IRewardedVideoPresenter* presenter = Presenter();
  // Asked again on the tap, since the ready state on screen dates from the last update.
  if (IsClosing() || !presenter || !presenter->CanShowRewardedVideo(adGroupContext)) return;
  // One video at a time: a tap while the routine runs is dropped.
  if (!watchVideoFiber.IsTerminated()) return;
  watchVideoFiber.Start(WatchVideo());
}

Routine NoMoreLivesView::WatchVideo() {
  const auto completed = std::make_shared<bool>(false);
  // Needs a registered presenter; WatchVideoGetFreeLives checks for one before it starts this
  // routine.
  co_yield Presenter()->ShowRewardedVideo({adGroupContext, "life", 1},
                                          [completed](bool didComplete) { *completed = didComplete; });
  if (!*completed) {
    // Ready for another try while the screen stays.
    if (ads::IRewardedVideoPresenter* presenter = Presenter()) presenter->RequestVideo();
    co_return;
  }
  // In a tournament popup without a registered tournament, the life goes to the ordinary
  // inventory.
  auto* tournament = playingTournament ? ManagerRepository::Find<ITournamentLives>() : nullptr;
  if (tournament) {
    tournament->ReceiveLives(1);
  } else {
    ManagerRepository::Get<economy::IInventoryManager>().Add("Life", 1, std::string(kVideoTag), "", "");
  }
  // Reached only by a completed video; an abandoned one returned above and isn't reported.
  if (auto* videos = ManagerRepository::Find<WatchVideoEarnLifeManager>()) videos->VideoWasShown();
  // Closes with 0 although a life was gained, since 1 stands for a purchase.
  if (!IsClosing()) Close(0);
}

Routine NoMoreLivesView::AnimateCoins(int numCoins, Vec3 spawnPos) {
  if (IsClosing()) co_return;
  const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>();
  if (!overlay || !overlay->icon) co_return;
  // Both ends are moved by -1 in z, so the path keeps its direction. With 5 coins SendCoins takes
  // about 0.5 s, and the counter is animated at about 0.6 s.
  co_yield SendCoins(coinAnimationPrefab, numCoins, overlay->icon->Position() - Vec3{0, 0, 1}, spawnPos - Vec3{0, 0, 1},
                     Owner().Layer());
  co_yield boot::FiberHelper::Wait(0.1f);
  // Tested again because the overlay can go away during the waits.
  if (overlay) overlay->AnimateCoins(true, 1);
}

void NoMoreLivesView::ButtonAskFriendsClicked() {
  if (!IsClosing()) AskFriendsForLives(playingTournament);
}

void NoMoreLivesView::ButtonSocialClicked() {
  // A second tap during a running sign-in is ignored.
  if (IsClosing() || !socialFiber.IsTerminated()) return;
  socialFiber.Start(SignInForLives());
}

// Signing in raises the number of lives, so a success leaves the popup.
Routine NoMoreLivesView::SignInForLives() {
  auto* factory = ManagerRepository::Find<accounts::IAuthenticationControllerFactory>();
  if (!factory) co_return;
  const std::shared_ptr<accounts::IAuthenticationController> controller = factory->CreateAuthenticationController();
  const EnumeratorResult<accounts::AuthenticationResult> result;
  co_yield controller->AuthenticateBasedOnLoginState(result);
  // The controller's answer is read only after the yield. A failed sign-in keeps the popup open,
  // and the button can be used again.
  if (result.Value().Succeeded && !IsClosing()) Close(0);
}

void NoMoreLivesView::ButtonCloseClicked() {
  if (!IsClosing()) Close(0);
}

}  // namespace tobrin::shop
