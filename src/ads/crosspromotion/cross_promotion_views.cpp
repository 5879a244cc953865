/*
 * Makes the cross-promotion screens from their template paths and puts the ad's picture into the
 * interstitial. For the interstitial, the video view and its overlay the factory picks between a
 * plain and a landscape template; the hub's grid and panel have one template each. The pick is
 * made once, as the view is created.
 */
#include "ads/crosspromotion/cross_promotion_views.h"

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "base/type_builder.h"
#include "platform/assets/asset_models.h"
#include "ui/widgets/quads.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::ads::CrossPromotion {

void CrossPromotionInterstitialView::Describe(TypeBuilder<CrossPromotionInterstitialView>& type) {
  using T = CrossPromotionInterstitialView;
  type.FullName("QuorvelModules.CrossPromotion.Interstitials.CrossPromotionInterstitialView")
      .Base<views::UIView>()
      .Field("image", &T::image)
      .Handler("AdClicked", &T::AdClicked)
      .Handler("CloseView", &T::CloseView);
}

void CrossPromotionInterstitialView::Initialize(ICrossPromotionAd& crossPromotionAd) {
  // The template must have bound the image field by now, since it is used without a check.
  image->SetTexture(crossPromotionAd.GetImage());
}

namespace {

// The layout for the screen as it is turned when the view opens.
template <class T>
Ref<T> CreateForScreen(std::string_view path) {
  // On a landscape screen the video view's path becomes
  // "CrossPromotion/CrossPromotionVideoViewLandscape".
  return IsLandscapeScreen() ? TypeQuery::Instantiate<T>(std::string(path) + std::string(ViewFactory::kLandscape))
                             : TypeQuery::Instantiate<T>(path);
}

}  // namespace

bool IsLandscapeScreen() {
  // The manager is asked for its ratio only when there is one; without it the plain layouts are
  // used.
  return views::UIViewManager::HasInstance() && views::UIViewManager::Instance().CurrentAspectRatio() < 1;
}

Ref<CrossPromotionInterstitialView> ViewFactory::CreateCrossPromotionInterstitialView() {
  return CreateForScreen<CrossPromotionInterstitialView>(kInterstitialView);
}

Ref<QuorvelHubMapButtonIconGrid> ViewFactory::CreateQuorvelHubMapButtonIconGrid() {
  return TypeQuery::Instantiate<QuorvelHubMapButtonIconGrid>(kHubIconGrid);
}

Ref<QuorvelHubView> ViewFactory::CreateQuorvelHubView() { return TypeQuery::Instantiate<QuorvelHubView>(kHubView); }

Ref<RewardedVideoView> ViewFactory::CreateCrossPromotionVideoView() {
  return CreateForScreen<RewardedVideoView>(kVideoView);
}

Ref<CrossPromotionVideoOverlayView> ViewFactory::CreateCrossPromotionVideoOverlayView() {
  return CreateForScreen<CrossPromotionVideoOverlayView>(kVideoOverlayView);
}

}  // namespace tobrin::ads::CrossPromotion
