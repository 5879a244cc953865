#include "platform/lifecycle/life_cycle_events.h"

#include "base/type_builder.h"
#include "platform/lifecycle/activity_manager.h"

namespace tobrin::platform {

void ApplicationLifeCycleEvents::Describe(TypeBuilder<ApplicationLifeCycleEvents>& type) {
  type.FullName("QuorvelModules.Foundation.ApplicationLifeCycleEvents").Base<IApplicationLifeCycleEvents>();
}

ApplicationLifeCycleEvents::ApplicationLifeCycleEvents() {
  ActivityManager::OnResumeEvent().Add(this, &ApplicationLifeCycleEvents::AppWillEnterForeground);
}

void ApplicationLifeCycleEvents::BootWasCompleted() {
  hasBooted = true;
  BootCompleted.Raise();
}

void ApplicationLifeCycleEvents::AppWillEnterForeground() {
  if (hasBooted) ApplicationWillEnterForeground.Raise();
}

void ActivityResumeHandler::PushIgnoreNextOnResumeEvent() {
  ActivityManager::PushIgnoreNextOnResumeEventIfNoNewIntent();
}

void ActivityResumeHandler::PopIgnoreNextOnResumeEvent() { ActivityManager::PopIgnoreNextOnResumeEventIfNoNewIntent(); }

}  // namespace tobrin::platform
