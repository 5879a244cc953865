/*
 * Turns the keyboard handler's two events into the view's result: Done passes its text on and
 * closes as Entered, while Cancelled drops its text.
 */
#include "views/view/feedback_keyboard_view.h"

namespace tobrin::views {

void FeedbackKeyboardView::Describe(TypeBuilder<FeedbackKeyboardView>& type) {
  type.Base<UIView>().Field("keyboardHandler", &FeedbackKeyboardView::keyboardHandler);
}

void FeedbackKeyboardView::OnCreate() {
  UIView::OnCreate();
  keyboardHandler->Done.Add(this, &FeedbackKeyboardView::OnDone);
  keyboardHandler->Cancelled.Add(this, [this](const std::string&) { Close(FeedbackKeyboardResult::Cancelled); });
}

void FeedbackKeyboardView::OnDone(const std::string& message) {
  // Raised before Close, so listeners have the message before OnClosed.
  MessageEntered.Raise(message);
  Close(FeedbackKeyboardResult::Entered);
}

}  // namespace tobrin::views
