/*
 * Puts Font, the text type registered here, into the given registry.
 */
#include "engine/text/types.h"

#include "engine/text/font.h"

namespace tobrin::engine {

void RegisterTextTypes(TypeRegistry& registry) { registry.Add<Font>(); }

}  // namespace tobrin::engine
