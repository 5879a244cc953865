/*
 * Declares the chain from a request for an interstitial to an open ad view: InterstitialProvider
 * gets a controller from the controller factory, and the controller gets its view and its spinner
 * from the view factory. The builder gives the provider and the controller factory the same
 * retriever and updater, so availability, requests and showings concern the same ads. On a
 * controller, ShowViewIfPossible comes first and WaitForClose after it. InterstitialSystem holds
 * what the builder made.
 */
#pragma once

#include <memory>
#include <string>

#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "boot/composition/system_builder.h"
#include "views/manager/view_state.h"
#include "views/wiring/ui_systems.h"

// Cross-promotion interstitials: a full-screen picture of one of the maker's other games, shown by the interstitial
// presenter after a level and by the map's side button.
namespace tobrin::ads::CrossPromotion {

// The controller's way to its screens. ShowSpinnerView returns the spinner that it opened, and the
// caller hands that same reference back to CloseSpinnerView.
class ICrossPromotionInterstitialViewFactory {
 public:
  virtual ~ICrossPromotionInterstitialViewFactory() = default;
  virtual Ref<CrossPromotionInterstitialView> CreateInterstitialView() = 0;
  virtual Ref<views::UIView> ShowSpinnerView() = 0;
  virtual void CloseSpinnerView(const Ref<views::UIView>& spinner) = 0;
};

class CrossPromotionInterstitialViewFactory final : public ICrossPromotionInterstitialViewFactory {
 public:
  CrossPromotionInterstitialViewFactory(IViewFactory& viewFactory, views::ISpinnerViewController& spinnerViewController)
      : viewFactory(viewFactory), spinnerViewController(spinnerViewController) {}

  Ref<CrossPromotionInterstitialView> CreateInterstitialView() override {
    return viewFactory.CreateCrossPromotionInterstitialView();
  }
  Ref<views::UIView> ShowSpinnerView() override;
  void CloseSpinnerView(const Ref<views::UIView>& spinner) override { spinnerViewController.CloseSpinnerView(spinner); }

 private:
  IViewFactory& viewFactory;
  views::ISpinnerViewController& spinnerViewController;
};

class IInterstitialViewController {
 public:
  virtual ~IInterstitialViewController() = default;
  // True when the view was opened.
  virtual bool ShowViewIfPossible(const AdGroupContext& adGroupContext) = 0;
  // Ends once the view has gone, however it went; at once when none is open.
  virtual Routine WaitForClose() = 0;
};

// Serves the showings of one holder. The view keeps the ad it opened with, while the retriever fetches the next.
class InterstitialViewController final : public IInterstitialViewController {
 public:
  InterstitialViewController(ICrossPromotionAdRetriever& crossPromotionAdRetriever,
                             ICrossPromotionAdUpdater& crossPromotionAdUpdater, views::IViewPresenter& viewPresenter,
                             ICrossPromotionInterstitialViewFactory& viewFactory);

  bool ShowViewIfPossible(const AdGroupContext& adGroupContext) override;
  Routine WaitForClose() override;
  bool IsShowing() const { return showing != nullptr; }

 private:
  // One opened view: the ad, its context, and whether its close has been reported.
  struct Showing {
    std::shared_ptr<ICrossPromotionAd> ad;
    AdGroupContext context;
    // Assigned when ShowViewInstance returns, which is after the handlers are subscribed. Wait
    // polls it to notice a view that left without raising Closed.
    views::UIViewState state;
    bool closeReported = false;
    void ReportClosed();
  };

  // Static, and given the showing itself, so the running routine touches no member of the
  // controller and stays with its own showing when a later one replaces the member.
  static Routine Wait(std::shared_ptr<Showing> showing);

  ICrossPromotionAdRetriever& crossPromotionAdRetriever;
  ICrossPromotionAdUpdater& crossPromotionAdUpdater;
  views::IViewPresenter& viewPresenter;
  ICrossPromotionInterstitialViewFactory& viewFactory;
  std::shared_ptr<Showing> showing;
  // The handlers of the latest view: ShowViewIfPossible clears them before it subscribes to the
  // next one, and they are released with the controller.
  Owned subscriptions;
};

class IInterstitialControllerFactory {
 public:
  virtual ~IInterstitialControllerFactory() = default;
  virtual std::shared_ptr<IInterstitialViewController> CreateViewController() = 0;
};

// Its shared pointers keep the view factory, the retriever and the updater alive, while the
// controllers that it makes get plain references to them. A controller must therefore not outlive
// the last owner of those objects.
class InterstitialControllerFactory final : public IInterstitialControllerFactory {
 public:
  InterstitialControllerFactory(views::IViewPresenter& viewPresenter,
                                std::shared_ptr<ICrossPromotionInterstitialViewFactory> viewFactory,
                                std::shared_ptr<ICrossPromotionAdRetriever> interstitialAdRetriever,
                                std::shared_ptr<ICrossPromotionAdUpdater> interstitialAdUpdater)
      : viewFactory(std::move(viewFactory)),
        interstitialAdRetriever(std::move(interstitialAdRetriever)),
        interstitialAdUpdater(std::move(interstitialAdUpdater)),
        viewPresenter(viewPresenter) {}

