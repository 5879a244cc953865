/*
 * Adds the particle system and the spawn pool to a caller's type registry.
 */
#include "engine/effects/types.h"

#include "engine/effects/particle_system.h"
#include "engine/effects/spawn_pool.h"

namespace tobrin::engine {

void RegisterEffectTypes(TypeRegistry& types) { types.Add<ParticleSystem, SpawnPool>(); }

}  // namespace tobrin::engine
