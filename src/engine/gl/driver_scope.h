#pragma once

#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif

namespace tobrin::engine {

// Graphics drivers never free some of what they allocate as they start and first draw. While one of these lives, the
// leak checker does not count that against us.
#if __has_feature(address_sanitizer)
using DriverScope = __lsan::ScopedDisabler;
#else
struct [[maybe_unused]] DriverScope {};
#endif

}  // namespace tobrin::engine
