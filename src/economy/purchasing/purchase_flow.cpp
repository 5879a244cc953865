/*
 * Runs one purchase behind a progress view. The flow refuses at once while the store has an active
 * session; otherwise it shows the view, waits briefly and hands the result object on to the store,
 * which fills it in. Closing the view is tied to the end of the flow, not to a successful
 * purchase.
 */
#include "economy/purchasing/purchase_flow.h"

#include "boot/fibers/fiber.h"
#include "economy/purchasing/store.h"
#include "platform/assets/asset_models.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::economy {

void ProgressView::Describe(TypeBuilder<ProgressView>& type) {
  type.Base<views::UIView>().Field("label", &ProgressView::label);
}

void ProgressView::Initialize(std::string_view text) { label->SetText(text); }

void ProgressViewController::ShowView() {
  if (!views::UIViewManager::HasInstance()) return;
  // Its template goes with it, as that of a view that the manager makes: a purchase now and then holds nothing between.
  views::BringingIn bringing;
  view = platform::TypeQuery::Instantiate<ProgressView>(ProgressView::kTemplate);
  view->broughtIn = bringing.Take();
  view->Initialize(views::L::Get("Please wait..."));
  views::UIViewManager::Instance().ShowViewInstance(view);
}

void ProgressViewController::CloseView() {
  // There is no view if none was shown, and clearing it makes a second call harmless.
  if (view) view->CloseView();
  view = nullptr;
}

Routine PurchaseFlow::DoPurchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) {
  // Checked before the view is created, so a refused purchase shows nothing.
  if (store.IsSessionActive()) {
    result.Set({.Status = PurchaseStatus::AnotherPurchaseInProgress,
                .Error = std::string(Store::kAnotherPurchaseError),
                .SessionId = std::string()});
    co_return;
  }
  progressViewController = viewControllerFactory.CreateProgressViewController();
  progressViewController->ShowView();
  // However the flow ends, the view goes.
  co_yield Fiber::OnExit{[controller = progressViewController] { controller->CloseView(); }};
  // The wait comes before the store is asked, so it delays each purchase by half a second.
  co_yield Fiber::Wait{kMinAmountOfProgressViewTime};
  co_yield store.Purchase(product, result);
}

}  // namespace tobrin::economy
