/*
 * Builds the objects of the offers once, connects them to one another and hands them to the map.
 * The client builder makes the parts a game can replace, and the system builder takes these and
 * creates the rest from the handler upwards. Its result feeds the two map builders, one for popups
 * and one for side map buttons. Popups and buttons both show an offer through a flow of the same
 * controller factory, and differ in how they choose the offer and in the reason they report.
 */
#include "features/offers/special_offers_system.h"

#include "base/type_builder.h"
#include "platform/assets/asset_models.h"
#include "views/localization/l.h"

namespace tobrin::features {

// Runs before SpecialOffersSystemBuilder, whose parameters include the three kinds of object
// returned here. A game that wants another sorter or reward provider can pass its own there.
SpecialOffersClientSystem SpecialOffersClientSystemBuilder::Build(
    economy::IShopManager& shopManager, economy::ISupportedGameItemsRegistry& supportedGameItemsRegistry) {
  supportedGameItemsRegistry.RegisterSupportedGameItems(
      std::make_shared<economy::InventorySupportedGameItems>(shopManager));
  return {.rewardInformationProvider = std::make_shared<SpecialOffersRewardInformationProvider>(),
          .specialOffersSorter = std::make_shared<SpecialOffersSorter>(),
          .rewardAnimator = std::make_shared<shop::Rewards::RewardAnimator>()};
}

// The order of the lines follows the dependencies: each object is passed to the constructors of
// later ones. The handler, the cooldown, the reporter and the activation are each made once and
// shared, so that all users see the same state.
SpecialOffersSystem SpecialOffersSystemBuilder::Build(
    economy::IProducts& products, liveops::IFeatureManager& featureManager, IAnalytics& analytics,
    const IConfigurationRepositoryGetter& configuration,
    shop::Placements::IPlacementRunnableRegistry& placementRegistry,
    std::shared_ptr<IRewardInformationProvider> rewardInformationProvider,
    std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator,
    const SpecialOffersInitializationData& initializationData, economy::IShop& shop,
    economy::ISupportedGameItemsRegistry& supportedGameItemsRegistry,
    std::shared_ptr<ISpecialOffersSorter> specialOffersSorter, progression::IMainLevels& mainLevels,
    playerdata::IUserSettings& userSettings) {
  const ConfigGetter<SpecialOffersConfig> config(configuration);
  auto handler = std::make_shared<SpecialOffersHandler>(featureManager, config);
  // The reporter, the controller factory and the selector all get this object, so a cooldown reset
  // after one offer holds back the next automatic one.
  auto coolDown = std::make_shared<SpecialOffersGlobalCoolDown>(featureManager, handler);
  auto reporter = std::make_shared<AnalyticsReporter>(analytics, featureManager, coolDown);
  auto templates = std::make_shared<TemplateAssetFactory>();
  auto viewFactory = std::make_shared<SpecialOfferViewFactory>(templates);
  auto layoutCreator = std::make_shared<RewardLayoutCreator>(*rewardInformationProvider, templates);
  auto activation = std::make_shared<OfferActivation>(featureManager, handler, reporter);
  auto controllerFactory = std::make_shared<SpecialOfferControllerFactory>(
      viewFactory, coolDown, reporter, layoutCreator, shop, rewardAnimator, activation);
  auto offerFactory =
      std::make_shared<SpecialOfferFactory>(featureManager, handler, products, *rewardInformationProvider);
  auto availableOffers = std::make_shared<AvailableSpecialOffers>(featureManager, handler, offerFactory);
  // The sorter is moved because nothing below uses it; the other pointers are copied, as later
  // lines still need them.
  auto selector = std::make_shared<SpecialOfferSelector>(availableOffers, coolDown, reporter,
                                                         std::move(specialOffersSorter), mainLevels, config);
  auto popupController = std::make_shared<SpecialOfferPopupController>(selector, controllerFactory, activation,
                                                                       std::make_shared<DeferredPurchases>(shop));
  // The configuration of the placements lists it where it runs; without an entry it runs at the default placement.
  placementRegistry.RegisterRunnable(std::make_shared<SpecialOffersPlacementRunnable>(popupController),
                                     initializationData.placementIdentifier,
                                     shop::Placements::PlacementBehavior::Skippable);
  // The console command works on the same activation as the popups, so its deactivations take the
  // same path.
  RemoveAllSpecialOffersCommandHandler::InjectDependencies(availableOffers, activation);
  auto result = std::make_shared<SpecialOffersSystemResult>(
      SpecialOffersSystemResult{.availableSpecialOffers = availableOffers,
                                .specialOfferControllerFactory = controllerFactory,
                                .popupController = popupController});
  // A second entry next to the inventory items that the client builder registers; this one answers
  // from the handler and the user settings.
  supportedGameItemsRegistry.RegisterSupportedGameItems(
      std::make_shared<SpecialOffersSupportedGameItems>(handler, userSettings));
  featureManager.RegisterFeatureHandler(handler);
  // The parts keep objects alive that others only refer to. The offer factory and its offers hold
  // the reward provider by plain reference, so without its place in this list it could be
  // destroyed while they still use it.
  return {.specialOffersSystemResult = result,
          .handler = handler,
          .parts = {rewardInformationProvider, viewFactory, layoutCreator, offerFactory, selector}};
}

void SpecialOfferStartSessionPopup::Describe(TypeBuilder<SpecialOfferStartSessionPopup>& type) {
  type.FullName("TobrinNomwick.Providers.SpecialOfferStartSessionPopup");
}

// Adds one popup for every valid offer, in the listed order: three valid offers give three popups,
// and an empty list adds none. The selector, and with it the sorter, plays no part here. The
// number passed in is not used.
void SpecialOfferStartSessionPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  for (const auto& offer : availableOffers->GetValidOffers()) {
    popupFlow.AddPopup(controllerFactory->CreateFlow()->Run(viewManager, offer, FlowStartedReason::Automatic));
  }
}

