#include "ads/crosspromotion/cross_promotion_views.h"

#include "ads/crosspromotion/cross_promotion_ad.h"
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

Ref<CrossPromotionInterstitialView> ViewFactory::CreateCrossPromotionInterstitialView() {
  const auto prefab = Resources::Load<Template>(kInterstitialView);
  if (!prefab) throw KeyError(fmt::format("The template {} is missing.", kInterstitialView));
  return platform::TypeQuery::FindImplementationOfTypeOnAsset<CrossPromotionInterstitialView>(prefab->Instantiate());
}

}  // namespace tobrin::ads::CrossPromotion
