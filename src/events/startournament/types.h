/*
 * Declares the call that registers the star tournament's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterStarTournamentTypes(TypeRegistry& types);

}  // namespace tobrin::events
