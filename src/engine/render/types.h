/*
 * Declares the one call that fills a registry with the render types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace tobrin::engine
