/*
 * Records how one showing of a view ends. The shared `Showing` listens for the view's release,
 * stores the result and then stops listening, since a pooled view may be shown again.
 */
#include "views/manager/view_state.h"

namespace tobrin::views {

struct UIViewState::Showing : Object {
  Routine Wait() {
    while (!result.HasValue()) co_yield kNextFrame;
  }

  std::shared_ptr<UIView> view;
  Any result;
  Subscription release;
};

UIViewState::UIViewState(UIView& view, Event<Ref<UIView>>& willRelease) : showing(std::make_shared<Showing>()) {
  showing->view = SharedFrom(view);
  // Captures a plain pointer, as a shared one would make `Showing` own itself through its
  // subscription.
  showing->release = willRelease.Subscribe([state = showing.get()](Ref<UIView> released) {
    if (released.Lock() != state->view) return;
    // A view released without closing gets 0, because an empty result would count as still open.
    state->result = released->IsClosing() ? released->ClosingResult() : Any(0);
    state->release.Cancel();
  });
}

Ref<UIView> UIViewState::View() const { return showing ? showing->view.get() : nullptr; }

bool UIViewState::IsClosed() const { return !showing || showing->result.HasValue(); }

Routine UIViewState::WaitForClose() const { return showing ? showing->Wait() : Routine(); }

Any UIViewState::ClosingResult() const { return showing ? showing->result : Any(); }

}  // namespace tobrin::views
