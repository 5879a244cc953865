#pragma once

#include "bake/baker.h"

namespace tobrin::bake {

// Lays a map from its short description and its level list: the way, the level and gate dots along it, landmarks and
// life, and writes the map's settings and view set-up.
void BakeMap(Job& job);

}  // namespace tobrin::bake
