/*
 * Puts BoxCollider into the type registry that the caller passes in.
 */
#include "engine/input/types.h"

#include "engine/input/box_collider.h"

namespace tobrin::engine {

void RegisterInputTypes(TypeRegistry& registry) { registry.Add<BoxCollider>(); }

}  // namespace tobrin::engine
