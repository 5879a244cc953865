/*
 * Adds the console's reflected type, ReflectionCommands, to the registry it is given.
 */
#include "platform/console/types.h"

#include "platform/console/reflection_commands.h"

namespace tobrin::platform {

void RegisterConsoleTypes(TypeRegistry& types) { types.Add<ReflectionCommands>(); }

}  // namespace tobrin::platform
