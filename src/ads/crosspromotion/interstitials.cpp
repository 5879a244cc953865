/*
 * Opens a cross-promotion interstitial, reports what becomes of it, and wires up the objects that
 * do so. ShowViewIfPossible takes a presentable ad, has the next one requested and opens a view;
 * from then on the view's events and the Wait routine work on one shared Showing, whose flag lets
 * a single close report through. InterstitialProvider runs that sequence on a new controller at
 * each call. The builder creates the objects in the order in which they depend on each other and
 * registers the provider last.
 */
#include "ads/crosspromotion/interstitials.h"

#include "platform/storage/local_storage_object.h"
#include "views/localization/l.h"

namespace tobrin::ads::CrossPromotion {

Ref<views::UIView> CrossPromotionInterstitialViewFactory::ShowSpinnerView() {
  return spinnerViewController.ShowSpinnerView(views::L::Get("Please wait"));
}

InterstitialViewController::InterstitialViewController(ICrossPromotionAdRetriever& crossPromotionAdRetriever,
                                                       ICrossPromotionAdUpdater& crossPromotionAdUpdater,
                                                       views::IViewPresenter& viewPresenter,
                                                       ICrossPromotionInterstitialViewFactory& viewFactory)
    : crossPromotionAdRetriever(crossPromotionAdRetriever),
      crossPromotionAdUpdater(crossPromotionAdUpdater),
      viewPresenter(viewPresenter),
      viewFactory(viewFactory) {}

void InterstitialViewController::Showing::ReportClosed() {
  if (closeReported) return;
  // Set before the ad is told, so that even a call from within ReportAsClosed finds it set. The
  // Closed event and Wait may both come here for one view, and the ad still hears of one close.
  closeReported = true;
  ad->ReportAsClosed(context);
}

bool InterstitialViewController::ShowViewIfPossible(const AdGroupContext& adGroupContext) {
  const std::shared_ptr<ICrossPromotionAd> ad = crossPromotionAdRetriever.GetPresentablePromotion();
  if (!ad) {
    // With nothing to present, this attempt only prompts the updater. The caller gets false now
    // and has to try again later for whatever that brings.
    crossPromotionAdUpdater.UpdateCrossPromotionAd();
    return false;
  }
  crossPromotionAdRetriever.RequestNewPromotion();
  const auto opened = std::make_shared<Showing>(Showing{.ad = ad, .context = adGroupContext});
  showing = opened;
  const Ref<CrossPromotionInterstitialView> view = viewFactory.CreateInterstitialView();
  view->Initialize(*ad);
  // The handlers hold the showing weakly, so a subscription does not prolong its life: once the
  // controller and any running Wait have let go of it, a late event finds nothing and returns.
  const std::weak_ptr<Showing> weak = opened;
  subscriptions.clear();
  subscriptions.push_back(std::make_shared<Subscription>(view->Closed.Subscribe([weak] {
    const auto alive = weak.lock();
    if (!alive) return;
    alive->ReportClosed();
    if (const Ref<views::UIView> closing = alive->state.View(); closing && !closing->IsClosing()) closing->Close(0);
  })));
  // The handler and its callback keep the factory's address, not the controller's, so closing the
  // spinner does not need the controller to be alive still. The factory itself must outlive the
  // callback.
  ICrossPromotionInterstitialViewFactory* factory = &viewFactory;
  subscriptions.push_back(std::make_shared<Subscription>(view->ClickedAd.Subscribe([weak, factory] {
    const auto alive = weak.lock();
    if (!alive || alive->closeReported) return;
    alive->ad->ReportAsClicked(alive->context);
    const Ref<views::UIView> spinner = factory->ShowSpinnerView();
    alive->ad->SendToStoreOrLaunchGame(alive->context, [factory, spinner] { factory->CloseSpinnerView(spinner); });
  })));
  opened->state = viewPresenter.ShowViewInstance(view);
  ad->ReportAsShown(adGroupContext);
  return true;
}

// A view that went some other way, as when every view closes for a link, counts as closed too.
Routine InterstitialViewController::Wait(std::shared_ptr<Showing> showing) {
  while (!showing->closeReported && !showing->state.IsClosed()) co_yield NextFrame{};
  // Does nothing after a close that came through the event. For a view that left without one this
  // is the only report, so it depends on somebody running this routine.
  showing->ReportClosed();
}

Routine InterstitialViewController::WaitForClose() {
  if (!showing) return {};
  return Wait(showing);
}

std::shared_ptr<IInterstitialViewController> InterstitialControllerFactory::CreateViewController() {
  return std::make_shared<InterstitialViewController>(*interstitialAdRetriever, *interstitialAdUpdater, viewPresenter,
                                                      *viewFactory);
}

// Taken by value, so the routine keeps the controller and its subscriptions until the view has
// gone. ShowInterstitial passes a new controller that has no other owner here.
Routine InterstitialProvider::Show(std::shared_ptr<IInterstitialViewController> controller) {
  if (!controller->ShowViewIfPossible(AdGroupContext(AdGroupContext::POPUP))) co_return;
  co_yield controller->WaitForClose();
}

Routine InterstitialProvider::ShowInterstitial() { return Show(controllerFactory->CreateViewController()); }

InterstitialSystem InterstitialSystemBuilder::InitializeAndRegisterRewardedInterstitialProvider(
    IInterstitialPresenter& interstitialPresenter, IAdServerCloudInterface& adServerCloudInterface,
    ICloudResponseParser& cloudResponseParser, ICrossPromotionAdFactory& crossPromotionAdFactory,
    IGeneralDataRetriever& generalDataRetriever, platform::IGameSessionManager& gameSessionManager,
    const core::IQuorvelDateTime& dateTime, IViewFactory& viewFactory, views::IViewPresenter& viewManager,
    const ICrossPromotionAnalyticsDataFactory& analyticsDataFactory,
    views::ISpinnerViewController& spinnerViewController, IUserProgressProvider& userProgressProvider,
    const IAdCreativeSelector& adCreativeSelector) {
  const std::string domain(CROSS_PROMOTION_DOMAIN);
  auto requestState =
      std::make_shared<RequestStateHandler>(std::make_shared<platform::LocalStorageJSONObject<RequestState>>(
          platform::PlayerPrefsSignedString(domain, std::string(INTERSTITIAL_REQUEST_STATE_STORAGE_KEY))));
  auto cloud =
      std::make_shared<InterstitialAdCloud>(adServerCloudInterface, cloudResponseParser, requestState, dateTime);
  auto storage = std::make_shared<platform::LocalStorageJSONObject<CrossPromotionAdRetrieverData>>(
      platform::PlayerPrefsSignedString(domain, std::string(INTERSTITIAL_METADATA_STORAGE_KEY)));
  auto session = std::make_shared<AdSession>(TYPE, generalDataRetriever, gameSessionManager);
  auto events = std::make_shared<CrossPromotionAnalyticsEventFactory>(TYPE, analyticsDataFactory, adCreativeSelector);
  auto retriever =
      std::make_shared<CrossPromotionAdRetriever>(TYPE, crossPromotionAdFactory, session, *cloud, storage,
                                                  generalDataRetriever, events, dateTime, userProgressProvider);
  auto interstitialViewFactory =
      std::make_shared<CrossPromotionInterstitialViewFactory>(viewFactory, spinnerViewController);
  auto updater = std::make_shared<CrossPromotionAdUpdater>(*retriever, generalDataRetriever, dateTime, requestState);
  auto controllerFactory =
      std::make_shared<InterstitialControllerFactory>(viewManager, interstitialViewFactory, retriever, updater);
  interstitialPresenter.Register(std::make_shared<InterstitialProvider>(retriever, updater, controllerFactory));
  // The retriever was given *cloud and not the shared pointer, so `parts` is what keeps the cloud
  // alive. The registered provider shares the retriever but not the cloud: keep the returned
  // system for as long as the presenter may use the provider.
  return {controllerFactory, retriever, session, {cloud, requestState, storage, events}};
}

}  // namespace tobrin::ads::CrossPromotion
