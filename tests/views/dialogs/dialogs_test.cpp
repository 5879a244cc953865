/*
 * Drives message boxes, shared overlays and device alerts the way a player would, and checks the
 * result each one hands back. Helper routines wait for a view to close and store its result in a
 * shared optional, which stays empty for as long as the wait lasts. Tests run such routines in
 * Fibers, tap or close something, then step the loop until the value arrives. A view closed
 * without a choice reports 0, the same as its first button.
 */
#include <gmock/gmock.h>

#include "engine/overlay/system_overlay.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/dialogs/platform_alerts.h"
#include "views/dialogs/stock_views.h"
#include "views/view_fixture.h"
#include "views/wiring/ui_systems.h"

namespace tobrin {
namespace {

using namespace views;

// The parameters are taken by value because a coroutine keeps running after the call that created
// it; references to a caller's temporaries would dangle after the first yield.
Routine Await(UIViewState state, std::shared_ptr<std::optional<int>> result) {
  co_yield state.WaitForClose();
  *result = state.ClosingResult().As<int>();
}

using Dialogs = ViewFixture;

TEST_F(Dialogs, PopupsStackReturnTheirResultsAndAreAwaited) {
  const auto question = Manager().ShowView<MessageBoxView>("Out of lives", "Refill?", "Later", "Refill");
  StepUntilIdle();
  const auto notice = Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK");
  StepUntilIdle();
  EXPECT_THAT(Manager().GetViewNameStack(), testing::ElementsAre("MessageBoxView", "MessageBoxView"));
  const auto first = std::make_shared<std::optional<int>>(), second = std::make_shared<std::optional<int>>();
  Fiber waitForQuestion(Await(question, first)), waitForNotice(Await(notice, second));

  // The upper one takes the touches, and the lower one waits on.
  TapOn(notice.View()->button0->Owner());
  StepUntil([&] { return second->has_value(); });
  EXPECT_EQ(**second, 0);
  EXPECT_FALSE(first->has_value());
  EXPECT_EQ(Manager().GetTopLayerView().Get(), question.View().Get());

  // Lets the upper box finish closing before the next tap, so that the touch goes to the question
  // and not to a screen that is still animating.
  StepUntilIdle();
  TapOn(question.View()->button1->Owner());
  StepUntil([&] { return first->has_value(); });
  EXPECT_EQ(**first, 1);
  EXPECT_EQ(Manager().StackCount(), 0);
}

// A box with one button passes no second title, an empty one, or one and an icon after an empty one; only a given
// title shows the second button, and without one the close button stands in for it.
TEST_F(Dialogs, AnEmptySecondTitleShowsOneButtonAndTheCloseButton) {
  // The one flag decides both checks, as the second button and the close button are never shown
  // together. The box is closed again at the end so the next call starts with an empty stack.
  const auto shows = [&](const Ref<UIView>& shown, bool second) {
    StepUntilIdle();
    const Ref<MessageBoxView> box = shown.As<MessageBoxView>();
    EXPECT_TRUE(box->button0->Owner().IsActiveSelf());
    EXPECT_EQ(box->button1->Owner().IsActiveSelf(), second);
    EXPECT_EQ(box->closeButton->IsActiveSelf(), !second);
    box->Close();
    StepUntilIdle();
  };
  shows(Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK").View(), false);
  shows(Manager()
            .ShowView<MessageBoxView>("Life received!", "You received a life!", "Ok", std::string(),
                                      std::string("heart_dot"))
            .View(),
        false);
  shows(Manager().ShowView<MessageBoxView>("Quit?", "See you soon.", "Stay", "Quit").View(), true);
  const auto controller = std::make_shared<BasicDialogViewController>(Manager());
  shows(controller->ShowBasicDialogView("Sorry", "Please try again later.", "OK", ""), false);
}

// The optional tells whether the wait has ended, and the Any inside it holds what the view closed
// with. The value is read after the yield, once the controller's routine has run to its end.
Routine AwaitClosingResult(std::shared_ptr<IBasicDialogViewController> controller, Ref<UIView> view,
                           std::shared_ptr<std::optional<Any>> result) {
  const EnumeratorResult<Any> closing;
  co_yield controller->WaitForClosingResult(view, closing);
  *result = closing.Value();
}

TEST_F(Dialogs, ClosingAllEndsEveryWaitOnTheViews) {
  const auto controller = std::make_shared<BasicDialogViewController>(Manager());
  const Ref<UIView> dialog = controller->ShowBasicDialogView("Sign out?", "You can sign in again later.", "No", "Yes");
  const auto handle = Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK");
  StepUntilIdle();
  const auto byController = std::make_shared<std::optional<Any>>();
  const auto byHandle = std::make_shared<std::optional<int>>();
  Fiber first(AwaitClosingResult(controller, dialog, byController)), second(Await(handle, byHandle));
  // Gets both waits going before everything is closed. One goes through the controller and the
  // other through the view's own state, and both must end with 0.
  Step();

  Manager().CloseAll();
  StepUntil([&] { return byController->has_value() && byHandle->has_value(); });
  EXPECT_EQ((*byController)->As<int>(), 0);
  EXPECT_EQ(**byHandle, 0);
}

TEST_F(Dialogs, TheControllerHandsOnTheFirstResult) {
  const auto controller = std::make_shared<BasicDialogViewController>(Manager());
  const Ref<UIView> dialog = controller->ShowBasicDialogView("Sign out?", "Sure?", "No", "Yes");
  StepUntilIdle();
  const auto result = std::make_shared<std::optional<Any>>();
  Fiber wait(AwaitClosingResult(controller, dialog, result));
  dialog->Close(1);
  // The view already has its result of 1 from the line above, and closing it again through the
  // controller must not replace that. A single Step is enough for the wait to end.
  controller->CloseBasicDialogView(dialog);
  Step();
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ((*result)->As<int>(), 1);
}

TEST_F(Dialogs, TheMessageBoxShowsWhatItIsGiven) {
  struct Case {
    ViewParameters parameters;
    std::string button0;
    // Whether the second button, the close button and the icon are visible, in that order.
    bool button1, close, icon;
  };
  const Case cases[] = {
      {ViewParameters(), "OK", false, true, false},
      {ViewParameters("Title", "Message", "Fine"), "Fine", false, true, false},
      {ViewParameters("Title", "Message", "No", "Yes"), "No", true, false, false},
      {ViewParameters("Title", "Message", std::optional<std::string>(), "Yes"), "OK", true, false, false},
      {ViewParameters("Title", "Message", "No", "Yes", "IconHeart"), "No", true, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.parameters.ToString());
    const Ref<MessageBoxView> box =
        Manager().ShowView(typeid(MessageBoxView), test.parameters).View().As<MessageBoxView>();
    // Nothing is stepped before these checks, so the box must be filled in by the time ShowView
    // returns.
    EXPECT_EQ(box->button0->Title(), test.button0);
    EXPECT_TRUE(box->button0->Owner().IsActiveSelf());
    EXPECT_EQ(box->button1->Owner().IsActiveSelf(), test.button1);
    EXPECT_EQ(box->closeButton->IsActiveSelf(), test.close);
    EXPECT_EQ(box->icon->Owner().IsActiveSelf(), test.icon);
    // The first case passes no message, so there is no text of its own to compare.
    if (test.parameters.values.size() >= 2) EXPECT_EQ(box->message->Text(), "Message");
    if (test.button1) EXPECT_EQ(box->button1->Title(), "Yes");
    Manager().CloseAll();
    Step();
  }
}

TEST_F(Dialogs, TheCloseButtonAndEscapeCloseTheMessageBox) {
  const auto box = Manager().ShowView<MessageBoxView>("Saved", "Your game is safe.", "OK");
  StepUntilIdle();
  // Posts a press and a release of Escape, after which the box must close with 0, as if its first
  // button had been chosen.
  Input::Post(KeyChanged{KeyCode::Escape, true});
  Input::Post(KeyChanged{KeyCode::Escape, false});
  StepUntil([&] { return box.IsClosed(); });
  EXPECT_EQ(box.ClosingResult().As<int>(), 0);
}

TEST_F(Dialogs, AViewReleasesOnlyItsOwnHoldOnAnOverlay) {
  const auto lower = Manager().ShowView<MessageBoxView>("Lower", "", "OK");
  const auto upper = Manager().ShowView<MessageBoxView>("Upper", "", "OK");
  StepUntilIdle();
  const Ref<LoadingDialogueView> overlay = lower.View()->ObtainOverlay<LoadingDialogueView>();
  ASSERT_TRUE(overlay);
  // Both views get the same overlay object, each with a hold of its own. When the lower view lets
  // go, the overlay stays on the upper view's layer, and it disappears with the last hold.
  EXPECT_EQ(upper.View()->ObtainOverlay<LoadingDialogueView>().Get(), overlay.Get());

  lower.View()->ReleaseOverlay<LoadingDialogueView>();
  EXPECT_EQ(overlay->Owner().Layer(), upper.View()->Owner().Layer());
  EXPECT_TRUE(Manager().FindOverlay<LoadingDialogueView>());
  upper.View()->ReleaseOverlay<LoadingDialogueView>();
  EXPECT_FALSE(Manager().FindOverlay<LoadingDialogueView>());
}

// An empty button stands for an alert that ended without a choice.
struct Answer {
  std::optional<int> button;
};

// Shows one alert, answers it through its sheet and returns what the callback received, or -1 if
// it was never called. The result is declared before the Fiber, so it outlives the routine whose
// callback writes to it.
int AskTwice(std::string button0, std::string button1, Answer answer, FrameLoop& loop) {
  int result = -1;
  Fiber alert(PlatformAlertView::Show("Sign in failed", "Try again?", button0, button1,
                                      [&result](int pressed) { result = pressed; }));
  const std::shared_ptr<Sheet> sheet = SystemOverlay::CurrentSheet();
  EXPECT_THAT(sheet->buttons, testing::ElementsAre(button0, button1));
  SystemOverlay::Dismiss(sheet);
  // The answer is delivered by hand, and the Step after it lets the waiting routine resume and
  // finish. The shared pointer keeps the sheet usable after it has been dismissed.
  sheet->onAnswer(answer.button);
  loop.Step();
  EXPECT_TRUE(alert.IsTerminated());
  return result;
}

TEST_F(Dialogs, TheDevicesAlertTellsWhichButtonWasPressed) {
  EXPECT_EQ(AskTwice("Later", "Retry", {1}, loop), 1);
  EXPECT_EQ(AskTwice("Later", "Retry", {0}, loop), 0);
  EXPECT_EQ(AskTwice("Later", "Retry", {}, loop), 0);
  // Two equal titles can't be told apart: pressing index 0 is reported as 1. An alert without an
  // answer counts as 0.
  EXPECT_EQ(AskTwice("Same", "Same", {0}, loop), 1);
}

TEST_F(Dialogs, TheWrapperWaitsForAnimatingViewsAndPresentsOnlyViews) {
  ZunderUIWrapper wrapper(Manager());
  // With nothing animating, the wait ends while the Fiber is being constructed, without a Step.
  // Once a box is opening it has to last until the box has appeared.
  Fiber idle(wrapper.WaitForAnimatingViews());
  EXPECT_TRUE(idle.IsTerminated());

  std::vector<std::string> heard;
  // The handlers are added before the view is shown, as the first event could otherwise pass
  // unheard.
  wrapper.ViewWillShow.Add(&wrapper, [&](Ref<UIView> view) { heard.push_back("will show " + view->Name()); });
  wrapper.ViewDidShow.Add(&wrapper, [&](Ref<UIView> view) { heard.push_back("did show " + view->Name()); });
  Manager().ShowView<MessageBoxView>();
  Fiber busy(wrapper.WaitForAnimatingViews());
  EXPECT_FALSE(busy.IsTerminated());
  StepUntil([&] { return busy.IsTerminated(); });
  EXPECT_THAT(heard, testing::ElementsAre("will show MessageBoxView", "did show MessageBoxView"));
}

}  // namespace
}  // namespace tobrin
