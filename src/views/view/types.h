/*
 * Declares the function through which RegisterViewsTypes adds this folder's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterViewBaseTypes(TypeRegistry& types);

}  // namespace tobrin::views
