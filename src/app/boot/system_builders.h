#pragma once

#include <vector>

#include "base/type.h"

namespace tobrin::app {

// Among builders that are ready the earlier one builds first, so this order decides that of listeners and popups.
std::vector<const Type*> SystemBuilders();

// The order in four runs, one after the other. Each is a source of its own (system_builders_N.cpp), so that the four
// compile side by side: describing a builder's type is what takes the compiler long.
std::vector<const Type*> SystemBuilders1();
std::vector<const Type*> SystemBuilders2();
std::vector<const Type*> SystemBuilders3();
std::vector<const Type*> SystemBuilders4();

}  // namespace tobrin::app
