#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "base/routine.h"
#include "economy/shop_items/shop_purchasing.h"
#include "features/offers/special_offers.h"
#include "playerdata/settings/user_settings.h"
#include "shop/placements/placements.h"
#include "shop/rewards/reward_view.h"
#include "views/manager/view_state.h"

// An offer once it is to be shown: the automatic popup run, the flow that shows the offer and finishes it once bought,
// the purchase through the shop, and purchases that complete while no view waits for them.
namespace tobrin::features {

// How one label of the popup is set up.
struct LabelConfigDTO {
  bool showLabel = false;
  bool overrideColor = false;
  Color labelColor;
  bool overrideStrokeColor = false;
  Color strokeColor;
  bool enableShadow = false;
  std::string text;
  SpecialOfferTypeEnum offerType = SpecialOfferTypeEnum::IAP;
};

// The contents of an offer as laid out in the popup.
class IRewardLayout {
 public:
  virtual ~IRewardLayout() = default;
  virtual void DoLayout(const std::vector<economy::ItemAmount>& rewards,
                        const IRewardInformationProvider& rewardInformationProvider) = 0;
  virtual void SetupGrid(int columns) = 0;
};

// The offer popup as the flow sees it.
class ISpecialOfferView {
 public:
  virtual ~ISpecialOfferView() = default;
  Event<> OnAcceptButtonClicked;
  Event<> OnDismissButtonClicked;
  virtual views::UIView& AsView() = 0;
  virtual void SetTexture(std::shared_ptr<Texture> texture) = 0;
  virtual void SetTimeLeft(const std::string& text) = 0;
  // The layout is a RewardLayout component; its object goes under the view's pivot.
  virtual void SetRewardContent(Ref<IRewardLayout> rewardLayout) = 0;
  virtual void SetVisibilityOnDismissButton(bool visible) = 0;
  virtual void SetupNewPrice(const LabelConfigDTO& config) = 0;
  virtual void SetupOldPrice(const LabelConfigDTO& config) = 0;
  virtual void SetupReductionLabels(const LabelConfigDTO& first, const LabelConfigDTO& second) = 0;
  virtual void SetupBuyNow(const LabelConfigDTO& config) = 0;
  virtual void SetupTimer(const LabelConfigDTO& config) = 0;
  // Every 0.1 s for as long as the view lives.
  virtual void StartTimeLeftUpdates(std::function<std::string()> timeLeft) = 0;
};

class ISpecialOfferViewFactory {
 public:
  virtual ~ISpecialOfferViewFactory() = default;
  // Throws for a template that names none.
  virtual ISpecialOfferView& CreateView(const ISpecialOffer& offer, int offerTemplate) = 0;
};

class IRewardLayoutCreator {
 public:
  virtual ~IRewardLayoutCreator() = default;
  // Throws for rewards that no layout shows.
  virtual Ref<IRewardLayout> Create(const std::vector<economy::ItemAmount>& rewards) = 0;
};

class IDeferredPurchases {
 public:
  virtual ~IDeferredPurchases() = default;
  virtual void HandleDeferredPurchases() = 0;
};

class DeferredPurchases final : public IDeferredPurchases {
 public:
  explicit DeferredPurchases(economy::IShop& shop) : shop(shop) {}
  void HandleDeferredPurchases() override { shop.DistributeCompletedPurchases(); }

 private:
  economy::IShop& shop;
};

// Takes the marker item of an offer's purchase: the offer's id joins the pending purchases, saved together with the
// emptied list of completed purchases and the delivered items.
class SpecialOffersSupportedGameItems final : public economy::ISupportedGameItems {
 public:
  SpecialOffersSupportedGameItems(std::shared_ptr<SpecialOffersHandler> handler,
                                  playerdata::IUserSettings& userSettings)
      : handler(std::move(handler)), userSettings(userSettings) {}
  bool IsItemSupported(const economy::GameItem& item) const override { return item.ItemType == handler->FeatureType(); }
  void GiveItems(const std::vector<economy::GameItem>& items, const economy::PurchaseInfoDto& info) override;

