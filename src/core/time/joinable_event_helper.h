#pragma once

#include <string_view>

#include "base/date_time.h"

// An event that starts at UTC midnight of a "yyyy-MM-dd" date, and gives whoever joins a limited time to play.
// Durations are in seconds.
namespace tobrin::core::JoinableEventHelper {

// The play time never runs past the event's end. Negative once it is up.
int SecondsLeft(DateTime joinedAt, int eventDuration, int maxPlayTime, std::string_view startDate);
bool JoinWindowOpen(int joinWindowDuration, std::string_view startDate);

}  // namespace tobrin::core::JoinableEventHelper
