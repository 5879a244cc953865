#pragma once

#include <cstdint>
#include <ranges>
#include <utility>

#include "base/namespaces.h"

namespace tobrin::base {

// The game's one source of chance (PCG32). A seed gives the same numbers on every machine and in every version, which
// the standard distributions do not promise. A copy goes on from the same place.
class RandomGenerator {
 public:
  // Seeded unpredictably.
  RandomGenerator();
  explicit RandomGenerator(int64_t seed) { Seed(seed); }

  void Seed(int64_t seed);
  uint64_t State() const { return state; }
  void SetState(uint64_t saved) { state = saved; }

  uint32_t NextBits();
  // From 0 up to, but without, `count`.
  int Next(int count) { return Range(0, count); }
  // From `min` up to, but without, `max`; `min` when there is no such number.
  int Range(int min, int max);
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // In [0, 1).
  float Value();
  double NextDouble();

  void Shuffle(std::ranges::random_access_range auto& items) {
    const auto first = std::ranges::begin(items);
    for (int count = std::ranges::ssize(items); count > 1; --count) {
      std::ranges::iter_swap(first + (count - 1), first + Next(count));
    }
  }

 private:
  uint64_t state = 0;
};

}  // namespace tobrin::base
