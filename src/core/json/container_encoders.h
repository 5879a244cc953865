#pragma once

#include <memory>

#include "core/json/encoder.h"

namespace tobrin::core {

// For optionals, shared pointers, lists and dictionaries; null for every other type.
std::unique_ptr<IEncoder> MakeContainerEncoder(const Type& type);

}  // namespace tobrin::core