 private:
  std::shared_ptr<SpecialOffersHandler> handler;
  playerdata::IUserSettings& userSettings;
};

// One showing of an offer's popup.
class ISpecialOfferViewController {
 public:
  virtual ~ISpecialOfferViewController() = default;
  // Shows the offer's view until it closes, and leaves in `purchased` whether the offer was bought.
  virtual Routine ShowView(std::shared_ptr<views::IViewPresenter> viewPresenter, EnumeratorResult<bool> purchased) = 0;
};

class ISpecialOfferFlow;

class ISpecialOfferControllerFactory {
 public:
  virtual ~ISpecialOfferControllerFactory() = default;
  virtual std::shared_ptr<ISpecialOfferFlow> CreateFlow() = 0;
  virtual std::shared_ptr<ISpecialOfferViewController> CreateViewController(std::shared_ptr<ISpecialOffer> offer) = 0;
};

class ISpecialOfferFlow {
 public:
  virtual ~ISpecialOfferFlow() = default;
  virtual Routine Run(std::shared_ptr<views::IViewPresenter> viewPresenter, std::shared_ptr<ISpecialOffer> offer,
                      FlowStartedReason reason) = 0;
};

// One showing of an offer's popup, with its purchase.
class SpecialOfferViewController final : public Object, public ISpecialOfferViewController {
 public:
  SpecialOfferViewController(ISpecialOfferViewFactory& viewFactory, std::shared_ptr<IAnalyticsReporter> reporter,
                             std::shared_ptr<ISpecialOffer> offer, IRewardLayoutCreator& rewardLayoutCreator,
                             economy::IShop& shop);
  Routine ShowView(std::shared_ptr<views::IViewPresenter> viewPresenter, EnumeratorResult<bool> purchased) override;

 private:
  ISpecialOfferView* View() const;
  void CreateView();
  void OnAccept();
  void OnDismiss();
  void PurchaseDone();
  void CompletePurchase(bool deferredPurchase);
  std::string PurchaseType() const;

  ISpecialOfferViewFactory& viewFactory;
  std::shared_ptr<IAnalyticsReporter> reporter;
  std::shared_ptr<ISpecialOffer> offer;
  IRewardLayoutCreator& rewardLayoutCreator;
  economy::IShop& shop;
  Ref<views::UIView> view;
  bool closeView = false;
  bool purchased = false;
  bool waiting = false;
  bool purchaseRunning = false;
  // A purchase ended without a delivery; the store may still confirm it while the view waits.
  bool purchaseAborted = false;
};

class SpecialOfferFlow final : public Object, public ISpecialOfferFlow {
 public:
  SpecialOfferFlow(ISpecialOfferControllerFactory& controllerFactory, std::shared_ptr<IAnalyticsReporter> reporter,
                   std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown,
                   std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator,
                   std::shared_ptr<OfferActivation> offerActivation)
      : controllerFactory(controllerFactory),
        reporter(std::move(reporter)),
        coolDown(std::move(coolDown)),
        rewardAnimator(std::move(rewardAnimator)),
        offerActivation(std::move(offerActivation)) {}
  Routine Run(std::shared_ptr<views::IViewPresenter> viewPresenter, std::shared_ptr<ISpecialOffer> offer,
              FlowStartedReason reason) override;

