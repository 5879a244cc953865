#include "ads/crosspromotion/cross_promotion_views.h"

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "engine/assets/resources.h"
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
  image->SetTexture(crossPromotionAd.GetImage());
}

namespace {

template <class T>
Ref<T> Create(std::string_view path) {
  const auto prefab = Resources::Load<Template>(path);
  if (!prefab) throw KeyError(fmt::format("The template {} is missing.", path));
  return platform::TypeQuery::FindImplementationOfTypeOnAsset<T>(prefab->Instantiate());
}

// The layout for the screen as it is turned when the view opens.
template <class T>
Ref<T> CreateForScreen(std::string_view path) {
  return IsLandscapeScreen() ? Create<T>(std::string(path) + std::string(ViewFactory::kLandscape)) : Create<T>(path);
}

}  // namespace

bool IsLandscapeScreen() {
  return views::UIViewManager::HasInstance() && views::UIViewManager::Instance().CurrentAspectRatio() < 1;
}

Ref<CrossPromotionInterstitialView> ViewFactory::CreateCrossPromotionInterstitialView() {
  return CreateForScreen<CrossPromotionInterstitialView>(kInterstitialView);
}

Ref<QuorvelHubMapButtonIconGrid> ViewFactory::CreateQuorvelHubMapButtonIconGrid() {
  return Create<QuorvelHubMapButtonIconGrid>(kHubIconGrid);
}

Ref<QuorvelHubView> ViewFactory::CreateQuorvelHubView() { return Create<QuorvelHubView>(kHubView); }

Ref<RewardedVideoView> ViewFactory::CreateCrossPromotionVideoView() {
  return CreateForScreen<RewardedVideoView>(kVideoView);
}

Ref<CrossPromotionVideoOverlayView> ViewFactory::CreateCrossPromotionVideoOverlayView() {
  return CreateForScreen<CrossPromotionVideoOverlayView>(kVideoOverlayView);
}

}  // namespace tobrin::ads::CrossPromotion
