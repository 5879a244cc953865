/*
 * Steps a 64-bit state and scrambles its previous value into 32 bits per draw. The other draws are
 * built on NextBits, so changing how many they take, or in what order, changes every later result
 * for a seed.
 */
#include "base/random.h"

#include <bit>
#include <random>

namespace tobrin::base {

RandomGenerator::RandomGenerator() {
  std::random_device device;
  Seed(static_cast<int64_t>(uint64_t{device()} << 32 | device()));
}

void RandomGenerator::Seed(int64_t seed) {
  state = 0;
  NextBits();
  state += static_cast<uint64_t>(seed);
  NextBits();
}

uint32_t RandomGenerator::NextBits() {
  const uint64_t old = std::exchange(state, state * 6364136223846793005u + 1442695040888963407u);
  return std::rotr(static_cast<uint32_t>((old >> 18 ^ old) >> 27), static_cast<int>(old >> 59));
}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  // Unsigned, because the distance between two ints can exceed the largest int.
  const uint32_t count = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  // Draws below this would favour the small results.
  const uint32_t fairFrom = -count % count;
  // For a count of 6, fairFrom is 4, which leaves 4294967292 values, an exact multiple of 6.
  uint32_t bits = NextBits();
  while (bits < fairFrom) bits = NextBits();
  return static_cast<int>(static_cast<uint32_t>(min) + bits % count);
}

float RandomGenerator::Value() { return static_cast<float>(NextBits() >> 8) * 0x1p-24f; }

double RandomGenerator::NextDouble() {
  // Drawn in its own statement, since the operands of | have no fixed order of evaluation.
  const uint64_t high = NextBits();
  return static_cast<double>(high << 21 | NextBits() >> 11) * 0x1p-53;
}

}  // namespace tobrin::base
