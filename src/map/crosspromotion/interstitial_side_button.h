/*
 * Declares the side button, its controller and the chain that makes them. The provider asks the
 * widget factory for a button, the factory asks the asset model, and the asset model instantiates
 * the prefab. The controller knows the button only through an interface, which gives it the
 * picture update and the side button whose tap it listens to. The ad shown and the tapped flag
 * live in the controller, not in the widget.
 */
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "ads/crosspromotion/interstitials.h"
#include "map/sidebuttons/side_map_buttons_system.h"

namespace tobrin::ui {
// Declared only, as the header just names it inside a Ref; the source file includes the full type.
class UITextureQuad;
}

// The map's right-hand side button that offers the next cross-promotion interstitial with its button picture. Once
// tapped it stays hidden for the life of its map.
namespace tobrin::map::SideButtonsAreaForCrossPromotion {

// The button as its controller sees it: the side button that the area shows, and its picture.
class IInterstitialSideMapButton {
 public:
  virtual ~IInterstitialSideMapButton() = default;
  // Called only when the ad to show has changed, and never for an ad without a button picture.
  virtual void UpdateVisuals(ads::CrossPromotion::ICrossPromotionAd& ad) = 0;
  // The same widget seen as a side button: the controller takes its Clicked event from here and
  // hands the result to the side-button area.
  virtual Ref<SideMapButton> SideButton() = 0;
};

// One object plays both parts, the area's side button and the controller's interface, so
// SideButton can simply return a reference to itself.
class InterstitialSideMapButton final : public SideMapButton, public IInterstitialSideMapButton {
 public:
  static void Describe(TypeBuilder<InterstitialSideMapButton>& type);

  AreaSide Side() const override { return AreaSide::Right; }
  void UpdateVisuals(ads::CrossPromotion::ICrossPromotionAd& ad) override;
  Ref<SideMapButton> SideButton() override { return Ref<SideMapButton>(this); }

  // Bound by name in Describe. UpdateVisuals uses it without a check, so the prefab must supply
  // it.
  Ref<ui::UITextureQuad> textureQuad;
};

// Decides whether the button shows and with which ad. It subscribes to the tap in its constructor,
// so the button passed in must not be null.
class InterstitialSideMapButtonController final : public SideMapButtons::ISideMapButtonController, public Object {
 public:
  InterstitialSideMapButtonController(ads::CrossPromotion::ICrossPromotionAdRetriever& interstitialAdRetriever,
                                      std::shared_ptr<ads::CrossPromotion::IInterstitialViewController> viewController,
                                      ads::IInterstitialPresenter& interstitialPresenter,
                                      Ref<IInterstitialSideMapButton> button);

  // Ignores data: the answer rests on the presenter's requirements, the ad at hand and whether the
  // button has been tapped. The call may also change the picture, although it is const.
  bool VisibilityChecker(const std::any& data) const override;
  Ref<ISideMapButton> GetSideMapButtonInstance() override { return button->SideButton(); }

 private:
  void ButtonClicked();

  // Not owned. The provider that makes the controller shares ownership of the retriever, so the
  // retriever lasts at least as long as that provider.
  ads::CrossPromotion::ICrossPromotionAdRetriever& interstitialAdRetriever;
  std::shared_ptr<ads::CrossPromotion::IInterstitialViewController> viewController;
  ads::IInterstitialPresenter& interstitialPresenter;
  Ref<IInterstitialSideMapButton> button;
  // The visibility check is where the button follows the ad, as the side-button area calls it.
  mutable std::shared_ptr<ads::CrossPromotion::ICrossPromotionAd> currentPromotionAd;
  // Set by the tap and never cleared, so only a new controller can show the button again.
  bool buttonHasBeenClicked = false;
};

class IAssetModel {
 public:
  virtual ~IAssetModel() = default;
  virtual Ref<IInterstitialSideMapButton> CreateCrossPromotionInterstitialSideMapButton() = 0;
};

class AssetModel final : public IAssetModel {
 public:
  // The prefab's asset path; the prefab has to carry the InterstitialSideMapButton component that
  // is asked for by type.
  static constexpr std::string_view kSideMapButton = "CrossPromotion/CrossPromotionInterstitialSideMapButton";
  Ref<IInterstitialSideMapButton> CreateCrossPromotionInterstitialSideMapButton() override;
};

class IWidgetFactory {
 public:
  virtual ~IWidgetFactory() = default;
  virtual Ref<IInterstitialSideMapButton> CreateSideMapButton() = 0;
};

// Adds nothing to what the asset model returns; it only keeps the provider from depending on how
// assets are loaded.
class WidgetFactory final : public IWidgetFactory {
 public:
  explicit WidgetFactory(std::shared_ptr<IAssetModel> assetModel) : assetModel(std::move(assetModel)) {}
  Ref<IInterstitialSideMapButton> CreateSideMapButton() override {
    return assetModel->CreateCrossPromotionInterstitialSideMapButton();
  }

 private:
  std::shared_ptr<IAssetModel> assetModel;
};

// Stays registered for as long as the registry keeps it and makes a new set of controllers on
// request, so what it holds must serve every one of them.
class SideMapButtonControllerProvider final : public SideMapButtons::ISideMapButtonControllerProvider {
 public:
  SideMapButtonControllerProvider(
      std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> interstitialAdRetriever,
      std::shared_ptr<ads::CrossPromotion::IInterstitialControllerFactory> controllerFactory,
      std::shared_ptr<IWidgetFactory> widgetFactory, ads::IInterstitialPresenter& interstitialPresenter)
      : interstitialAdRetriever(std::move(interstitialAdRetriever)),
        interstitialControllerFactory(std::move(controllerFactory)),
        widgetFactory(std::move(widgetFactory)),
        interstitialPresenter(interstitialPresenter) {}

  std::vector<std::shared_ptr<SideMapButtons::ISideMapButtonController>> CreateButtonControllers() override;

 private:
  std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> interstitialAdRetriever;
  std::shared_ptr<ads::CrossPromotion::IInterstitialControllerFactory> interstitialControllerFactory;
  std::shared_ptr<IWidgetFactory> widgetFactory;
  // Held by reference and passed on to each controller, so the presenter must outlive them as well
  // as the provider.
  ads::IInterstitialPresenter& interstitialPresenter;
};

// Empty, because what Build creates is kept through the registry and not by its caller.
struct SideButtonsAreaForCrossPromotionSystem {};

struct SideButtonsAreaForCrossPromotionSystemBuilder : ISystemBuilder {
  static SideButtonsAreaForCrossPromotionSystem Build(
      std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> interstitialAdRetriever,
      std::shared_ptr<ads::CrossPromotion::IInterstitialControllerFactory> interstitialControllerFactory,
      ads::IInterstitialPresenter& interstitialPresenter,
      SideMapButtons::ISideMapButtonControllerProviderRegistry& registry);
};

}  // namespace tobrin::map::SideButtonsAreaForCrossPromotion
