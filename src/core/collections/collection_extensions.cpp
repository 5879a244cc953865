/*
 * Supplies the shared default generator and the number ranges behind the collection helpers.
 */
#include "core/collections/collection_extensions.h"

#include <numeric>

namespace tobrin::core {

IRandom& CollectionExtensions::DefaultRandom() {
  static EngineRandom defaultRandom;
  return defaultRandom;
}

std::vector<int> CollectionExtensions::Range(int start, int count) {
  if (count < 0) throw ArgumentError("A range cannot have a negative count.");
  std::vector<int> numbers(count);
  // The 64-bit counter can step past the last number even when that is the largest int. Range(3,
  // 4) gives 3, 4, 5, 6.
  std::iota(numbers.begin(), numbers.end(), int64_t{start});
  return numbers;
}

}  // namespace tobrin::core
