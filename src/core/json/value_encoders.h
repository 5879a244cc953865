#pragma once

#include <memory>

#include "core/json/encoder.h"

namespace tobrin::core {

// For texts, bools, numbers, enumerations, colours, dates and raw subtrees; null for every other type.
std::unique_ptr<IEncoder> MakeValueEncoder(const Type& type);

}  // namespace tobrin::core
