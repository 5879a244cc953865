#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local int64_t allocations = 0;

}  // namespace

int64_t tobrin::AllocationCount() { return allocations; }

#if __has_feature(address_sanitizer)

// The sanitizer has an `operator new` of its own, and tells this hook of everything it hands out.
extern "C" void __sanitizer_malloc_hook(const volatile void*, size_t) { ++allocations; }

#else

// The library's other forms of `new` call this one, and its `delete` is `free`.
void* operator new(size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

#endif
