#include "platform/lifecycle/activity_manager.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "sdk/activity/activity_plugin.h"

namespace tobrin::platform {
namespace {

template <class T>
void RaiseParsed(const Event<T>& event, std::optional<T> value, std::string_view method, std::string_view text) {
  if (value) return event.Raise(*value);
  ReportError(fmt::format("The activity's message {} has the unreadable text \"{}\".", method, text));
}

}  // namespace

ActivityManager& ActivityManager::Instance() {
  static ActivityManager& instance = *new ActivityManager;  // never destroyed: listeners leave until the very end
  return instance;
}

ActivityManager::ActivityManager() {
  sdk::NativeBridge::MessagesFor(sdk::ActivityPlugin::kReceiver).Add(this, &ActivityManager::Receive);
}

void ActivityManager::Receive(std::string_view method, std::string_view text) {
  if (method == "onResume") return OnResume();
  if (method == "onOpenUrl") return onOpenUrlEvent.Raise(text);
  if (method == "onNewIntent") return OnNewIntent();
  if (method == "onWindowFocusChanged") return onWindowFocusChangedEvent.Raise(text == "1");
  if (method == "onTrimMemory") return RaiseParsed(onTrimMemoryEvent, TryParseInt(text), method, text);
  if (method == "onRequestPermissionsResult") {
    RaiseParsed(onRequestPermissionsResultEvent, TryParseBool(text), method, text);
  }
}

void ActivityManager::OnResume() {
  if (ignoreNextOnResumeEventIfNoNewIntent <= 0) onResumeEvent.Raise();
  onResumeNeverIgnoredEvent.Raise();
  ignoreNextOnResumeEventIfNoNewIntent = 0;
}

void ActivityManager::OnNewIntent() {
  onNewIntentEvent.Raise();
  ignoreNextOnResumeEventIfNoNewIntent = 0;
}

void ActivityManager::PopIgnoreNextOnResumeEventIfNoNewIntent() {
  FiberCtrl::Pool().Run(Instance().ResetIgnoreNextOnResumeEventIfNoNewIntentFrameDelayed());
}

Routine ActivityManager::ResetIgnoreNextOnResumeEventIfNoNewIntentFrameDelayed() {
  co_yield kNextFrame;
  ignoreNextOnResumeEventIfNoNewIntent = std::max(0, ignoreNextOnResumeEventIfNoNewIntent - 1);
}

}  // namespace tobrin::platform
