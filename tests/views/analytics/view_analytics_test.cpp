/*
 * Checks what is logged when views are shown and closed, and how their open time is measured. The
 * fixture hooks a reporter repository up to the view manager; tests then drive message boxes while
 * a fake analytics object collects the events. The clock stands still unless a test sets it, so
 * the seconds in a report come from the test alone.
 */
#include "views/analytics/view_analytics.h"

#include <gmock/gmock.h>

#include "fixtures/platform/fakes.h"
#include "ui/controls/animated_button.h"
#include "views/dialogs/stock_views.h"
#include "views/view_fixture.h"

namespace tobrin {
namespace {

using namespace views;

struct ManualTime : IViewClock {
  float GetSecondsSinceAppStart() const override { return now; }
  float now = 0;
};

class ViewAnalytics : public ViewFixture {
 protected:
  ViewAnalytics() {
    repository = std::make_shared<ViewReporterRepository>(
        Manager(), std::make_shared<ViewReporterFactory>(focus, time, analytics));
    repository->Setup();
  }

  // Lists the shown events first and the closed ones after them, whatever order they were logged
  // in, so the result doesn't tell how the two kinds interleave. Missing parameters print as a
  // dash and missing seconds as -1.
  std::vector<std::string> Reported() const {
    std::vector<std::string> lines;
    for (const ViewShownEvent& shown : analytics.Logged<ViewShownEvent>()) {
      lines.push_back(fmt::format("shown {} [{}]", *shown.ViewName, shown.ViewParams.value_or("-")));
    }
    for (const ViewClosedEvent& closed : analytics.Logged<ViewClosedEvent>()) {
      lines.push_back(fmt::format("closed {} by {} after {}", *closed.ViewName, *closed.ViewButton,
                                  closed.SecondsOpen.value_or(-1)));
    }
    return lines;
  }

  FakeAnalytics analytics;
  IFocusChangeEvents focus;
  std::shared_ptr<ManualTime> time = std::make_shared<ManualTime>();
  std::shared_ptr<ViewReporterRepository> repository;
};

TEST_F(ViewAnalytics, EachShowingIsReportedAsItComesAndAsItGoes) {
  const auto first = Manager().ShowView<MessageBoxView>("3", std::optional<std::string>());
  const auto second = Manager().ShowView<MessageBoxView>("Saved");
  StepUntilIdle();
  time->now = 2.5f;
  second.View()->Close(0);
  StepUntil([&] { return second.IsClosed(); });
  // Both boxes opened at 0, and halves round to the even number: 2.5 is reported as 2 and 3.5 as
  // 4.
  time->now = 3.5f;
  first.View()->Close(0);
  StepUntil([&] { return first.IsClosed(); });
  EXPECT_THAT(Reported(),
              testing::ElementsAre("shown MessageBoxView [3,]", "shown MessageBoxView [Saved]",
                                   "closed MessageBoxView by Close after 2", "closed MessageBoxView by Close after 4"));
}

TEST_F(ViewAnalytics, TheButtonThatClosedItIsNamed) {
  const auto box = Manager().ShowView<MessageBoxView>("Out of lives", "", "Later", "Refill");
  StepUntilIdle();
  TapOn(box.View()->button1->Owner());
  StepUntil([&] { return box.IsClosed(); });
  EXPECT_THAT(Reported(), testing::Contains("closed MessageBoxView by Button1Clicked after 0"));
}

TEST_F(ViewAnalytics, AViewThatOptsOutIsNotReported) {
  const Ref<MessageBoxView> view = Manager().GetView<MessageBoxView>();
  // Drops whatever was logged while the view was fetched, so the check at the end sees this
  // showing alone. The flag is set before the view is shown.
  analytics.events.clear();
  view->DisableViewAnalytics = true;
  const auto state = Manager().ShowViewInstance(view);
  StepUntilIdle();
  view->Close(0);
  StepUntil([&] { return state.IsClosed(); });
  EXPECT_THAT(Reported(), testing::IsEmpty());
}

// Counts 0 to 3 and 7 to 10, which makes 6; the time without the focus and the time after
// StopTracking are left out.
TEST(ViewTimeTracker, TimeWithoutTheFocusDoesNotCount) {
  IFocusChangeEvents focus;
  ManualTime time;
  ViewTimeTracker tracker(focus, time);
  tracker.StartTracking();
  time.now = 3;
  focus.ApplicationLostFocus.Raise();
  time.now = 7;
  focus.ApplicationGainedFocus.Raise();
  focus.ApplicationGainedFocus.Raise();  // an unmatched gain adds nothing
  time.now = 10;
  tracker.StopTracking();
  time.now = 20;
  EXPECT_FLOAT_EQ(tracker.GetTrackedSeconds(), 6);
}

}  // namespace
}  // namespace tobrin
