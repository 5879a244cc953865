/*
 * Turns the coming and going of views into analytics events. ViewReporterRepository listens to the
 * view manager and keeps a reporter for a view from its appearance until it goes; the reporter
 * logs both events and runs a tracker that takes background time off the clock's readings. Setup
 * has to run before the first view appears, since a view without a reporter is passed over when it
 * goes.
 */
#include "views/analytics/view_analytics.h"

#include <cmath>

#include "base/type_builder.h"
#include "engine/system/application.h"
#include "ui/controls/ui_button.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {
namespace {

// Each parameter's text, between commas: an empty one leaves its place.
std::string ViewParams(const UIView& view) {
  std::string joined;
  for (size_t i = 0; i < view.Parameters().values.size(); ++i) {
    if (i > 0) joined += ',';
    joined += view.Parameters().Text(i);
  }
  return joined;
}

}  // namespace

void ViewShownEvent::Describe(TypeBuilder<ViewShownEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"viewShown"})
      .Field("ViewName", &ViewShownEvent::ViewName)
      .Field("ViewParams", &ViewShownEvent::ViewParams);
}

void ViewClosedEvent::Describe(TypeBuilder<ViewClosedEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"viewClosed"})
      .Field("ViewName", &ViewClosedEvent::ViewName)
      .Field("ViewButton", &ViewClosedEvent::ViewButton)
      .Field("ViewParams", &ViewClosedEvent::ViewParams)
      .Field("SecondsOpen", &ViewClosedEvent::SecondsOpen);
}

void FocusChangeEvents::Describe(TypeBuilder<FocusChangeEvents>& type) { type.Base<IFocusChangeEvents>(); }

FocusChangeEvents::FocusChangeEvents() {
  // Splits the engine's single true-or-false event into the two that the trackers listen to.
  Application::OnFocus.Add(this,
                           [this](bool focused) { (focused ? ApplicationGainedFocus : ApplicationLostFocus).Raise(); });
}

// UTC keeps the difference free of time zone and summer time changes.
float ViewClock::GetSecondsSinceAppStart() const {
  return static_cast<float>((DateTime::UtcNow() - startTime).TotalSeconds());
}

// The background total is not reset here, so a tracker is good for one span; the factory makes a
// new one for each reporter.
void ViewTimeTracker::StartTracking() {
  tracking = true;
  trackingStartTimestamp = time.GetSecondsSinceAppStart();
  focusChangeEvents.ApplicationLostFocus.Add(this, &ViewTimeTracker::OnLostFocus);
  focusChangeEvents.ApplicationGainedFocus.Add(this, &ViewTimeTracker::OnGainedFocus);
}

void ViewTimeTracker::StopTracking() {
  tracking = false;
  focusChangeEvents.ApplicationLostFocus.Remove(this);
  focusChangeEvents.ApplicationGainedFocus.Remove(this);
  trackingEndTimestamp = time.GetSecondsSinceAppStart();
}

void ViewTimeTracker::OnGainedFocus() {
  // A gain with no loss seen since the start is ignored. Otherwise the initial stamp of 0 would
  // take off all the time since the clock began.
  if (!std::exchange(lossUnmatched, false)) return;
  totalSecondsInBackground += time.GetSecondsSinceAppStart() - lastFocusLossTimestamp;
}

// Started at 10, away from 20 to 50 and stopped at 70, it gives 70 - 10 - 30 = 30 seconds. Until
// the stop, the present moment serves as the end.
float ViewTimeTracker::GetTrackedSeconds() const {
  const float end = tracking ? time.GetSecondsSinceAppStart() : trackingEndTimestamp;
  return end - trackingStartTimestamp - totalSecondsInBackground;
}

void ViewReporter::ReportViewShown() {
  analytics.LogEvent(ViewShownEvent{.ViewName = uiView->Name(), .ViewParams = ViewParams(*uiView)});
  timeTracker->StartTracking();
}

// The last button pressed may be another view's, or long ago: it is the best guess there is.
void ViewReporter::ReportViewClosed() {
  // The stop comes first, as it fixes the end time that GetTrackedSeconds reads below.
  timeTracker->StopTracking();
  const Ref<UIButton>& button = UIButton::lastActivatedButton;
  // The seconds are rounded to the nearest whole number, by default with halves going to the even
  // one: 2.5 is reported as 2.
  analytics.LogEvent(ViewClosedEvent{
      .ViewName = uiView->Name(),
      .ViewButton = button ? button->methodName : std::string("Close"),
      .ViewParams = ViewParams(*uiView),
      .SecondsOpen = static_cast<int>(std::nearbyint(timeTracker->GetTrackedSeconds())),
  });
}

// The tracker holds a plain reference to the clock, which therefore has to outlive the reporter;
// the factory's share keeps it alive as long as the factory itself.
std::unique_ptr<IViewReporter> ViewReporterFactory::CreateViewReporter(Ref<UIView> uiView) {
  return std::make_unique<ViewReporter>(std::move(uiView), std::make_shared<ViewTimeTracker>(focusChangeEvents, *time),
                                        analytics);
}

void ViewReporterRepository::Setup() {
  uiViewManager.ViewWillAppear.Add(this, &ViewReporterRepository::OnViewWillAppear);
  uiViewManager.ViewWillDisappear.Add(this, &ViewReporterRepository::OnViewWillDisappear);
}

void ViewReporterRepository::OnViewWillAppear(Ref<UIView> view) {
  if (view->DisableViewAnalytics) return;
  viewReporters.push_back(viewReporterFactory->CreateViewReporter(view));
  viewReporters.back()->ReportViewShown();
}

void ViewReporterRepository::OnViewWillDisappear(Ref<UIView> view) {
  // The flag must keep its value while the view is on show, or the reporter made for it stays in
  // the list.
  if (view->DisableViewAnalytics) return;
  const auto reporter =
      std::ranges::find_if(viewReporters, [&](const auto& it) { return it->View().Get() == view.Get(); });
  if (reporter == viewReporters.end()) return;
  (*reporter)->ReportViewClosed();
  viewReporters.erase(reporter);
}

}  // namespace tobrin::views
