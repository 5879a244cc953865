/*
 * Divides the screens of a rewarded video into views that hold the widgets, a controller that sets
 * their order, and factories that make them. The views decide nothing: they offer small switches
 * and raise events, and the controller calls the switches in step with the playback. A click
 * leaves the controller through IAdClickedHandler, so the ad and its reporting stay out of the
 * screen code. Factories and the presenter are held by reference and must outlive what uses them,
 * while the ad, the picture and the click handler are shared.
 */
#pragma once

#include <memory>
#include <string>

#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/crosspromotion/rewarded_video_players.h"
#include "base/event.h"
#include "views/manager/view_state.h"
#include "views/view/extensible_view.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::engine {
// Forward declarations are enough, since these types appear below only inside references and smart
// pointers.
class Camera;
class Texture;
}  // namespace tobrin::engine

namespace tobrin::ui {
class UIElement;
class UILabel;
class UISprite;
class UISizeModifier;
class UIElementTransformFollower;
struct UIEvent;
}  // namespace tobrin::ui

// The two screens of a rewarded cross-promotion video: the video view, whose end card the film plays over and which
// stays with the promoted game's picture once it has ended, and the overlay that frames the film and counts down.
namespace tobrin::ads::CrossPromotion {

// Lets the controller pass a click on without knowing which ad is being shown.
class IAdClickedHandler {
 public:
  virtual ~IAdClickedHandler() = default;
  // The end card's download button.
  virtual void AdClicked() = 0;
};

// What a game may add to the video view to follow the playing. This game adds nothing.
class IRewardedVideoViewExtension {
 public:
  virtual ~IRewardedVideoViewExtension() = default;
  // Called from SetVideoPlaying once the black sprite is hidden, just before the overlay becomes
  // visible.
  virtual void OnVideoStarted() = 0;
  // Called from SetVideoEnded when the end card already takes taps, but before the overlay is
  // hidden.
  virtual void OnVideoEnded() = 0;
};

class IRewardedVideoView {
 public:
  virtual ~IRewardedVideoView() = default;
  // Neither event carries data, so a subscriber has to know already which showing it belongs to.
  Event<> ClickedAd;
  Event<> CloseClicked;

  virtual Ref<engine::Camera> TargetCamera() = 0;
  virtual Ref<ui::UITextureQuad> EndCard() = 0;
  // Added to the end card's size, it gives the overlay frame's.
  virtual Vec2 FrameSizeModifier() const = 0;
  // Keeps the video camera's viewport on the end card's rectangle.
  virtual void SetupCameraFollower() = 0;
  // Layer of the view's own object; the controller uses it as the depth of the video camera.
  virtual int GetViewLayer() const = 0;
  virtual void ActivateTargetCamera() = 0;
  virtual void DeactivateTargetCamera() = 0;
  // Takes a layer number and stores it as the camera's float depth.
  virtual void SetCameraDepth(int depth) = 0;
  virtual void DeactivateBlackSprite() = 0;
  virtual void EnableEndCardInput() = 0;
  virtual void DisableEndCardInput() = 0;
  virtual void SetEndCardTexture(std::shared_ptr<engine::Texture> texture) = 0;
  virtual void OnVideoStarted() = 0;
  virtual void OnVideoEnded() = 0;
};

// Combines the view base, which brings the object, closing and the optional extension, with the
// interface for the video's own switches.
class RewardedVideoView final : public views::ExtensibleView<IRewardedVideoViewExtension>, public IRewardedVideoView {
 public:
  static void Describe(TypeBuilder<RewardedVideoView>& type);

  Ref<engine::Camera> TargetCamera() override { return targetCamera; }
  Ref<ui::UITextureQuad> EndCard() override { return endCard; }
  Vec2 FrameSizeModifier() const override { return frameSizeModifier; }
  void SetupCameraFollower() override;
  int GetViewLayer() const override { return Owner().Layer(); }
  void ActivateTargetCamera() override;
  void DeactivateTargetCamera() override;
  void SetCameraDepth(int depth) override;
  void DeactivateBlackSprite() override;
  void EnableEndCardInput() override { SetEndCardInput(true); }
  void DisableEndCardInput() override { SetEndCardInput(false); }
  void SetEndCardTexture(std::shared_ptr<engine::Texture> texture) override;
  void OnVideoStarted() override;
  void OnVideoEnded() override;

