#pragma once

#include "base/event.h"
#include "engine/scene/scene_object.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UITextureQuad;
}

// The screens of cross-promotion, made from their templates below "CrossPromotion/".
namespace tobrin::ads::CrossPromotion {

class CrossPromotionVideoOverlayView;
class ICrossPromotionAd;
class QuorvelHubMapButtonIconGrid;
class QuorvelHubView;
class RewardedVideoView;

class ICrossPromotionInterstitialView {
 public:
  virtual ~ICrossPromotionInterstitialView() = default;
  Event<> ClickedAd;
  Event<> Closed;
  virtual void Initialize(ICrossPromotionAd& crossPromotionAd) = 0;
};

// The ad's picture in the game's frame. A tap on the picture is a click; the close button, or the back key, closes.
class CrossPromotionInterstitialView final : public views::UIView, public ICrossPromotionInterstitialView {
 public:
  static void Describe(TypeBuilder<CrossPromotionInterstitialView>& type);

  void Initialize(ICrossPromotionAd& crossPromotionAd) override;
  void AdClicked() { ClickedAd.Raise(); }
  void CloseView() { Closed.Raise(); }

  Ref<ui::UITextureQuad> image;
};

class IViewFactory {
 public:
  virtual ~IViewFactory() = default;
  virtual Ref<CrossPromotionInterstitialView> CreateCrossPromotionInterstitialView() = 0;
  virtual Ref<QuorvelHubMapButtonIconGrid> CreateQuorvelHubMapButtonIconGrid() = 0;
  virtual Ref<QuorvelHubView> CreateQuorvelHubView() = 0;
  virtual Ref<RewardedVideoView> CreateCrossPromotionVideoView() = 0;
  virtual Ref<CrossPromotionVideoOverlayView> CreateCrossPromotionVideoOverlayView() = 0;
};

class ViewFactory final : public IViewFactory {
 public:
  static constexpr std::string_view kInterstitialView = "CrossPromotion/CrossPromotionInterstitialView";
  static constexpr std::string_view kHubIconGrid = "CrossPromotion/QuorvelHub/Prefabs/QuorvelHubMapButtonIconGrid";
  static constexpr std::string_view kHubView = "CrossPromotion/QuorvelHub/Prefabs/QuorvelHubView";
  static constexpr std::string_view kVideoView = "CrossPromotion/CrossPromotionVideoView";
  static constexpr std::string_view kVideoOverlayView = "CrossPromotion/CrossPromotionVideoOverlayView";
  // Each full-screen view has a layout of its own for a screen wider than tall, named with "Landscape" after it.
  static constexpr std::string_view kLandscape = "Landscape";

  Ref<CrossPromotionInterstitialView> CreateCrossPromotionInterstitialView() override;
  Ref<QuorvelHubMapButtonIconGrid> CreateQuorvelHubMapButtonIconGrid() override;
  Ref<QuorvelHubView> CreateQuorvelHubView() override;
  Ref<RewardedVideoView> CreateCrossPromotionVideoView() override;
  Ref<CrossPromotionVideoOverlayView> CreateCrossPromotionVideoOverlayView() override;
};

// Whether the screen is wider than tall, so that the landscape creatives and layouts are the ones shown.
bool IsLandscapeScreen();

}  // namespace tobrin::ads::CrossPromotion
