#pragma once

#include "base/type_registry.h"

namespace tobrin::social {

// Registers the types of this folder, after those of accounts.
void RegisterSocialTypes(TypeRegistry& types);

}  // namespace tobrin::social
