/*
 * Declares the call that registers the social feature's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterSocialTypes(TypeRegistry& types);

}  // namespace tobrin::features
