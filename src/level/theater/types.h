/*
 * Declares the call that adds the theater's types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

void RegisterTheaterTypes(TypeRegistry& types);

}  // namespace tobrin::level
