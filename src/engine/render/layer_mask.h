#pragma once

#include <cstdint>

#include "base/namespaces.h"

namespace tobrin::engine {

// One bit for each of the 64 layers that a scene object can be on.
using LayerMask = int64_t;

inline constexpr LayerMask kAllLayers = -1;

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 64 ? LayerMask{1} << layer : 0; }
constexpr bool HasLayer(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

}  // namespace tobrin::engine
