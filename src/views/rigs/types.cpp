/*
 * Adds the rig types to the caller's registry in one call; a new rig type belongs in this list.
 */
#include "views/rigs/types.h"

#include "views/rigs/rig_colors.h"
#include "views/rigs/rig_components.h"

namespace tobrin::views {

void RegisterRigTypes(TypeRegistry& types) {
  types.Add<RigColorizer, RigColorizerInstantiator, RigInstantiator, RigColorPulsator, RigLights, RigAnimationSetup,
            RigSetTime, RigProps, AnimationEventParticlePlayer, UIRigScaler>();
}

}  // namespace tobrin::views
