#include "ads/crosspromotion/cross_promotion_views.h"

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "base/error.h"
#include "base/type_builder.h"
#include "engine/assets/resources.h"
#include "platform/assets/asset_models.h"
#include "ui/widgets/quads.h"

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

}  // namespace

Ref<CrossPromotionInterstitialView> ViewFactory::CreateCrossPromotionInterstitialView() {
  return Create<CrossPromotionInterstitialView>(kInterstitialView);
}

Ref<QuorvelHubMapButtonIconGrid> ViewFactory::CreateQuorvelHubMapButtonIconGrid() {
  return Create<QuorvelHubMapButtonIconGrid>(kHubIconGrid);
}

Ref<QuorvelHubView> ViewFactory::CreateQuorvelHubView() { return Create<QuorvelHubView>(kHubView); }

Ref<RewardedVideoView> ViewFactory::CreateCrossPromotionVideoView() { return Create<RewardedVideoView>(kVideoView); }

Ref<CrossPromotionVideoOverlayView> ViewFactory::CreateCrossPromotionVideoOverlayView() {
  return Create<CrossPromotionVideoOverlayView>(kVideoOverlayView);
}

}  // namespace tobrin::ads::CrossPromotion