  void OnEndScreenCloseClicked(const ui::UIEvent& event);
  void OnEndScreenDownloadClicked(const ui::UIEvent& event);

  // These public fields are registered by name in Describe, and no method here assigns them. The
  // methods use them without a null test, so they must be filled before the first call.
  Ref<engine::Camera> targetCamera;
  Ref<ui::UITextureQuad> endCard;
  Ref<ui::UISprite> blackSprite;
  Vec2 frameSizeModifier;

 private:
  void SetEndCardInput(bool enable);
};

class ICrossPromotionVideoOverlayView {
 public:
  virtual ~ICrossPromotionVideoOverlayView() = default;
  // The element that the controller's followers scale and move while the film plays.
  virtual Ref<ui::UIElement> GetFrame() = 0;
  // Changes the text only. A hidden label stays hidden until ShowTimeLabel.
  virtual void SetTimeLabel(const std::string& text) = 0;
  virtual void ShowTimeLabel() = 0;
  virtual void HideTimeLabel() = 0;
};

class CrossPromotionVideoOverlayView final : public views::UIView, public ICrossPromotionVideoOverlayView {
 public:
  static void Describe(TypeBuilder<CrossPromotionVideoOverlayView>& type);

  Ref<ui::UIElement> GetFrame() override { return frame; }
  void SetTimeLabel(const std::string& text) override;
  void ShowTimeLabel() override;
  void HideTimeLabel() override;

  Ref<ui::UILabel> countDownLabel;
  Ref<ui::UIElement> frame;
};

// The Create calls return views that the controller still has to hand to the presenter, while the
// Show calls go to the spinner and dialog controllers.
class IRewardedVideoViewFactory {
 public:
  virtual ~IRewardedVideoViewFactory() = default;
  // Returns the concrete view, because the controller also needs its object and Close, which
  // IRewardedVideoView doesn't offer.
  virtual Ref<RewardedVideoView> CreateRewardedVideoView() = 0;
  virtual Ref<CrossPromotionVideoOverlayView> CreateRewardedVideoOverlayView() = 0;
  virtual Ref<views::UIView> ShowSpinnerView() = 0;
  // Expects the very view that ShowSpinnerView returned.
  virtual void CloseSpinnerView(const Ref<views::UIView>& spinner) = 0;
  // Closes with 0 for "Ok" and 1 for "Watch again".
  virtual Ref<views::UIView> ShowVideoAbortedDialogView() = 0;
};

class RewardedVideoViewFactory final : public IRewardedVideoViewFactory {
 public:
  RewardedVideoViewFactory(IViewFactory& viewFactory, views::ISpinnerViewController& spinnerViewController,
                           views::IBasicDialogViewController& dialogViewController)
      : viewFactory(viewFactory),
        spinnerViewController(spinnerViewController),
        dialogViewController(dialogViewController) {}

  Ref<RewardedVideoView> CreateRewardedVideoView() override { return viewFactory.CreateCrossPromotionVideoView(); }
  Ref<CrossPromotionVideoOverlayView> CreateRewardedVideoOverlayView() override {
    return viewFactory.CreateCrossPromotionVideoOverlayView();
  }
  Ref<views::UIView> ShowSpinnerView() override;
  void CloseSpinnerView(const Ref<views::UIView>& spinner) override { spinnerViewController.CloseSpinnerView(spinner); }
  Ref<views::UIView> ShowVideoAbortedDialogView() override;

