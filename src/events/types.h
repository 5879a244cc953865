/*
 * Declares the one call that registers the event features' types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterEventsTypes(TypeRegistry& types);

}  // namespace tobrin::events
