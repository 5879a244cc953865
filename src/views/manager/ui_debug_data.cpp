/*
 * Records the latest actions, each with its frame and the names of the views then open, in a list
 * of limited length.
 */
#include "views/manager/ui_debug_data.h"

#include "engine/scene/time.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views::ZunderUIDebugData {
namespace {

std::optional<ArrayList> actions;
int maxQueueSize = 0;

}  // namespace

void Init(int queueSize) {
  // A repeated Init also drops the steps recorded so far.
  actions.emplace();
  maxQueueSize = queueSize;
}

void LogAction(std::string actionName) {
  if (!actions) return;
  const ArrayList stack =
      UIViewManager::HasInstance() ? ArrayList::From(UIViewManager::Instance().GetViewNameStack()) : ArrayList();
  actions->Add(Hashtable{{"action", std::move(actionName)}, {"frame", Time::FrameCount()}, {"stack", stack}});
  // Each call adds one step, so removing one is enough: after Init(2), the third step pushes out
  // the first.
  if (std::ssize(*actions) > maxQueueSize) actions->RemoveAt(0);
}

std::optional<Hashtable> DebugData() {
  if (!actions) return std::nullopt;
  return actions->empty() ? Hashtable() : Hashtable{{"actions", actions->Clone()}};
}

}  // namespace tobrin::views::ZunderUIDebugData
