/*
 * Puts a cross-promotion interstitial on a side button of the map. Build registers a provider;
 * when asked for controllers, the provider makes one with its own button and view controller. The
 * controller has no update of its own: each visibility check asks the retriever for the current
 * ad, changes the picture if the ad is another one, and answers whether the button shows. A tap
 * opens the interstitial and hides the button for the rest of that controller's life.
 */
#include "map/crosspromotion/interstitial_side_button.h"

#include "base/type_builder.h"
#include "platform/assets/asset_models.h"
#include "ui/widgets/quads.h"

namespace tobrin::map::SideButtonsAreaForCrossPromotion {

using ads::CrossPromotion::ICrossPromotionAd;

void InterstitialSideMapButton::Describe(TypeBuilder<InterstitialSideMapButton>& type) {
  type.FullName("QuorvelModules.SideButtonsAreaForCrossPromotion.InterstitialSideMapButton")
      .Base<SideMapButton>()
      .Field("textureQuad", &InterstitialSideMapButton::textureQuad);
}

// Expects an ad that has a button picture; VisibilityChecker sees to that before it calls.
void InterstitialSideMapButton::UpdateVisuals(ICrossPromotionAd& ad) { textureQuad->SetTexture(ad.GetButtonImage()); }

InterstitialSideMapButtonController::InterstitialSideMapButtonController(
    ads::CrossPromotion::ICrossPromotionAdRetriever& interstitialAdRetriever,
    std::shared_ptr<ads::CrossPromotion::IInterstitialViewController> viewController,
    ads::IInterstitialPresenter& interstitialPresenter, Ref<IInterstitialSideMapButton> button)
    : interstitialAdRetriever(interstitialAdRetriever),
      viewController(std::move(viewController)),
      interstitialPresenter(interstitialPresenter),
      button(std::move(button)) {
  // The parameter of the same name has been moved from, so the member has to be reached through
  // this.
  this->button->SideButton()->Clicked.Add(this, [this](SideMapButton&) { ButtonClicked(); });
  // Run once for its side effect: if an ad is ready, the button has its picture before the area
  // first asks. The answer is not needed.
  VisibilityChecker({});
}

// An ad without a button picture of its own, or one whose picture would not load, leaves the button hidden.
bool InterstitialSideMapButtonController::VisibilityChecker(const std::any&) const {
  // Leaves the remembered ad and its picture alone, so they still match when the requirements are
  // met again.
  if (!interstitialPresenter.InterstitialRequirementsAreMet()) return false;
  const std::shared_ptr<ICrossPromotionAd> ad = interstitialAdRetriever.GetPresentablePromotion();
  const std::shared_ptr<ICrossPromotionAd> shown = ad && ad->HasButtonImage() ? ad : nullptr;
  // Compares the pointers, so the texture is set only when the ad changes: checks that find A, A
  // and then B set it twice. When the ad goes away the picture stays, but the null ad makes the
  // answer false.
  if (shown != currentPromotionAd) {
    if (shown && button) button->UpdateVisuals(*shown);
    currentPromotionAd = shown;
  }
  return !buttonHasBeenClicked && currentPromotionAd != nullptr;
}

// The flag is set whether or not the view could be shown, so one tap uses the button up either
// way.
void InterstitialSideMapButtonController::ButtonClicked() {
  viewController->ShowViewIfPossible(ads::AdGroupContext(ads::AdGroupContext::MAIN_MAP_BUTTON));
  buttonHasBeenClicked = true;
}

Ref<IInterstitialSideMapButton> AssetModel::CreateCrossPromotionInterstitialSideMapButton() {
  return TypeQuery::Instantiate<InterstitialSideMapButton>(kSideMapButton).As<IInterstitialSideMapButton>();
}

std::vector<std::shared_ptr<SideMapButtons::ISideMapButtonController>>
SideMapButtonControllerProvider::CreateButtonControllers() {
  // Each call makes a fresh controller whose clicked flag is false, so a button used up on one map
  // can be offered again on the next.
  return {std::make_shared<InterstitialSideMapButtonController>(
      *interstitialAdRetriever, interstitialControllerFactory->CreateViewController(), interstitialPresenter,
      widgetFactory->CreateSideMapButton())};
}

SideButtonsAreaForCrossPromotionSystem SideButtonsAreaForCrossPromotionSystemBuilder::Build(
    std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> interstitialAdRetriever,
    std::shared_ptr<ads::CrossPromotion::IInterstitialControllerFactory> interstitialControllerFactory,
    ads::IInterstitialPresenter& interstitialPresenter,
    SideMapButtons::ISideMapButtonControllerProviderRegistry& registry) {
  auto widgetFactory = std::make_shared<WidgetFactory>(std::make_shared<AssetModel>());
  registry.Register(std::make_shared<SideMapButtonControllerProvider>(std::move(interstitialAdRetriever),
                                                                      std::move(interstitialControllerFactory),
                                                                      widgetFactory, interstitialPresenter));
  // There is nothing to hand back: the registry has been given the provider, which owns the widget
  // factory and shares the retriever and the controller factory.
  return {};
}

}  // namespace tobrin::map::SideButtonsAreaForCrossPromotion
