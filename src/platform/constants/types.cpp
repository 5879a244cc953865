/*
 * Adds the Constants type to the registry it is given.
 */
#include "platform/constants/types.h"

#include "platform/constants/constants.h"

namespace tobrin::platform {

void RegisterConstantTypes(TypeRegistry& types) { types.Add<Constants>(); }

}  // namespace tobrin::platform
