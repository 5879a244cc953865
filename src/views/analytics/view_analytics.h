#pragma once

#include <memory>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "platform/analytics/analytics.h"
#include "views/view/ui_view.h"

// Every view that is shown is reported twice: as it appears, and as it goes with the button that closed it and the
// seconds it was open while the game had the focus.
namespace tobrin::views {

class UIViewManager;

struct ViewShownEvent : BasicEvent {
  static void Describe(TypeBuilder<ViewShownEvent>& type);

  RequiredParam<std::string> ViewName;
  OptionalParam<std::string> ViewParams;
};

struct ViewClosedEvent : BasicEvent {
  static void Describe(TypeBuilder<ViewClosedEvent>& type);

  RequiredParam<std::string> ViewName;
  RequiredParam<std::string> ViewButton;  // the method of the button last pressed, or "Close"
  OptionalParam<std::string> ViewParams;
  OptionalParam<int> SecondsOpen;
};

// When the game's window loses and regains the focus. The views, below the player data, hear it of their own.
class IFocusChangeEvents {
 public:
  virtual ~IFocusChangeEvents() = default;
  Event<> ApplicationLostFocus, ApplicationGainedFocus;
};

// The engine's focus changes.
class FocusChangeEvents final : public Object, public IFocusChangeEvents {
 public:
  static void Describe(TypeBuilder<FocusChangeEvents>& type);

  FocusChangeEvents();
};

class IViewClock {
 public:
  virtual ~IViewClock() = default;
  virtual float GetSecondsSinceAppStart() const = 0;
};

// From its making, which the game takes for its start.
class ViewClock final : public IViewClock {
 public:
  ViewClock() : startTime(DateTime::UtcNow()) {}
  float GetSecondsSinceAppStart() const override;

 private:
  DateTime startTime;
};

class IViewTimeTracker {
 public:
  virtual ~IViewTimeTracker() = default;
  virtual void StartTracking() = 0;
  virtual void StopTracking() = 0;
  virtual float GetTrackedSeconds() const = 0;
};

// Seconds in the foreground between its start and its stop.
class ViewTimeTracker final : public Object, public IViewTimeTracker {
 public:
  ViewTimeTracker(IFocusChangeEvents& focusChangeEvents, const IViewClock& time)
      : focusChangeEvents(focusChangeEvents), time(time) {}

  void StartTracking() override;
  void StopTracking() override;
  float GetTrackedSeconds() const override;

 private:
  void OnLostFocus() {
    lastFocusLossTimestamp = time.GetSecondsSinceAppStart();
    lossUnmatched = true;
  }
  void OnGainedFocus();

  IFocusChangeEvents& focusChangeEvents;
  const IViewClock& time;
  bool tracking = false;
  bool lossUnmatched = false;
  float trackingStartTimestamp = 0, trackingEndTimestamp = 0, lastFocusLossTimestamp = 0, totalSecondsInBackground = 0;
};

class IViewReporter {
 public:
  virtual ~IViewReporter() = default;
  virtual Ref<UIView> View() const = 0;
  virtual void ReportViewShown() = 0;
  virtual void ReportViewClosed() = 0;
};

class ViewReporter final : public IViewReporter {
 public:
  ViewReporter(Ref<UIView> uiView, std::shared_ptr<IViewTimeTracker> timeTracker, IAnalytics& analytics)
      : uiView(std::move(uiView)), timeTracker(std::move(timeTracker)), analytics(analytics) {}

  Ref<UIView> View() const override { return uiView; }
  void ReportViewShown() override;
  void ReportViewClosed() override;

 private:
  Ref<UIView> uiView;
  std::shared_ptr<IViewTimeTracker> timeTracker;
  IAnalytics& analytics;
};

class IViewReporterFactory {
 public:
  virtual ~IViewReporterFactory() = default;
  virtual std::unique_ptr<IViewReporter> CreateViewReporter(Ref<UIView> uiView) = 0;
};

class ViewReporterFactory final : public IViewReporterFactory {
 public:
  ViewReporterFactory(IFocusChangeEvents& focusChangeEvents, std::shared_ptr<const IViewClock> time,
                      IAnalytics& analytics)
      : focusChangeEvents(focusChangeEvents), time(std::move(time)), analytics(analytics) {}

  std::unique_ptr<IViewReporter> CreateViewReporter(Ref<UIView> uiView) override;

 private:
  IFocusChangeEvents& focusChangeEvents;
  std::shared_ptr<const IViewClock> time;
  IAnalytics& analytics;
};

// One reporter for each view on show.
class ViewReporterRepository final : public Object {
 public:
  ViewReporterRepository(UIViewManager& uiViewManager, std::shared_ptr<IViewReporterFactory> viewReporterFactory)
      : uiViewManager(uiViewManager), viewReporterFactory(std::move(viewReporterFactory)) {}

  void Setup();

 private:
  void OnViewWillAppear(Ref<UIView> view);
  void OnViewWillDisappear(Ref<UIView> view);

  UIViewManager& uiViewManager;
  std::shared_ptr<IViewReporterFactory> viewReporterFactory;
  std::vector<std::unique_ptr<IViewReporter>> viewReporters;
};

}  // namespace tobrin::views
