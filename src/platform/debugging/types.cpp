/*
 * Adds the profiler's command handler to the registry it is given.
 */
#include "platform/debugging/types.h"

#include "platform/debugging/profilers.h"

namespace tobrin::platform {

void RegisterDebuggingTypes(TypeRegistry& types) { types.Add<QuorvelProfilerCommandHandler>(); }

}  // namespace tobrin::platform
