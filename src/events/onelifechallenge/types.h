/*
 * Declares the one call that adds the challenge's types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterOneLifeChallengeTypes(TypeRegistry& types);

}  // namespace tobrin::events
