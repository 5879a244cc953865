/*
 * Passes the activity's window-focus notice on as a gained or a lost event. In the editor the
 * constructor returns before it subscribes, so there the events come only from direct calls.
 */
#include "playerdata/focus/app_focus_change_events.h"

#include "base/type_builder.h"
#include "platform/device/system_info_helper.h"
#include "platform/lifecycle/activity_manager.h"

namespace tobrin::playerdata {

void AppFocusChangeEvents::Describe(TypeBuilder<AppFocusChangeEvents>& type) { type.Base<IAppFocusChangeEvents>(); }

AppFocusChangeEvents::AppFocusChangeEvents() {
  if (SystemInfoHelper::IsEditor()) return;
  ActivityManager::OnWindowFocusChangedEvent().Add(this, [this](bool hasFocus) {
    if (hasFocus) {
      OnApplicationGainedFocus();
    } else {
      OnApplicationLostFocus();
    }
  });
}

}  // namespace tobrin::playerdata
