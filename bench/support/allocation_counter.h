#pragma once

#include <cstdint>

namespace tobrin {

// How often this thread has allocated so far. Calling it anywhere makes the whole program count.
int64_t AllocationCount();

}  // namespace tobrin
