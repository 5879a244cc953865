/*
 * Declares the one call that registers the daily quest types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterDailyQuestTypes(TypeRegistry& types);

}  // namespace tobrin::features
