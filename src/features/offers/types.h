/*
 * Declares the function that adds the offer types to the registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterOfferTypes(TypeRegistry& types);

}  // namespace tobrin::features