 private:
  ISpecialOfferControllerFactory& controllerFactory;
  std::shared_ptr<IAnalyticsReporter> reporter;
  std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown;
  std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator;
  std::shared_ptr<OfferActivation> offerActivation;
};

class SpecialOfferControllerFactory final : public ISpecialOfferControllerFactory {
 public:
  SpecialOfferControllerFactory(std::shared_ptr<ISpecialOfferViewFactory> viewFactory,
                                std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown,
                                std::shared_ptr<IAnalyticsReporter> reporter,
                                std::shared_ptr<IRewardLayoutCreator> rewardLayoutCreator, economy::IShop& shop,
                                std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator,
                                std::shared_ptr<OfferActivation> offerActivation)
      : viewFactory(std::move(viewFactory)),
        coolDown(std::move(coolDown)),
        reporter(std::move(reporter)),
        rewardLayoutCreator(std::move(rewardLayoutCreator)),
        shop(shop),
        rewardAnimator(std::move(rewardAnimator)),
        offerActivation(std::move(offerActivation)) {}
  std::shared_ptr<ISpecialOfferFlow> CreateFlow() override {
    return std::make_shared<SpecialOfferFlow>(*this, reporter, coolDown, rewardAnimator, offerActivation);
  }
  std::shared_ptr<ISpecialOfferViewController> CreateViewController(std::shared_ptr<ISpecialOffer> offer) override {
    return std::make_shared<SpecialOfferViewController>(*viewFactory, reporter, std::move(offer), *rewardLayoutCreator,
                                                        shop);
  }

 private:
  std::shared_ptr<ISpecialOfferViewFactory> viewFactory;
  std::shared_ptr<SpecialOffersGlobalCoolDown> coolDown;
  std::shared_ptr<IAnalyticsReporter> reporter;
  std::shared_ptr<IRewardLayoutCreator> rewardLayoutCreator;
  economy::IShop& shop;
  std::shared_ptr<shop::Rewards::IRewardAnimator> rewardAnimator;
  std::shared_ptr<OfferActivation> offerActivation;
};

class ISpecialOfferPopupController {
 public:
  virtual ~ISpecialOfferPopupController() = default;
  Event<> PopupFlowStarted;
  virtual Routine Run(std::shared_ptr<views::IViewPresenter> viewPresenter) = 0;
  // The first steps of a run without its view: hands out delivered purchases and says what the run would show.
  virtual std::shared_ptr<ISpecialOffer> HandOutPurchasesAndSelect() = 0;
  virtual void DeactivateExpiredOffers() = 0;
};

// The automatic run: delivered purchases first, then the selected offer, then the end of expired ones.
class SpecialOfferPopupController final : public Object, public ISpecialOfferPopupController {
 public:
  SpecialOfferPopupController(std::shared_ptr<SpecialOfferSelector> selector,
                              std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory,
                              std::shared_ptr<OfferActivation> offerActivation,
                              std::shared_ptr<IDeferredPurchases> deferredPurchases)
      : selector(std::move(selector)),
        controllerFactory(std::move(controllerFactory)),
        offerActivation(std::move(offerActivation)),
        deferredPurchases(std::move(deferredPurchases)) {}
  Routine Run(std::shared_ptr<views::IViewPresenter> viewPresenter) override;
  std::shared_ptr<ISpecialOffer> HandOutPurchasesAndSelect() override;
  void DeactivateExpiredOffers() override { offerActivation->DeactivateExpiredOffers(); }

 private:
  std::shared_ptr<SpecialOfferSelector> selector;
  std::shared_ptr<ISpecialOfferControllerFactory> controllerFactory;
  std::shared_ptr<OfferActivation> offerActivation;
  std::shared_ptr<IDeferredPurchases> deferredPurchases;
};

class SpecialOffersPlacementRunnable final : public Object, public shop::Placements::IPlacementRunnableNoBreak {
 public:
  static constexpr std::string_view kId = "AvailableSpecialOffers";
  explicit SpecialOffersPlacementRunnable(std::shared_ptr<ISpecialOfferPopupController> popupController)
      : popupController(std::move(popupController)) {}
  std::string ID() const override { return std::string(kId); }
  Routine Run(std::shared_ptr<shop::Placements::IPlacementViewMediator> placementViewMediator) override;

 private:
  std::shared_ptr<ISpecialOfferPopupController> popupController;
};

}  // namespace tobrin::features
