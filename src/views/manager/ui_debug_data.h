#pragma once

#include <optional>

#include "base/json.h"

// The player's last steps through the views, for crash reports.
namespace tobrin::views::ZunderUIDebugData {

void Init(int queueSize);
// Does nothing before Init.
void LogAction(std::string actionName);
// {"actions": [{"action", "frame", "stack"}, ...]}, oldest first. Nothing before Init.
std::optional<Hashtable> DebugData();

}  // namespace tobrin::views::ZunderUIDebugData
