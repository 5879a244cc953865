#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/type.h"

namespace tobrin::engine {

class AssetLibrary;

// What is wrong with a component or a data asset that content has just filled: each Ref or asset that is empty although
// it is not marked MayBeEmpty, or else what its own check says.
std::vector<std::string> FindContentFaults(const std::shared_ptr<Object>& object, const Type& type);

// Loads every template, data asset and atlas of a library. Each fault starts with its place.
std::vector<std::string> CheckLibrary(AssetLibrary& library);

}  // namespace tobrin::engine
