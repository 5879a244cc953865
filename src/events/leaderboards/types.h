/*
 * Declares the one function that registers the leaderboard types with a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterLeaderboardTypes(TypeRegistry& types);

}  // namespace tobrin::events
