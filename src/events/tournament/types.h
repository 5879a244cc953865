/*
 * Declares the single call that enters the tournament's types into a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterTournamentTypes(TypeRegistry& types);

}  // namespace tobrin::events
