#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "platform/analytics/analytics.h"
#include "views/analytics/view_analytics.h"
#include "views/manager/ui_view_manager.h"

// How the views join the game at boot: the view manager, two small controllers that shared modules use without
// knowing the game's views, and the narrow presentation interface of modules that only show, close and watch views.
namespace tobrin::views {

// The boot's choices for the views.
struct ZunderUiInitializationData {
  std::function<std::string(std::string_view)> localizationFunction;
  bool recordDebugData = true;
  int actionQueueSize = 20;
  float backQuadAlpha = 0.3f;
  // The colour of the veil under popups; its alpha is the one above.
  Color backQuadColor = Color::Black();
};

struct ZunderUISystem {
  std::shared_ptr<IUIViewManager> viewManager;
  std::shared_ptr<IViewPresenter> viewPresenter;
  Owned viewAnalytics;
};

struct ZunderUISystemBuilder : ISystemBuilder {
  static ZunderUISystem Build(IAnalytics& analytics, const ZunderUiInitializationData& zunderUiInitializationData);
};

// A spinner with a message, for waits that the player must sit out.
class ISpinnerViewController {
 public:
  virtual ~ISpinnerViewController() = default;
  // Empty when the game has no progress view.
  virtual Ref<UIView> ShowSpinnerView(std::string message) = 0;
  virtual void CloseSpinnerView(const Ref<UIView>& uiView) = 0;
};

// The game's message box with up to two buttons.
class IBasicDialogViewController {
 public:
  virtual ~IBasicDialogViewController() = default;
  virtual Ref<UIView> ShowBasicDialogView(std::string header, std::string message, std::string button0,
                                          std::string button1) = 0;
  // Ends once the view is closing, or has gone without a result (as CloseAll does it), which gives 0.
  virtual Routine WaitForClosingResult(Ref<UIView> uiView, EnumeratorResult<Any> result) = 0;
  virtual void CloseBasicDialogView(const Ref<UIView>& uiView) = 0;
};

class SpinnerViewController final : public ISpinnerViewController {
 public:
  explicit SpinnerViewController(IUIViewManager& viewManager) : viewManager(viewManager) {}
  Ref<UIView> ShowSpinnerView(std::string message) override;
  void CloseSpinnerView(const Ref<UIView>& uiView) override;

 private:
  IUIViewManager& viewManager;
};

class BasicDialogViewController final : public IBasicDialogViewController {
 public:
  explicit BasicDialogViewController(IUIViewManager& viewManager) : viewManager(viewManager) {}
  Ref<UIView> ShowBasicDialogView(std::string header, std::string message, std::string button0,
                                  std::string button1) override;
  Routine WaitForClosingResult(Ref<UIView> uiView, EnumeratorResult<Any> result) override;
  void CloseBasicDialogView(const Ref<UIView>& uiView) override;

 private:
  IUIViewManager& viewManager;
};

struct ZunderUIViewsInitializationSystem {
  std::shared_ptr<ISpinnerViewController> spinnerViewController;
  std::shared_ptr<IBasicDialogViewController> basicDialogViewController;
};

struct ZunderUIViewsInitializationSystemBuilder : ISystemBuilder {
  static ZunderUIViewsInitializationSystem Build(IUIViewManager& uiViewManager);
};

// Showing and closing views for modules that know only IView.
class IViewPresentation {
 public:
  virtual ~IViewPresentation() = default;
  virtual void ShowView(IView& view) = 0;
  // Closes it with 0; a pool or its layer does the rest.
  virtual void CloseAndDestroyView(IView& view) = 0;
  virtual Routine WaitForAnimatingViews() = 0;
};

class IViewLayerQuery {
 public:
  virtual ~IViewLayerQuery() = default;
  virtual Ref<UIView> TopView() const = 0;
};

class IViewPresentationEvents {
 public:
  using ViewEvent = Event<Ref<UIView>>;
  virtual ~IViewPresentationEvents() = default;
  // The manager has no event of its own for having appeared, so ViewDidShow comes right after ViewWillShow.
  ViewEvent ViewWillShow, ViewDidShow, ViewWillHide, ViewDidHide;
};

class ZunderUIWrapper final : public Object,
                              public IViewPresentation,
                              public IViewLayerQuery,
                              public IViewPresentationEvents {
 public:
  explicit ZunderUIWrapper(IUIViewManager& viewManager);

  void ShowView(IView& view) override;
  void CloseAndDestroyView(IView& view) override;
  Routine WaitForAnimatingViews() override;
  Ref<UIView> TopView() const override { return viewManager.GetTopLayerView(); }

 private:
  IUIViewManager& viewManager;
};

struct ViewFrameworkForZunderUISystem {
  std::shared_ptr<IViewPresentation> ViewPresentation;
  std::shared_ptr<IViewLayerQuery> ViewLayerQuery;
  std::shared_ptr<IViewPresentationEvents> ViewPresentationEvents;
};

struct ViewFrameworkForZunderUISystemBuilder : ISystemBuilder {
  static ViewFrameworkForZunderUISystem Build(IUIViewManager& viewManager);
};

}  // namespace tobrin::views
