/*
 * Declares the build steps and classes that carry special offers from the shop to the map. The
 * client build returns a reward provider, a sorter and an animator, and the main build takes
 * parameters of those same types. Its SpecialOffersSystemResult is then what the popup build and
 * the side button build take, so both must come after it. The popups and the button controllers
 * hold shared pointers to the offer services and open their screens through an IViewPresenter.
 */
#pragma once

#include <memory>
#include <vector>

#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "economy/shop/shop_manager.h"
#include "features/offers/special_offer_view.h"
#include "map/popups/map_popup_manager.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "map/sidebuttons/side_map_buttons_system.h"
#include "views/manager/ui_view_manager.h"

// How special offers join the game: the game's reward rules and sorter, the module itself, its placement, its two map
// popups and the side buttons through which a running offer opens again.
namespace tobrin::features {

// These three have the types of the shared pointer parameters of
// SpecialOffersSystemBuilder::Build, so where they are the ones passed on, this system has to be
// built first.
struct SpecialOffersClientSystem {
  std::shared_ptr<IRewardInformationProvider> rewardInformationProvider;
  std::shared_ptr<ISpecialOffersSorter> specialOffersSorter;
  std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator;
};

// Also lets "Inventory" items of the shop's purchases reach the inventory; nothing else registers that receiver.
struct SpecialOffersClientSystemBuilder : ISystemBuilder {
  static SpecialOffersClientSystem Build(economy::IShopManager& shopManager,
                                         economy::ISupportedGameItemsRegistry& supportedGameItemsRegistry);
};

// Where the module's placement runnable runs while no placement configuration lists it. The boot gives it a
// placement that no point of the game runs, so only the configuration decides.
struct SpecialOffersInitializationData {
  shop::Placements::PlacementPointer placementIdentifier;
};

// What the map side needs from the module. The popup and side button builds take it by const
// reference, and the classes they serve hold shared pointers of these types, so the offers and
// services stay alive while a popup or a button still holds them.
struct SpecialOffersSystemResult {
  std::shared_ptr<AvailableSpecialOffers> availableSpecialOffers;
  std::shared_ptr<ISpecialOfferControllerFactory> specialOfferControllerFactory;
  std::shared_ptr<ISpecialOfferPopupController> popupController;
};

// Holds the built module together. Members are destroyed in reverse order of declaration: parts
// first, then the handler, then this struct's hold on the result. The position of a new field
// decides its place in that order.
struct SpecialOffersSystem {
  std::shared_ptr<SpecialOffersSystemResult> specialOffersSystemResult;
  std::shared_ptr<SpecialOffersHandler> handler;
  Owned parts;
};

// The services taken by reference stay with the caller and have to outlive whatever keeps a
// reference to them. The reward provider, the animator and the sorter come as shared pointers, so
// the module can hold them for itself.
struct SpecialOffersSystemBuilder {
  static SpecialOffersSystem Build(economy::IProducts& products, liveops::IFeatureManager& featureManager,
                                   IAnalytics& analytics, const IConfigurationRepositoryGetter& configuration,
                                   shop::Placements::IPlacementRunnableRegistry& placementRegistry,
                                   std::shared_ptr<IRewardInformationProvider> rewardInformationProvider,
                                   std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator,
                                   const SpecialOffersInitializationData& initializationData, economy::IShop& shop,
                                   economy::ISupportedGameItemsRegistry& supportedGameItemsRegistry,
                                   std::shared_ptr<ISpecialOffersSorter> specialOffersSorter,
                                   progression::IMainLevels& mainLevels, playerdata::IUserSettings& userSettings);
};

// Queues every valid offer at the start of a session.
class SpecialOfferStartSessionPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<SpecialOfferStartSessionPopup>& type);
  // In the initializers the parameter hides the member of the same name, so std::move empties the
  // parameter and not the member. Code added to the constructor body would see the emptied
  // parameters under these names and would need this-> to reach the members.
  SpecialOfferStartSessionPopup(std::shared_ptr<AvailableSpecialOffers> availableOffers,
                                std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory,
                                std::shared_ptr<views::IViewPresenter> viewManager)
      : availableOffers(std::move(availableOffers)),
        controllerFactory(std::move(controllerFactory)),
        viewManager(std::move(viewManager)) {}
  // A popup takes part by adding routines to popupFlow, as PresentsManager does with AddPopup.
  // Adding nothing passes the turn.
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  std::shared_ptr<AvailableSpecialOffers> availableOffers;
  std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory;
  std::shared_ptr<views::IViewPresenter> viewManager;
};

