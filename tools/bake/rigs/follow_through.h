#pragma once

#include <span>

#include "bake/rigs/rig_source.h"

namespace tobrin::bake {

// Keys, in every animation, how the bones with a `lag` trail behind the motion and swing out after it.
void AddFollowThrough(std::span<const RigSource::Bone> bones, SkeletonData& data);

}  // namespace tobrin::bake
