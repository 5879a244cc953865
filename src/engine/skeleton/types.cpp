/*
 * Adds AnimatedRig, paired with RigAsset, to the registry the caller passes.
 */
#include "engine/skeleton/types.h"

#include "engine/skeleton/animated_rig.h"

namespace tobrin::engine {

void RegisterSkeletonTypes(TypeRegistry& types) { types.Add<AnimatedRig, RigAsset>(); }

}  // namespace tobrin::engine
