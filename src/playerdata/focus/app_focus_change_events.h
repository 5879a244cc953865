#pragma once

#include "base/event.h"
#include "base/object.h"

namespace tobrin::playerdata {

class IAppFocusChangeEvents {
 public:
  virtual ~IAppFocusChangeEvents() = default;
  Event<> ApplicationLostFocus;
  Event<> ApplicationGainedFocus;
};

// The activity's window-focus notice as two events. Views use it to pause their time tracking.
class AppFocusChangeEvents final : public Object, public IAppFocusChangeEvents {
 public:
  static void Describe(TypeBuilder<AppFocusChangeEvents>& type);

  // Listens to the activity only while the game is running, not in a tool.
  AppFocusChangeEvents();

  void OnApplicationGainedFocus() { ApplicationGainedFocus.Raise(); }
  void OnApplicationLostFocus() { ApplicationLostFocus.Raise(); }
};

}  // namespace tobrin::playerdata
