/*
 * Gives developers two ways to trigger ads by hand: the buttons of AdTesterView and a set of
 * console commands. The tester looks up the concrete presenters in ManagerRepository at each
 * click, while the command handlers use static presenter pointers that InjectDependencies must
 * fill first. Either way, showing an ad runs as a fiber in the FiberCtrl pool.
 */
#include "ads/views/ad_views.h"

#include "ads/interstitial/interstitial_presenter.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/logging/log.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "sdk/console/debug_console.h"

namespace tobrin::ads {

void AdBlockView::Describe(TypeBuilder<AdBlockView>& type) { type.Base<views::UIView>(); }

void AdTesterView::Describe(TypeBuilder<AdTesterView>& type) {
  using T = AdTesterView;
  // The handler names are plain strings, so renaming a method does not rename its handler.
  type.Base<views::UIView>()
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("InterStartSessionClicked", &T::InterStartSessionClicked)
      .Handler("InterVideoSceneTransitionsClicked", &T::InterVideoSceneTransitionsClicked)
      .Handler("VideoClicked", &T::VideoClicked)
      .Handler("InterstitialClicked", &T::InterstitialClicked)
      .Handler("BannerClicked", &T::BannerClicked)
      .Handler("PayingUserSwitcher", &T::PayingUserSwitcher);
}

void AdTesterView::ButtonCloseClicked() {
  // A click that arrives while the view is already closing is ignored.
  if (!IsClosing()) Close(0);
}

// Still bound as a handler in Describe, but a click ends in this exception.
void AdTesterView::InterStartSessionClicked() {
  throw InvalidOperationError("Start session inessentials are no longer supported!");
}

// Has no ad path of its own and shows the same interstitial as InterstitialClicked.
void AdTesterView::InterVideoSceneTransitionsClicked() { InterstitialClicked(); }

void AdTesterView::VideoClicked() {
  // Fetching and showing are one fiber here. The callback only logs whether the video was
  // completed, so this code grants no reward.
  FiberCtrl::Pool().Run(ManagerRepository::Get<RewardedVideoPresenter>().FetchAndShowRewardedVideo(
                            {AdGroupContext::DEBUG, "none", 0},
                            [](bool didComplete) {
                              Log::Debug(kLogCategory, "VideoClicked - didComplete={}", didComplete ? "True" : "False");
                            },
                            10),
                        false);
}

void AdTesterView::InterstitialClicked() {
  FiberCtrl::Pool().Run(ManagerRepository::Get<InterstitialPresenter>().FetchAndShowInterstitial(10), false);
}

void AdTesterView::BannerClicked() { throw InvalidOperationError("Banners are no longer supported!"); }

void AdTesterView::PayingUserSwitcher() {
  auto& settings = ManagerRepository::Get<playerdata::UserSettingsClientManager>();
  // Without a purchase state nothing is changed or saved. Otherwise the flag flips in place and is
  // saved: false becomes true, and the next click makes it false again. PayingUserProvider reads
  // the flag from the same state type.
  if (const auto state = settings.GetSettings<economy::InAppPurchasePersistableState>()) {
    state->IsPayingUser = !state->IsPayingUser;
    settings.SaveLocalSettings();
  }
}

void RewardedVideoCommandHandler::Describe(TypeBuilder<RewardedVideoCommandHandler>& type) {
  using T = RewardedVideoCommandHandler;
  type.Handler("RequestRewardedVideo", &T::RequestRewardedVideo, sdk::CommandHandler{"Ads.RequestRewardedVideo"})
      .Handler("ShowRewardedVideo", &T::ShowRewardedVideo, sdk::CommandHandler{"Ads.ShowRewardedVideo"});
}

// The pointer is static, so a new call replaces the presenter for all later commands, and null
// turns them into no-ops.
void RewardedVideoCommandHandler::InjectDependencies(std::shared_ptr<IRewardedVideoPresenter> presenter) {
  rewardedVideoPresenter = std::move(presenter);
}

void RewardedVideoCommandHandler::RequestRewardedVideo() {
  if (rewardedVideoPresenter) rewardedVideoPresenter->RequestVideo();
}

void RewardedVideoCommandHandler::ShowRewardedVideo() {
  if (!rewardedVideoPresenter) return;
  // Only shows; requesting a video is the separate command above. The completion result is
  // discarded.
  FiberCtrl::Pool().Run(
      rewardedVideoPresenter->ShowRewardedVideo({AdGroupContext::DEBUG, "commandHandler", 0}, [](bool) {}));
}

void InterstitialCommandHandler::Describe(TypeBuilder<InterstitialCommandHandler>& type) {
  using T = InterstitialCommandHandler;
  // Each method gets two names: the handler's own and, in CommandHandler, the one with the "Ads."
  // prefix for the console.
  type.Handler("RequestInterstitial", &T::RequestInterstitial, sdk::CommandHandler{"Ads.RequestInterstitial"})
      .Handler("ShowInterstitial", &T::ShowInterstitial, sdk::CommandHandler{"Ads.ShowInterstitial"});
}

void InterstitialCommandHandler::InjectDependencies(std::shared_ptr<IInterstitialPresenter> presenter) {
  interstitialPresenter = std::move(presenter);
}

void InterstitialCommandHandler::RequestInterstitial() {
  if (interstitialPresenter) interstitialPresenter->RequestInterstitial();
}

void InterstitialCommandHandler::ShowInterstitial() {
  // Nothing is requested here, and before injection the command does nothing.
  if (interstitialPresenter) FiberCtrl::Pool().Run(interstitialPresenter->ShowInterstitial());
}

void RegisterAdViewTypes(TypeRegistry& types) {
  types.Add<AdBlockView, AdTesterView, RewardedVideoCommandHandler, InterstitialCommandHandler>();
}

}  // namespace tobrin::ads
