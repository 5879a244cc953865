#pragma once

#include <string>

#include "engine/skeleton/skeleton_data.h"

namespace tobrin::bake {

// The bytes that `ReadSkeleton` reads. Only what the game draws is written: regions, but no meshes and no IK.
std::string WriteSkeleton(const SkeletonData& data);

}  // namespace tobrin::bake