  std::shared_ptr<IInterstitialViewController> CreateViewController() override;

 private:
  std::shared_ptr<ICrossPromotionInterstitialViewFactory> viewFactory;
  std::shared_ptr<ICrossPromotionAdRetriever> interstitialAdRetriever;
  std::shared_ptr<ICrossPromotionAdUpdater> interstitialAdUpdater;
  views::IViewPresenter& viewPresenter;
};

class InterstitialProvider final : public IInterstitialProvider {
 public:
  InterstitialProvider(std::shared_ptr<ICrossPromotionAdRetriever> crossPromotionAdRetriever,
                       std::shared_ptr<ICrossPromotionAdUpdater> crossPromotionAdUpdater,
                       std::shared_ptr<IInterstitialControllerFactory> controllerFactory)
      : controllerFactory(std::move(controllerFactory)),
        crossPromotionAdRetriever(std::move(crossPromotionAdRetriever)),
        crossPromotionAdUpdater(std::move(crossPromotionAdUpdater)) {}

  // Asks the retriever anew at each call and keeps no answer. An ad found here may be gone by the
  // time ShowInterstitial runs, which then ends without opening a view.
  bool IsInterstitialAvailable() const override {
    return crossPromotionAdRetriever->GetPresentablePromotion() != nullptr;
  }
  bool IsRequestingInterstitial() const override { return crossPromotionAdRetriever->IsRequesting(); }
  void RequestInterstitial() override { crossPromotionAdUpdater->UpdateCrossPromotionAd(); }
  int Priority() const override { return 1; }
  // The text is fixed and independent of the C++ namespace, so renaming or moving the class leaves
  // it unchanged.
  std::string FullTypeName() const override {
    return "QuorvelModules.CrossPromotion.Interstitials.InterstitialProvider";
  }
  Routine ShowInterstitial() override;

 private:
  static Routine Show(std::shared_ptr<IInterstitialViewController> controller);

  std::shared_ptr<IInterstitialControllerFactory> controllerFactory;
  std::shared_ptr<ICrossPromotionAdRetriever> crossPromotionAdRetriever;
  std::shared_ptr<ICrossPromotionAdUpdater> crossPromotionAdUpdater;
};

// What the builder hands back, for the caller to keep. The builder fills it by position, so a
// member added or moved here needs the same change in its return statement.
struct InterstitialSystem {
  std::shared_ptr<IInterstitialControllerFactory> InterstitialControllerFactory;
  std::shared_ptr<ICrossPromotionAdRetriever> InterstitialRetriever;
  std::shared_ptr<IAdSession> InterstitialSession;
  Owned parts;  // the stores, the cloud, the session and the updater that the retriever works through
};

struct InterstitialSystemBuilder {
  static constexpr std::string_view CROSS_PROMOTION_DOMAIN = "CrossPromotion";
  // This key and the next lie in the same domain and must differ, since each names a JSON object
  // of its own. A changed key no longer leads to what an earlier run saved under the old one.
  static constexpr std::string_view INTERSTITIAL_REQUEST_STATE_STORAGE_KEY = "InterstitialRequestStateDataStorage";
  static constexpr std::string_view INTERSTITIAL_METADATA_STORAGE_KEY = "InterstitialMetaDataStorage";
  // Goes to the session, the analytics events and the retriever alike, so that all three work for
  // one type of ad. It is the plain interstitial type, although the method below has "Rewarded" in
  // its name.
  static constexpr AdType TYPE = AdType::Interstitial;

  // Builds the interstitials' model and screens, and registers their provider with the presenter.
  static InterstitialSystem InitializeAndRegisterRewardedInterstitialProvider(
      IInterstitialPresenter& interstitialPresenter, IAdServerCloudInterface& adServerCloudInterface,
      ICloudResponseParser& cloudResponseParser, ICrossPromotionAdFactory& crossPromotionAdFactory,
      IGeneralDataRetriever& generalDataRetriever, platform::IGameSessionManager& gameSessionManager,
      const core::IQuorvelDateTime& dateTime, IViewFactory& viewFactory, views::IViewPresenter& viewManager,
      const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory,
      views::ISpinnerViewController& spinnerViewController, IUserProgressProvider& userProgressProvider,
      const IAdCreativeSelector& adCreativeSelector);
};

}  // namespace tobrin::ads::CrossPromotion
