/*
 * Builds a rewarded video's screens and moves them from waiting, through the playing film, to the
 * end card. A button tap reaches a handler on the video view, which raises an event; the
 * controller subscribes to these events in ShowView and answers with CloseView or the click
 * handler. ShowView has to run before AddAndGetVideoPlayer, which uses the video view directly,
 * while SetVideoPlaying and SetVideoEnded do nothing unless both views are open. The two follower
 * components sit on the end card yet act on the overlay's frame, so the controller keeps hold of
 * them and removes them itself.
 */
#include "ads/crosspromotion/rewarded_video_views.h"

#include <cmath>

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/input/box_collider.h"
#include "engine/render/camera.h"
#include "engine/video/video_player.h"
#include "platform/sound/game_music_manager.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/followers.h"
#include "ui/widgets/quads.h"
#include "views/localization/l.h"

namespace tobrin::ads::CrossPromotion {

void RewardedVideoView::Describe(TypeBuilder<RewardedVideoView>& type) {
  using T = RewardedVideoView;
  type.FullName("QuorvelModules.CrossPromotion.RewardedVideos.RewardedVideoView")
      .Base<views::UIView>()
      .Field("targetCamera", &T::targetCamera)
      .Field("endCard", &T::endCard)
      .Field("blackSprite", &T::blackSprite)
      .Field("frameSizeModifier", &T::frameSizeModifier)
      .Handler("OnEndScreenCloseClicked", &T::OnEndScreenCloseClicked)
      .Handler("OnEndScreenDownloadClicked", &T::OnEndScreenDownloadClicked);
}

void RewardedVideoView::SetupCameraFollower() {
  // An existing follower is reused, so a second call just sets its camera again instead of
  // stacking another component.
  endCard->Owner().GetOrAddComponent<ui::UICameraWidgetFollower>()->TargetCamera = targetCamera;
}

void RewardedVideoView::ActivateTargetCamera() { targetCamera->SetEnabled(true); }

void RewardedVideoView::DeactivateTargetCamera() { targetCamera->SetEnabled(false); }

void RewardedVideoView::SetCameraDepth(int depth) { targetCamera->depth = static_cast<float>(depth); }

void RewardedVideoView::DeactivateBlackSprite() { blackSprite->Owner().SetActive(false); }

void RewardedVideoView::SetEndCardInput(bool enable) {
  // Switches the colliders found under the end card together, so its buttons can't end up half
  // live and half deaf.
  for (const Ref<engine::BoxCollider>& collider : endCard->Owner().GetComponentsInChildren<engine::BoxCollider>()) {
    collider->SetEnabled(enable);
  }
}

void RewardedVideoView::SetEndCardTexture(std::shared_ptr<engine::Texture> texture) {
  endCard->SetTexture(std::move(texture));
}

void RewardedVideoView::OnVideoStarted() {
  // The extension is optional: without one the notice is dropped.
  if (const Ref<IRewardedVideoViewExtension> extension = Extension()) extension->OnVideoStarted();
}

void RewardedVideoView::OnVideoEnded() {
  if (const Ref<IRewardedVideoViewExtension> extension = Extension()) extension->OnVideoEnded();
}

// Only raises the event. What closing means is left to the subscriber, so the view needs no
// knowledge of its controller.
void RewardedVideoView::OnEndScreenCloseClicked(const ui::UIEvent&) { CloseClicked.Raise(); }

void RewardedVideoView::OnEndScreenDownloadClicked(const ui::UIEvent&) { ClickedAd.Raise(); }

void CrossPromotionVideoOverlayView::Describe(TypeBuilder<CrossPromotionVideoOverlayView>& type) {
  using T = CrossPromotionVideoOverlayView;
  type.FullName("QuorvelModules.CrossPromotion.RewardedVideos.CrossPromotionVideoOverlayView")
      .Base<views::UIView>()
      .Field("countDownLabel", &T::countDownLabel)
      .Field("frame", &T::frame);
}

void CrossPromotionVideoOverlayView::SetTimeLabel(const std::string& text) { countDownLabel->SetText(text); }

void CrossPromotionVideoOverlayView::ShowTimeLabel() { countDownLabel->Owner().SetActive(true); }

void CrossPromotionVideoOverlayView::HideTimeLabel() { countDownLabel->Owner().SetActive(false); }

Ref<views::UIView> RewardedVideoViewFactory::ShowSpinnerView() {
  // Keep the returned view: CloseSpinnerView needs it to take this spinner down.
  return spinnerViewController.ShowSpinnerView(views::L::Get("Please wait"));
}

Ref<views::UIView> RewardedVideoViewFactory::ShowVideoAbortedDialogView() {
  // The order of the two button texts matters, because ShowAbortedView starts the video again on
  // result 1, the second button.
  return dialogViewController.ShowBasicDialogView(views::L::Get("Video aborted"),
                                                  views::L::Get("The video was aborted, no reward will be given"),
                                                  views::L::Get("Ok"), views::L::Get("Watch again"));
}

RewardedVideoViewController::RewardedVideoViewController(std::shared_ptr<engine::Texture> endCardTexture,
                                                         IRewardedVideoViewFactory& viewFactory,
                                                         views::IViewPresenter& viewPresenter,
                                                         std::shared_ptr<IAdClickedHandler> adClickedHandler)
    : endCardTexture(std::move(endCardTexture)),
      viewFactory(viewFactory),
      viewPresenter(viewPresenter),
      adClickedHandler(std::move(adClickedHandler)) {}

// Destruction takes the followers off the end card but doesn't close the views; that is
// CloseView's work.
RewardedVideoViewController::~RewardedVideoViewController() { RemoveFollowers(); }

void RewardedVideoViewController::ShowView() {
  videoView = viewFactory.CreateRewardedVideoView();
  viewPresenter.ShowViewInstance(videoView);
  // Camera and end card colliders both start off. SetVideoPlaying switches the camera on, and the
  // colliders wait for SetVideoEnded.
  videoView->DeactivateTargetCamera();
  videoView->DisableEndCardInput();
  videoView->SetEndCardTexture(endCardTexture);
  videoView->SetupCameraFollower();
  closeClicked = videoView->CloseClicked.Subscribe([this] { CloseView(); });
  // Captures a share of the handler and not the controller, so a click depends on nothing else
  // here.
  clickedAd = videoView->ClickedAd.Subscribe([handler = adClickedHandler] { handler->AdClicked(); });

  overlayView = viewFactory.CreateRewardedVideoOverlayView();
  viewPresenter.ShowViewInstance(overlayView);
  // Hidden until the film starts. IsViewOpen tests the reference and not the active state, so a
  // hidden overlay still counts as open.
  overlayView->Owner().SetActive(false);
  // Set last, so that IsViewOpen can't report true before both views exist.
  isShowing = true;
}

void RewardedVideoViewController::CloseView() {
  // Goes first, while the end card that carries the followers and the frame they act on are still
  // there.
  RemoveFollowers();
  if (videoView) {
    // Both subscriptions are dropped before the view closes, so a late tap on either button is no
    // longer acted on.
    closeClicked = {};
    clickedAd = {};
    videoView->Close(0);
  }
  if (overlayView) overlayView->Close(0);
  // The view references are not cleared here, so this flag is what makes IsViewOpen false at once.
  isShowing = false;
}

Ref<engine::VideoPlayer> RewardedVideoViewController::AddAndGetVideoPlayer() {
  // The player is put on the video view's own object, which is where RemoveVideoPlayer looks for
  // it.
  const Ref<engine::VideoPlayer> player = videoView->Owner().AddComponent<engine::VideoPlayer>();
  player->targetCamera = videoView->TargetCamera();
  // The clip's sound follows the game's sound setting; without a music manager it plays.
  const auto* music = ManagerRepository::Find<platform::GameMusicManager>();
  player->SetMuted(music && !music->SoundEffectsActive());
  return player;
}

void RewardedVideoViewController::RemoveVideoPlayer() {
  if (!videoView) return;
  if (const Ref<engine::VideoPlayer> player = videoView->GetComponent<engine::VideoPlayer>()) {
    player->DestroyComponentImmediate();
  }
}

void RewardedVideoViewController::SetVideoPlaying() {
  if (!IsViewOpen()) return;
  videoView->ActivateTargetCamera();
  // The camera takes the view's current layer as its depth, read at each start because the layer
  // is known only once the view is shown.
  videoView->SetCameraDepth(videoView->GetViewLayer());
  SceneObject& endCard = videoView->EndCard()->Owner();
  // Clears a pair left by an earlier start, so that two sets of followers never work on the same
  // frame.
  RemoveFollowers();
  overlaySizeModifier = endCard.AddComponent<ui::UISizeModifier>();
  overlaySizeModifier->SizeModifier = videoView->FrameSizeModifier();
  overlaySizeModifier->TargetToScale = overlayView->GetFrame();
  overlayElementFollower = endCard.AddComponent<ui::UIElementTransformFollower>();
  overlayElementFollower->Target = Ref<SceneObject>(&overlayView->GetFrame()->Owner());
  // Nothing here switches the sprite back on, so after the first start it stays hidden for as long
  // as this view lives.
  videoView->DeactivateBlackSprite();
  videoView->OnVideoStarted();
  // Comes last, when the frame already has its size modifier and its target to follow.
  overlayView->Owner().SetActive(true);
}

void RewardedVideoViewController::SetVideoEnded() {
  if (!IsViewOpen()) return;
  // With the camera off the film no longer covers the end card, and only then do its buttons take
  // taps.
  videoView->DeactivateTargetCamera();
  videoView->EnableEndCardInput();
  videoView->OnVideoEnded();
  RemoveFollowers();
  overlayView->Owner().SetActive(false);
}

void RewardedVideoViewController::SetTimeRemaining(float secondsRemaining) {
  if (!overlayView) return;
  if (secondsRemaining > 0) {
    // Rounds up, so the count never shows 0: 4.2 seconds left reads "5", 0.3 reads "1", and at 0
    // or below the label is hidden instead.
    overlayView->SetTimeLabel(std::to_string(static_cast<int>(std::ceil(secondsRemaining))));
    overlayView->ShowTimeLabel();
  } else {
    overlayView->HideTimeLabel();
  }
}

void RewardedVideoViewController::RemoveFollowers() {
  if (overlaySizeModifier) overlaySizeModifier->DestroyComponentImmediate();
  if (overlayElementFollower) overlayElementFollower->DestroyComponentImmediate();
  // Emptying the references makes a repeated call harmless, as when CloseView is followed by the
  // destructor.
  overlaySizeModifier = {};
  overlayElementFollower = {};
}

AdClickedHandler::AdClickedHandler(AdGroupContext adGroupContext, std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
                                   IRewardedVideoViewFactory& viewFactory)
    : adGroupContext(std::move(adGroupContext)),
      crossPromotionAd(std::move(crossPromotionAd)),
      viewFactory(viewFactory) {}

void AdClickedHandler::AdClicked() {
  crossPromotionAd->ReportAsClicked(adGroupContext);
  const Ref<views::UIView> spinner = viewFactory.ShowSpinnerView();
  IRewardedVideoViewFactory* factory = &viewFactory;
  // The callback holds the factory pointer and the spinner but not this handler, so it still works
  // if the handler is gone by then. The factory has to outlive the call.
  crossPromotionAd->SendToStoreOrLaunchGame(adGroupContext, [factory, spinner] { factory->CloseSpinnerView(spinner); });
}

std::shared_ptr<IRewardedVideoViewController> RewardedVideoControllerFactory::CreateViewController(
    const AdGroupContext& adGroupContext, std::shared_ptr<ICrossPromotionAd> crossPromotionAd) {
  auto handler = std::make_shared<AdClickedHandler>(adGroupContext, crossPromotionAd, viewFactory);
  // The end card's picture is taken from the ad once, here, and the controller never sees the ad
  // itself.
  return std::make_shared<RewardedVideoViewController>(crossPromotionAd->GetImage(), viewFactory, viewPresenter,
                                                       std::move(handler));
}

}  // namespace tobrin::ads::CrossPromotion
