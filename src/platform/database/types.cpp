/*
 * Adds CurvesDatabase and Database to the registry it is given.
 */
#include "platform/database/types.h"

#include "platform/database/database.h"

namespace tobrin::platform {

void RegisterDatabaseTypes(TypeRegistry& types) { types.Add<CurvesDatabase, Database>(); }

}  // namespace tobrin::platform
