/*
 * Declares the function that registers the sprite and atlas types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterSpriteTypes(TypeRegistry& types);

}  // namespace tobrin::ui