 private:
  // All three are borrowed, so they must live at least as long as this factory.
  IViewFactory& viewFactory;
  views::ISpinnerViewController& spinnerViewController;
  views::IBasicDialogViewController& dialogViewController;
};

// Serves one showing: opened black and deaf to taps, then the film with its frame and countdown, then the end card.
class RewardedVideoViewController final : public IRewardedVideoViewController {
 public:
  RewardedVideoViewController(std::shared_ptr<engine::Texture> endCardTexture, IRewardedVideoViewFactory& viewFactory,
                              views::IViewPresenter& viewPresenter,
                              std::shared_ptr<IAdClickedHandler> adClickedHandler);
  ~RewardedVideoViewController() override;

  // True from the end of ShowView until CloseView. It also turns false when either reference tests
  // empty while the flag is still set, which is how a view removed from elsewhere is noticed.
  bool IsViewOpen() const override { return isShowing && videoView && overlayView; }
  void ShowView() override;
  void CloseView() override;
  // Needs a shown view. Each call adds another component, so remove the old player before asking
  // for a new one.
  Ref<engine::VideoPlayer> AddAndGetVideoPlayer() override;
  // Does nothing when the view or its player is missing, so it may be called more than once.
  void RemoveVideoPlayer() override;
  void SetVideoPlaying() override;
  void SetVideoEnded() override;
  // Needs only the overlay, not the whole open state. Zero or less hides the label.
  void SetTimeRemaining(float secondsRemaining) override;

 private:
  // Called before new followers are added, when the film ends, on closing and on destruction.
  void RemoveFollowers();

  std::shared_ptr<engine::Texture> endCardTexture;
  IRewardedVideoViewFactory& viewFactory;
  views::IViewPresenter& viewPresenter;
  std::shared_ptr<IAdClickedHandler> adClickedHandler;
  bool isShowing = false;
  Ref<RewardedVideoView> videoView;
  Ref<CrossPromotionVideoOverlayView> overlayView;
  // Both followers are set only while the film plays. They belong to the end card's object, so a
  // reference left uncleared here would point at a destroyed component.
  Ref<ui::UISizeModifier> overlaySizeModifier;
  Ref<ui::UIElementTransformFollower> overlayElementFollower;
  // Its callback uses this controller, so the subscription is kept as a member and dropped on
  // closing.
  Subscription closeClicked;
  Subscription clickedAd;
};

// Logs the click, and holds the spinner up until the store or the game has opened. The video view stays open.
class AdClickedHandler final : public IAdClickedHandler {
 public:
  AdClickedHandler(AdGroupContext adGroupContext, std::shared_ptr<ICrossPromotionAd> crossPromotionAd,
                   IRewardedVideoViewFactory& viewFactory);
  void AdClicked() override;

 private:
  // A copy of its own, since a click can come long after CreateViewController has returned.
  AdGroupContext adGroupContext;
  std::shared_ptr<ICrossPromotionAd> crossPromotionAd;
  IRewardedVideoViewFactory& viewFactory;
};

// Makes one controller for each showing, already bound to the ad's picture and click handling.
class IRewardedVideoControllerFactory {
 public:
  virtual ~IRewardedVideoControllerFactory() = default;
  virtual std::shared_ptr<IRewardedVideoViewController> CreateViewController(
      const AdGroupContext& adGroupContext, std::shared_ptr<ICrossPromotionAd> crossPromotionAd) = 0;
};

class RewardedVideoControllerFactory final : public IRewardedVideoControllerFactory {
 public:
  RewardedVideoControllerFactory(IRewardedVideoViewFactory& viewFactory, views::IViewPresenter& viewPresenter)
      : viewFactory(viewFactory), viewPresenter(viewPresenter) {}

  std::shared_ptr<IRewardedVideoViewController> CreateViewController(
      const AdGroupContext& adGroupContext, std::shared_ptr<ICrossPromotionAd> crossPromotionAd) override;

 private:
  // Goes by reference into both the controllers and their click handlers, so it has to outlive
  // them all.
  IRewardedVideoViewFactory& viewFactory;
  views::IViewPresenter& viewPresenter;
};

}  // namespace tobrin::ads::CrossPromotion