// The automatic run at a map arrival.
class SpecialOfferNewOfferPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<SpecialOfferNewOfferPopup>& type);
  // Unlike the session start popup, this one gets neither the offers nor the controller factory.
  // It can reach an offer only through the popup controller, so the choice of offer lies there.
  SpecialOfferNewOfferPopup(std::shared_ptr<ISpecialOfferPopupController> popupController,
                            std::shared_ptr<views::IViewPresenter> viewPresenter)
      : popupController(std::move(popupController)), viewPresenter(std::move(viewPresenter)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  std::shared_ptr<ISpecialOfferPopupController> popupController;
  std::shared_ptr<views::IViewPresenter> viewPresenter;
};

// Returns nothing, so the caller gets no handle to the popups and can't take one out again through
// this build.
struct SpecialOffersForMapPopupsSystemBuilder {
  static void Build(map::IMapPopupManager& mapPopupManager, const SpecialOffersSystemResult& result,
                    std::shared_ptr<views::IViewPresenter> viewManager);
};

// The button of a running offer: its picture and its countdown.
class SpecialOfferSideMapButton final : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<SpecialOfferSideMapButton>& type);
  void SetTexture(std::shared_ptr<Texture> texture);
  // Takes finished text. The button holds no offer and no clock, so its caller has to turn the
  // time left into words and call again as it runs down.
  void SetTimeLeft(const std::string& text);

  Ref<ui::UITextureQuad> textureQuad;
  Ref<ui::UILabel> timer;
};

// Stands for one offer, fixed at construction, and holds that offer's button, its fiber and its
// click subscription. Another offer needs another controller.
class SpecialOfferButtonController final : public Object, public map::SideMapButtons::ISideMapButtonController {
 public:
  static constexpr std::string_view kTemplate = "SpecialOffers/SpecialOfferSideButton";
  SpecialOfferButtonController(std::shared_ptr<ISpecialOffer> offer,
                               std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory,
                               std::shared_ptr<views::IViewPresenter> viewManager);
  ~SpecialOfferButtonController() override;
  // Only for an offer that has been shown and has time left; the countdown follows.
  bool VisibilityChecker(const std::any& data) const override;
  // Hands out the controller's own button under the interface type. No button is made here, and
  // the controller keeps its Ref.
  Ref<map::ISideMapButton> GetSideMapButtonInstance() override { return Ref<map::ISideMapButton>(button.Get()); }

 private:
  void Clicked();

  std::shared_ptr<ISpecialOffer> offer;
  std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory;
  std::shared_ptr<views::IViewPresenter> viewManager;
  // The fiber, the button and the subscription are declared after the offer and the services, so
  // they are destroyed before them, in the order clicked, button, fiber. Whatever they still use
  // of the first three members is there until they are gone.
  boot::Fiber fiber;
  Ref<SpecialOfferSideMapButton> button;
  Subscription clicked;
};

// Holds the offers next to the two services that a controller's constructor asks for, which is
// what it takes to make a controller for an offer without any further input.
class SpecialOfferButtonControllerFactory final : public map::SideMapButtons::ISideMapButtonControllerProvider {
 public:
  SpecialOfferButtonControllerFactory(std::shared_ptr<AvailableSpecialOffers> availableOffers,
                                      std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory,
                                      std::shared_ptr<views::IViewPresenter> viewManager)
      : availableOffers(std::move(availableOffers)),
        controllerFactory(std::move(controllerFactory)),
        viewManager(std::move(viewManager)) {}
  // The caller shares ownership of the controllers returned, and an empty vector means that there
  // is no button to place.
  std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>> CreateButtonControllers() override;

 private:
  std::shared_ptr<AvailableSpecialOffers> availableOffers;
  std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory;
  std::shared_ptr<views::IViewPresenter> viewManager;
};

// Like the popup build it returns nothing. The registry is the way by which the map reaches the
// button controllers.
struct SpecialOffersForSideMapButtonsSystemBuilder {
  static void Build(const SpecialOffersSystemResult& result,
                    map::SideMapButtons::ISideMapButtonControllerProviderRegistry& registry,
                    std::shared_ptr<views::IViewPresenter> viewManager);
};

}  // namespace tobrin::features
