#pragma once

#include "base/event.h"
#include "base/type.h"

namespace tobrin::platform {

// The two moments that modules act on: the end of start-up, and each return of the player after that.
class IApplicationLifeCycleEvents {
 public:
  virtual ~IApplicationLifeCycleEvents() = default;
  virtual void BootWasCompleted() = 0;

  Event<> ApplicationWillEnterForeground;
  Event<> BootCompleted;
};

class ApplicationLifeCycleEvents : public Object, public IApplicationLifeCycleEvents {
 public:
  static void Describe(TypeBuilder<ApplicationLifeCycleEvents>& type);

  ApplicationLifeCycleEvents();
  void BootWasCompleted() override;

 private:
  void AppWillEnterForeground();

  bool hasBooted = false;
};

// For a module that opens an outside screen, whose end must not count as a return to the game.
class IActivityResumeHandler {
 public:
  virtual ~IActivityResumeHandler() = default;
  virtual void PushIgnoreNextOnResumeEvent() = 0;
  virtual void PopIgnoreNextOnResumeEvent() = 0;
};

class ActivityResumeHandler : public IActivityResumeHandler {
 public:
  void PushIgnoreNextOnResumeEvent() override;
  void PopIgnoreNextOnResumeEvent() override;
};

}  // namespace tobrin::platform
