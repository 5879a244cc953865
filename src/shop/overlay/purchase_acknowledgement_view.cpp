/*
 * Thanks the player for a purchase in a view that starts closing as soon as it has appeared. The
 * time on screen comes from AnimateOut, which waits showDuration before anything fades.
 */
#include "shop/overlay/purchase_acknowledgement_view.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"
#include "views/animation/small_animations.h"

namespace tobrin::shop::Purchase {

void PurchaseAcknowledgementView::Describe(TypeBuilder<PurchaseAcknowledgementView>& type) {
  using T = PurchaseAcknowledgementView;
  type.Base<views::UIView>()
      .Field("showDuration", &T::showDuration)
      .Field("darkFrameSprite", &T::darkFrameSprite)
      .Field("normalViewSizeY", &T::normalViewSizeY)
      .Field("extendedViewSizeY", &T::extendedViewSizeY)
      .Field("backgroundImage", &T::backgroundImage)
      .Field("adsDescriptionRoot", &T::adsDescriptionRoot);
}

void PurchaseAcknowledgementView::ViewLoad(const views::ViewParameters&) {
  adsDescriptionRoot->SetActive(true);
  // The taller background is moved by half its growth: heights of 400 and 600 give y = -100.
  backgroundImage->SetSize({backgroundImage->Size().x, extendedViewSizeY});
  const Vec3 at = backgroundImage->Owner().LocalPosition();
  backgroundImage->Owner().SetLocalPosition({at.x, (normalViewSizeY - extendedViewSizeY) * 0.5f, at.z});
}

Routine PurchaseAcknowledgementView::AnimateOut() {
  // The wait must come first, or the view would vanish on appearing. The dark frame then fades
  // over 0.2 seconds alongside the base class's own animation.
  co_yield boot::FiberHelper::Wait(showDuration);
  co_yield boot::FiberHelper::RunParallel(
      views::UIView::AnimateOut(), views::UIFiberAnimations::FadeAlpha(darkFrameSprite, darkFrameSprite->Alpha(), 0,
                                                                       0.2f, AnimationCurve::Linear(0, 0, 1, 1)));
}

}  // namespace tobrin::shop::Purchase
