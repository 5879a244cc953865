#pragma once

#include <memory>

#include "economy/purchasing/in_app_purchase.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

// What a screen runs to buy a product: a progress view over the whole purchase session.
namespace tobrin::economy {

class ProgressView final : public views::UIView {
 public:
  static constexpr std::string_view kTemplate = "InAppPurchase/ProgressView";
  static void Describe(TypeBuilder<ProgressView>& type);
  void Initialize(std::string_view text);
  void CloseView() { Close(0); }

 private:
  Ref<UILabel> label;
};

class IProgressViewController {
 public:
  virtual ~IProgressViewController() = default;
  virtual void ShowView() = 0;
  virtual void CloseView() = 0;
};

// Shows nothing while there is no view manager, as in tests of the engine alone.
class ProgressViewController final : public IProgressViewController {
 public:
  void ShowView() override;
  void CloseView() override;

 private:
  Ref<ProgressView> view;
};

class IViewControllerFactory {
 public:
  virtual ~IViewControllerFactory() = default;
  virtual std::shared_ptr<IProgressViewController> CreateProgressViewController() = 0;
};

class ViewControllerFactory final : public IViewControllerFactory {
 public:
  std::shared_ptr<IProgressViewController> CreateProgressViewController() override {
    return std::make_shared<ProgressViewController>();
  }
};

class PurchaseFlow final : public Object, public IPurchaseFlow {
 public:
  // So that the view does not flicker, and the player sees what is going on.
  static constexpr float kMinAmountOfProgressViewTime = 0.5f;

  PurchaseFlow(IStore& store, IViewControllerFactory& viewControllerFactory)
      : store(store), viewControllerFactory(viewControllerFactory) {}
  Routine DoPurchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) override;

 private:
  IStore& store;
  IViewControllerFactory& viewControllerFactory;
  std::shared_ptr<IProgressViewController> progressViewController;
};

class PurchaseFlowFactory final : public IPurchaseFlowFactory {
 public:
  PurchaseFlowFactory(IStore& store, IViewControllerFactory& viewControllerFactory)
      : store(store), viewControllerFactory(viewControllerFactory) {}
  std::shared_ptr<IPurchaseFlow> CreatePurchaseFlow() override {
    return std::make_shared<PurchaseFlow>(store, viewControllerFactory);
  }

 private:
  IStore& store;
  IViewControllerFactory& viewControllerFactory;
};

}  // namespace tobrin::economy
