/*
 * Builds the view manager with its analytics at boot, and puts small adapters over it for modules
 * that do not know the concrete views. Showing goes from an adapter to the manager, closing goes
 * straight to the view with the result 0, and the manager's events are passed on under the
 * wrapper's names. The adapters keep the manager by reference, so it must outlive them.
 */
#include "views/wiring/ui_systems.h"

#include "base/type_registry.h"
#include "views/dialogs/stock_views.h"

namespace tobrin::views {

ZunderUISystem ZunderUISystemBuilder::Build(IAnalytics& analytics, const ZunderUiInitializationData& data) {
  const std::shared_ptr<UIViewManager> manager = UIViewManager::CreateInstance(
      data.localizationFunction, data.recordDebugData, data.actionQueueSize, data.backQuadAlpha);
  manager->BackQuadColor = data.backQuadColor;
  const auto focus = std::make_shared<FocusChangeEvents>();
  // The factory is given the focus events by reference, so the returned system holds focus,
  // factory and reporters together to keep them alive.
  const auto factory = std::make_shared<ViewReporterFactory>(*focus, std::make_shared<const ViewClock>(), analytics);
  const auto reporters = std::make_shared<ViewReporterRepository>(*manager, factory);
  reporters->Setup();
  // The manager goes in twice, as two interfaces of one shared object.
  return {manager, manager, {focus, factory, reporters}};
}

// The progress view belongs to the map, which the framework cannot name.
Ref<UIView> SpinnerViewController::ShowSpinnerView(std::string message) {
  const Type* progressView = TypeRegistry::Global().Find("tobrin.map.ProgressView");
  if (!progressView) return nullptr;
  return viewManager.ShowView(progressView->id, ViewParameters(std::move(message))).View();
}

void SpinnerViewController::CloseSpinnerView(const Ref<UIView>& uiView) {
  // Null is what ShowSpinnerView returns without a progress view, so a caller may pass its result
  // on unchecked.
  if (uiView) uiView->Close(0);
}

Ref<UIView> BasicDialogViewController::ShowBasicDialogView(std::string header, std::string message, std::string button0,
                                                           std::string button1) {
  return viewManager
      .ShowView<MessageBoxView>(std::move(header), std::move(message), std::move(button0), std::move(button1))
      .View();
}

Routine BasicDialogViewController::WaitForClosingResult(Ref<UIView> uiView, EnumeratorResult<Any> result) {
  // Without a view there is nothing to wait for, and the answer is 0 at once.
  if (!uiView) co_return result.Set(Any(0));
  // CloseAll releases a view without a closing result, so its release ends the wait too.
  const UIViewState showing(*uiView, viewManager.OnViewWillRelease);
  while (uiView && !uiView->IsClosing() && !showing.IsClosed()) co_yield kNextFrame;
  // The wait also ends for a view that was released or destroyed, and only a closing one has a
  // result to read.
  result.Set(uiView && uiView->IsClosing() ? uiView->ClosingResult() : Any(0));
}

void BasicDialogViewController::CloseBasicDialogView(const Ref<UIView>& uiView) {
  if (uiView) uiView->Close(0);
}

ZunderUIViewsInitializationSystem ZunderUIViewsInitializationSystemBuilder::Build(IUIViewManager& uiViewManager) {
  return {std::make_shared<SpinnerViewController>(uiViewManager),
          std::make_shared<BasicDialogViewController>(uiViewManager)};
}

ZunderUIWrapper::ZunderUIWrapper(IUIViewManager& viewManager) : viewManager(viewManager) {
  viewManager.ViewDidDisappear.Add(this, [this](Ref<UIView> view) { ViewDidHide.Raise(view); });
  viewManager.ViewWillAppear.Add(this, [this](Ref<UIView> view) { ViewWillShow.Raise(view); });
  // Hangs on the same manager event as ViewWillShow, so a listener must not take the view's
  // appearing as finished.
  viewManager.ViewWillAppear.Add(this, [this](Ref<UIView> view) { ViewDidShow.Raise(view); });
  viewManager.ViewWillDisappear.Add(this, [this](Ref<UIView> view) { ViewWillHide.Raise(view); });
}

void ZunderUIWrapper::ShowView(IView& view) {
  // An object without a UIView component is passed over silently.
  if (const Ref<UIView> uiView = view.ViewObject().GetComponent<UIView>()) viewManager.ShowViewInstance(uiView);
}

void ZunderUIWrapper::CloseAndDestroyView(IView& view) {
  if (const Ref<UIView> uiView = view.ViewObject().GetComponent<UIView>()) uiView->Close(0);
}

// Asks for the instance anew each frame, so the wait also ends when the manager goes away in the
// middle of an animation.
Routine ZunderUIWrapper::WaitForAnimatingViews() {
  while (UIViewManager::HasInstance() && UIViewManager::Instance().AnyViewsAnimating()) co_yield kNextFrame;
}

ViewFrameworkForZunderUISystem ViewFrameworkForZunderUISystemBuilder::Build(IUIViewManager& viewManager) {
  // One wrapper serves as all three interfaces, and lives until the last of the three pointers is
  // dropped.
  const auto wrapper = std::make_shared<ZunderUIWrapper>(viewManager);
  return {wrapper, wrapper, wrapper};
}

}  // namespace tobrin::views
