#pragma once

#include <algorithm>
#include <cstdint>

namespace tobrin::economy {

// Two amounts together, stopping at the largest (or smallest) that an int holds rather than overflowing: an amount
// may come from outside, as large as any.
constexpr int AddAmounts(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace tobrin::economy
