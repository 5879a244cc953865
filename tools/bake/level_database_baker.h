#pragma once

#include "bake/baker.h"

namespace tobrin::bake {

// A folder of level files with a `_database.yaml` becomes that map's level database: one stub for each level, in the
// order of the file names, with what the map lists without loading the level.
void BakeLevelDatabase(Job& job);

}  // namespace tobrin::bake
