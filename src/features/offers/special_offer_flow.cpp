/*
 * Takes a special offer from selection to claimed rewards. The popup controller has completed
 * purchases distributed, selects an offer and passes it to the flow, which activates it, starts
 * the cooldown and waits for a view controller to report whether it was bought. Shop and popup
 * meet in the pending purchases: GiveItems adds an offer's id while the shop distributes, and the
 * view controller takes that entry as proof of delivery. Distribution therefore has to run before
 * an outcome is judged.
 */
#include "features/offers/special_offer_flow.h"

#include "base/enum_name.h"
#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "views/localization/l.h"

namespace tobrin::features {
namespace {

// A template because the style structs share their fields but arrive as different optionals.
// Without a style the override flags stay false, while text and visibility still apply.
template <class Style>
LabelConfigDTO Label(bool show, const std::optional<Style>& style, std::string text, SpecialOfferTypeEnum type) {
  LabelConfigDTO config{.showLabel = show, .text = std::move(text), .offerType = type};
  if (style) {
    config.overrideColor = style->OverrideColor;
    config.labelColor = style->LabelColor;
    config.overrideStrokeColor = style->OverrideStrokeColor;
    config.strokeColor = style->StrokeColor;
    config.enableShadow = style->EnableShadow;
  }
  return config;
}

}  // namespace

void SpecialOffersSupportedGameItems::GiveItems(const std::vector<economy::GameItem>& items,
                                                const economy::PurchaseInfoDto&) {
  const auto data = handler->TypeData();
  if (!data) return;
  bool marked = false;
  for (const economy::GameItem& item : items) {
    if (!IsItemSupported(item)) continue;
    // The marker's ItemId is the offer's feature instance id, the key by which pending purchases
    // are looked up.
    data->AddPendingPurchase(item.ItemId);
    marked = true;
  }
  // In the frame of the distribution, so that the emptied list of completed purchases, the items and the marks reach
  // the disk in one commit.
  if (marked) userSettings.SaveLocalSettings();
}

SpecialOfferViewController::SpecialOfferViewController(ISpecialOfferViewFactory& viewFactory,
                                                       std::shared_ptr<IAnalyticsReporter> reporter,
                                                       std::shared_ptr<ISpecialOffer> offer,
                                                       IRewardLayoutCreator& rewardLayoutCreator, economy::IShop& shop)
    : viewFactory(viewFactory),
      reporter(std::move(reporter)),
      offer(std::move(offer)),
      rewardLayoutCreator(rewardLayoutCreator),
      shop(shop) {}

// Null until CreateView has run and again once the view is gone, so callers test the result or
// call it right after creation.
ISpecialOfferView* SpecialOfferViewController::View() const {
  return view ? dynamic_cast<ISpecialOfferView*>(view.Get()) : nullptr;
}

void SpecialOfferViewController::CreateView() {
  const auto meta = offer->GetMetaData();
  const SpecialOfferTypeEnum type = offer->GetType();
  const std::string buyText = views::L::Get(type == SpecialOfferTypeEnum::Free ? "FREE" : "Buy Now");
  // Meta data without an overview falls back to 0, PricePositionToTheRight. A number that names no
  // template makes the factory throw before `view` is set.
  const int offerTemplate = meta && meta->Overview ? meta->Overview->SpecialOfferTemplate : 0;
  ISpecialOfferView& created = viewFactory.CreateView(*offer, offerTemplate);
  view = Ref<views::UIView>(&created.AsView());
  created.SetVisibilityOnDismissButton(meta && meta->Overview && meta->Overview->ShowDismissButton);
  created.SetTexture(offer->LoadTexture());

  // An empty price text hides its label, so an offer without an old price shows only the new one.
  const std::string priceNow = offer->GetPriceNow();
  const std::string priceBefore = offer->GetPriceBefore();
  const std::string reduction = meta && meta->Discount ? meta->Discount->PriceReduction : std::string();
  const bool showTimer = meta && meta->Timer && meta->Timer->ShowLabel;
  created.SetupNewPrice(Label(!priceNow.empty(), meta ? meta->NewPrice : std::nullopt, priceNow, type));
  created.SetupOldPrice(Label(!priceBefore.empty(), meta ? meta->OldPrice : std::nullopt, priceBefore, type));
  created.SetupBuyNow(
      Label(meta && meta->BuyNow && meta->BuyNow->ShowLabel, meta ? meta->BuyNow : std::nullopt, buyText, type));
  const auto discount = meta ? meta->Discount : std::nullopt;
  // The second label gets the same style and visibility but no text. With a PriceReduction of "30"
  // the first is formatted from "{0}%" to "30%"; an empty reduction hides both.
  created.SetupReductionLabels(Label(!reduction.empty(), discount, Format(views::L::Get("{0}%"), reduction), type),
                               Label(!reduction.empty(), discount, "", type));
  created.SetupTimer(Label(showTimer, meta ? meta->Timer : std::nullopt, offer->GetTimeLeft(), type));
  if (meta && meta->Rewards && meta->Rewards->AutomaticRewardLayout) {
    created.SetRewardContent(rewardLayoutCreator.Create(offer->GetReward()));
  }
  if (showTimer) {
    created.SetTimeLeft(offer->GetTimeLeft());
    // The callback shares ownership of the offer and does not refer to the controller, so it stays
    // valid for as long as the view keeps it.
    created.StartTimeLeftUpdates([offer = offer] { return offer->GetTimeLeft(); });
  }
}

Routine SpecialOfferViewController::ShowView(std::shared_ptr<views::IViewPresenter> viewPresenter,
                                             EnumeratorResult<bool> result) {
  // Also covers exits that skip the plain reset below. A purchase callback that arrives later sees
  // `waiting` false and leaves the ended showing alone.
  co_yield Fiber::OnExit{[self = SharedFrom(*this)] { self->waiting = false; }};
  CreateView();
  ISpecialOfferView* created = View();
  created->OnAcceptButtonClicked.Add(this, [this] { OnAccept(); });
  created->OnDismissButtonClicked.Add(this, [this] { OnDismiss(); });
  viewPresenter->ShowViewInstance(view);
  waiting = true;
  // A purchase already delivered when the popup opens completes at once: closeView is then set,
  // the loop is skipped and the result is true.
  if (offer->PendingPurchaseExists()) CompletePurchase(true);
  // A view that goes some other way ends the wait as a close would.
  while (!closeView && view && !view->IsClosing()) {
    co_yield kNextFrame;
    // The store confirms a purchase after its sheet has closed: handed out at once, it ends the offer instead of
    // leaving it on sale to be paid a second time.
    if (purchaseAborted && !purchaseRunning && !closeView) {
      // Polled every frame after an abort. During a second attempt purchaseRunning holds this
      // back, as PurchaseDone then distributes and judges the outcome itself.
      shop.DistributeCompletedPurchases();
      if (offer->PendingPurchaseExists()) CompletePurchase(true);
    }
  }
  waiting = false;
  result.Set(purchased);
  // The view closes with 1 for a purchase and 0 otherwise; one that is already closing is not
  // closed again.
  if (view && !view->IsClosing()) view->Close(purchased ? 1 : 0);
}

std::string SpecialOfferViewController::PurchaseType() const { return std::string(EnumName(offer->GetType())); }

void SpecialOfferViewController::OnAccept() {
  // Clicks count only while the popup waits and nothing has yet decided to close it.
  if (!waiting || closeView) return;
  const std::string iapIdentifier = offer->GetIAPIdentifierNow();
  const int coinPrice = offer->GetCoinPriceNow();
  reporter->LogSpecialOfferBuyStarted(*offer, 0, PurchaseType(), iapIdentifier, coinPrice,
                                      offer->GetCommaSeparatedRewardList());
  economy::PurchaseDTO purchase{.iapIdentifier = iapIdentifier,
                                .coinPrice = coinPrice,
                                .coinAnimationTarget = view ? Ref<SceneObject>(&view->Owner()) : Ref<SceneObject>(),
                                .gameItems = offer->GetRewardsAsGameItems()};
  // While it runs, the close button and back do nothing.
  purchaseRunning = true;
  // The flag is set before the call, so a callback fired inside Purchase still leaves it cleared.
  // The callback keeps the controller alive until the shop answers, even if the flow has ended by
  // then.
  shop.Purchase(std::move(purchase), "specialOffer", [self = SharedFrom(*this)] { self->PurchaseDone(); });
}

// The callback carries no outcome, so success is read from the pending entry that distribution
// leaves behind.
void SpecialOfferViewController::PurchaseDone() {
  purchaseRunning = false;
  shop.DistributeCompletedPurchases();
  // A flow that has ended leaves the delivered purchase to the next automatic run.
  if (!waiting) return;
  if (offer->PendingPurchaseExists()) {
    CompletePurchase(false);
  } else {
    // The popup stays open: the player can try again or dismiss it, and the wait loop starts
    // polling for a late confirmation.
    purchaseAborted = true;
    reporter->LogSpecialOfferBuyAborted(*offer, 0, PurchaseType(), offer->GetIAPIdentifierNow(),
                                        offer->GetCoinPriceNow(), offer->GetCommaSeparatedRewardList());
  }
}

// `deferredPurchase` is false only when the purchase callback itself found the delivery. The
// pending entry is consumed so that a later run does not complete the same purchase again. Closing
// is left to the wait loop, which sees closeView.
void SpecialOfferViewController::CompletePurchase(bool deferredPurchase) {
  reporter->LogSpecialOfferBuyPurchased(*offer, 0, PurchaseType(), offer->GetIAPIdentifierNow(),
                                        offer->GetCoinPriceNow(), offer->GetCommaSeparatedRewardList(),
                                        deferredPurchase);
  offer->ConsumePendingPurchase();
  closeView = true;
  purchased = true;
}

void SpecialOfferViewController::OnDismiss() {
  if (purchaseRunning) return;
  closeView = true;
}

Routine SpecialOfferFlow::Run(std::shared_ptr<views::IViewPresenter> viewPresenter,
                              std::shared_ptr<ISpecialOffer> offer, FlowStartedReason reason) {
  offerActivation->EnsureOfferIsActivated(*offer);
  // The showing and the cooldown are recorded before the popup opens, so an offer dismissed at
  // once still counts as shown.
  offer->SetLastShowingTimeStamp();
  coolDown->Reset();
  reporter->LogSpecialOfferFlowStarted(*offer, reason);
  const auto controller = controllerFactory.CreateViewController(offer);
  EnumeratorResult<bool> purchased;
  co_yield controller->ShowView(viewPresenter, purchased);
  // An offer that was not bought stays active and can be selected again.
  if (!purchased.Value()) co_return;
  co_yield rewardAnimator->AnimateClaimingRewards(offer->GetReward());
  offerActivation->DeactivateOffer(offer->FeatureInstanceId(), DeactivationReason::RewardGiven);
}

// Distributing first means the pending entries are up to date when the selector chooses. The
// result is null when there is nothing to show.
std::shared_ptr<ISpecialOffer> SpecialOfferPopupController::HandOutPurchasesAndSelect() {
  deferredPurchases->HandleDeferredPurchases();
  return selector->GetOffer();
}

Routine SpecialOfferPopupController::Run(std::shared_ptr<views::IViewPresenter> viewPresenter) {
  if (const auto offer = HandOutPurchasesAndSelect()) {
    PopupFlowStarted.Raise();
    co_yield controllerFactory->CreateFlow()->Run(viewPresenter, offer, FlowStartedReason::Automatic);
  }
  // Runs whether or not an offer was shown, and only after the flow has ended, so this call cannot
  // deactivate an offer while its popup is open.
  offerActivation->DeactivateExpiredOffers();
}

Routine SpecialOffersPlacementRunnable::Run(
    std::shared_ptr<shop::Placements::IPlacementViewMediator> placementViewMediator) {
  // The mediator serves as the view presenter, so the popup is shown through the placement that
  // started this run.
  co_yield popupController->Run(placementViewMediator);
}

}  // namespace tobrin::features