void SpecialOfferNewOfferPopup::Describe(TypeBuilder<SpecialOfferNewOfferPopup>& type) {
  type.FullName("TobrinNomwick.Providers.SpecialOfferNewOfferPopup");
}

void SpecialOfferNewOfferPopup::TryShowPopup(int, views::PopupFlow& popupFlow) {
  // A run that shows nothing is a silent action, so that it neither counts as a popup nor holds back the level's
  // start view.
  if (popupController->HandOutPurchasesAndSelect()) {
    // Run gets no offer as an argument. It relies on the choice HandOutPurchasesAndSelect has just
    // made, so the two calls belong together in this order.
    popupFlow.AddPopup(popupController->Run(viewPresenter));
  } else {
    // Expired offers are cleared even when there is nothing to show. The action holds its own
    // pointer to the controller, because it may run after this method has returned.
    popupFlow.AddSilentAction([controller = popupController] { controller->DeactivateExpiredOffers(); });
  }
}

void SpecialOffersForMapPopupsSystemBuilder::Build(map::IMapPopupManager& mapPopupManager,
                                                   const SpecialOffersSystemResult& result,
                                                   std::shared_ptr<views::IViewPresenter> viewManager) {
  // The view manager is copied here and again below, as both popup objects need it.
  mapPopupManager.RegisterPopupObject(std::make_shared<SpecialOfferStartSessionPopup>(
      result.availableSpecialOffers, result.specialOfferControllerFactory, viewManager));
  mapPopupManager.RegisterPopupObject(std::make_shared<SpecialOfferNewOfferPopup>(result.popupController, viewManager));
}

void SpecialOfferSideMapButton::Describe(TypeBuilder<SpecialOfferSideMapButton>& type) {
  type.FullName("QuorvelModules.SpecialOffersForSideMapButtons.SpecialOfferSideMapButton")
      .Base<map::SideMapButton>()
      .Field("textureQuad", &SpecialOfferSideMapButton::textureQuad)
      .Field("timer", &SpecialOfferSideMapButton::timer);
}

// Null leaves the quad with the texture it has, so an offer without art of its own still has a
// usable button.
void SpecialOfferSideMapButton::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture) textureQuad->SetTexture(std::move(texture));
}

void SpecialOfferSideMapButton::SetTimeLeft(const std::string& text) { timer->SetText(text); }

SpecialOfferButtonController::SpecialOfferButtonController(
    std::shared_ptr<ISpecialOffer> offer, std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory,
    std::shared_ptr<views::IViewPresenter> viewManager)
    : offer(std::move(offer)), controllerFactory(std::move(controllerFactory)), viewManager(std::move(viewManager)) {
  button = platform::TypeQuery::Instantiate<SpecialOfferSideMapButton>(kTemplate);
  // The parameter of the same name was moved into the field and is now null, so this-> is needed
  // to reach the offer.
  button->SetTexture(this->offer->LoadSideMapButtonTexture());
  // The handler captures the address of this controller, so the controller must stay where it is
  // while the subscription lasts.
  clicked = button->Clicked.Subscribe([this](map::SideMapButton&) { Clicked(); });
}

// A flow started by a click does not outlive its controller.
SpecialOfferButtonController::~SpecialOfferButtonController() { fiber.Terminate(); }

// Decides whether the button shows and, although const, also refreshes its timer. The timer
// therefore moves on only as often as this is asked.
bool SpecialOfferButtonController::VisibilityChecker(const std::any&) const {
  const std::string timeLeft = offer->GetTimeLeft();
  // The end is recognised by its translated text, so GetTimeLeft has to use the same "Ended"
  // entry. If the two differ, an offer that ran out stays visible until it is deactivated.
  if (timeLeft == views::L::Get("Ended") || !offer->IsActivated()) return false;
  if (button) button->SetTimeLeft(timeLeft);
  return true;
}

void SpecialOfferButtonController::Clicked() {
  // A click on an offer that is no longer active does nothing, nor does a second click while the
  // first flow still runs. A fiber that was never started has to count as terminated, or the first
  // click would be lost.
  if (!offer->IsActivated() || !fiber.IsTerminated()) return;
  fiber.Start(controllerFactory->CreateFlow()->Run(viewManager, offer, FlowStartedReason::UserClick));
}

// Takes the offers that are valid at the time of the call. One that becomes valid later gets its
// button only when this is called again, while one that ends is hidden by its VisibilityChecker.
std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>>
SpecialOfferButtonControllerFactory::CreateButtonControllers() {
  std::vector<std::shared_ptr<map::SideMapButtons::ISideMapButtonController>> controllers;
  for (const auto& offer : availableOffers->GetValidOffers()) {
    controllers.push_back(std::make_shared<SpecialOfferButtonController>(offer, controllerFactory, viewManager));
  }
  return controllers;
}

// Registers the factory and not finished buttons, so the offers are read when the registry asks
// for controllers and not while the game is being set up.
void SpecialOffersForSideMapButtonsSystemBuilder::Build(
    const SpecialOffersSystemResult& result, map::SideMapButtons::ISideMapButtonControllerProviderRegistry& registry,
    std::shared_ptr<views::IViewPresenter> viewManager) {
  registry.Register(std::make_shared<SpecialOfferButtonControllerFactory>(
      result.availableSpecialOffers, result.specialOfferControllerFactory, std::move(viewManager)));
}

}  // namespace tobrin::features
