#pragma once

#include "base/type_registry.h"

namespace tobrin::accounts {

// Registers the types of this folder, after those of playerdata.
void RegisterAccountsTypes(TypeRegistry& types);

}  // namespace tobrin::accounts
