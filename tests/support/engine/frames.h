#pragma once

#include <source_location>

#include "base/function_ref.h"
#include "base/routine.h"

namespace tobrin {

void StepFrames(int count = 1);
void StepSeconds(float seconds);

// Steps until `isDone` holds, and says how many frames that took. Throws when `seconds` of game time were not enough.
int StepUntil(FunctionRef<bool()> isDone, float seconds = 30,
              std::source_location where = std::source_location::current());

// Runs a routine to its end, one step a frame, and says how many frames passed. Its exception reaches the caller.
int RunToEnd(Routine routine, float seconds = 30, std::source_location where = std::source_location::current());

}  // namespace tobrin
