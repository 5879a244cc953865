#pragma once

#include <string_view>

#include "base/event.h"
#include "base/routine.h"

namespace tobrin::platform {

// Turns the messages of the activity into events: `ActivityManager::OnResumeEvent().Add(this, &MapView::OnResume)`.
class ActivityManager : public Object {
 public:
  // The player has come back to the game.
  static Event<>& OnResumeEvent() { return Instance().onResumeEvent; }
  // Every resume, also one that was to be ignored.
  static Event<>& OnResumeNeverIgnoredEvent() { return Instance().onResumeNeverIgnoredEvent; }
  static Event<std::string_view>& OnOpenUrlEvent() { return Instance().onOpenUrlEvent; }
  static Event<>& OnNewIntentEvent() { return Instance().onNewIntentEvent; }
  static Event<bool>& OnWindowFocusChangedEvent() { return Instance().onWindowFocusChangedEvent; }
  static Event<bool>& OnRequestPermissionsResultEvent() { return Instance().onRequestPermissionsResultEvent; }
  static Event<int>& OnTrimMemoryEvent() { return Instance().onTrimMemoryEvent; }

  // Around an outside screen, such as a sign-in, whose end is no return to the game. One resume uses up all pushes.
  static void PushIgnoreNextOnResumeEventIfNoNewIntent() { ++Instance().ignoreNextOnResumeEventIfNoNewIntent; }
  // Waits a frame, for the resume that follows the screen's answer.
  static void PopIgnoreNextOnResumeEventIfNoNewIntent();
  static bool IgnoreNextOnResumeEventIfNoNewIntent() { return Instance().ignoreNextOnResumeEventIfNoNewIntent > 0; }

 private:
  static ActivityManager& Instance();
  ActivityManager();

  void Receive(std::string_view method, std::string_view text);
  void OnResume();
  void OnNewIntent();
  Routine ResetIgnoreNextOnResumeEventIfNoNewIntentFrameDelayed();

  Event<> onResumeEvent;
  Event<> onResumeNeverIgnoredEvent;
  Event<std::string_view> onOpenUrlEvent;
  Event<> onNewIntentEvent;
  Event<bool> onWindowFocusChangedEvent;
  Event<bool> onRequestPermissionsResultEvent;
  Event<int> onTrimMemoryEvent;
  int ignoreNextOnResumeEventIfNoNewIntent = 0;
};

}  // namespace tobrin::platform
