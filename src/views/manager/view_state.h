#pragma once

#include "base/routine.h"
#include "engine/assets/template.h"
#include "views/view/ui_view.h"

namespace tobrin::views {

// The caller's handle to one showing of a view. Copies share it.
//
//   const auto box = UIViewManager::Instance().ShowView<MessageBoxView>(title, message, L::Get("Yes"), L::Get("No"));
//   co_yield box.WaitForClose();
//   if (box.ClosingResult().As<int>() == 0) ...
class UIViewState {
 public:
  // Of no showing, and so closed.
  UIViewState() = default;
  // The showing ends when `willRelease` names the view.
  UIViewState(UIView& view, Event<Ref<UIView>>& willRelease);

  explicit operator bool() const { return showing != nullptr; }
  // `->` still reaches the view's fields after it has closed, for as long as a handle exists.
  Ref<UIView> View() const;
  // Once the view has animated out and is released, however it was closed.
  bool IsClosed() const;
  Routine WaitForClose() const;
  // Nothing until then.
  Any ClosingResult() const;

 private:
  struct Showing;
  std::shared_ptr<Showing> showing;
};

template <class T>
class UIViewStateGeneric : public UIViewState {
 public:
  UIViewStateGeneric() = default;
  explicit UIViewStateGeneric(UIViewState state) : UIViewState(std::move(state)) {}

  Ref<T> View() const { return UIViewState::View().template As<T>(); }
};

// Shows views that no pool made. Such a view is destroyed when it has closed.
class IViewPresenter {
 public:
  virtual ~IViewPresenter() = default;

  template <class T, class... Args>
  UIViewStateGeneric<T> ShowViewInstance(const Ref<T>& view, Args... initialParameters) {
    return UIViewStateGeneric<T>(Present(view.template As<UIView>(), ViewParameters(std::move(initialParameters)...)));
  }
  template <class T, class... Args>
  UIViewStateGeneric<T> ShowViewFromPrefab(const Template& viewPrefab, Args... initialParameters) {
    return ShowViewInstance(viewPrefab.Instantiate<T>(), std::move(initialParameters)...);
  }

  // What both of them come down to.
  virtual UIViewState Present(const Ref<UIView>& view, ViewParameters initialParameters) = 0;
};

}  // namespace tobrin::views
