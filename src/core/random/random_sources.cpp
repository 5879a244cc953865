/*
 * Implements three interchangeable random sources: one forwards to the engine's shared generator,
 * one owns a seeded generator, and one hashes a counter with its seed and scales the 32-bit
 * result. Reversed bounds throw in SeededRandom's integer range, but shrink to the minimum in its
 * float range and in NoiseRNG.
 */
#include "core/random/random_sources.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/scene/random.h"

namespace tobrin::core {

float EngineRandom::GetNextFloat() { return Random::Value(); }
int EngineRandom::Range(int minValue, int maxValue) { return Random::Range(minValue, maxValue); }
float EngineRandom::RangeFloat(float minValue, float maxValue) { return Random::Range(minValue, maxValue); }

float SeededRandom::GetNextFloat() { return random.Value(); }

int SeededRandom::Range(int minValue, int maxValue) {
  if (minValue > maxValue) throw ArgumentError("The minimum of a range cannot be above its maximum.");
  return random.Range(minValue, maxValue);
}

float SeededRandom::RangeFloat(float minValue, float maxValue) {
  return random.Range(minValue, std::max(minValue, maxValue));
}

// Steps before hashing, so the first draw uses position 1; after 2^32 draws the counter wraps and
// the sequence repeats.
uint32_t NoiseRNG::GetNextValue() { return NoiseRNGMath::Value(++position, seed); }
float NoiseRNG::GetNextFloat() { return static_cast<float>(NoiseRNGMath::GetDoubleFromUint(GetNextValue())); }

int NoiseRNG::Range(int minInclusive, int maxExclusive) {
  return NoiseRNGMath::GetIntInRangeFromUint(GetNextValue(), minInclusive, std::max(minInclusive, maxExclusive));
}

float NoiseRNG::RangeFloat(float minInclusive, float maxInclusive) {
  return NoiseRNGMath::GetFloatInRangeFromUint(GetNextValue(), minInclusive, std::max(minInclusive, maxInclusive));
}

uint32_t NoiseRNGMath::Value(uint32_t position, uint32_t seed) {
  constexpr uint32_t kNoise1 = 0xB529711D, kNoise2 = 0x5BC2D348, kNoise3 = 0x1B56C4F5;
  // The mixing relies on unsigned wrap-around, and the order of its steps is part of what a seed
  // means.
  uint32_t value = seed + position * kNoise1;
  value ^= value >> 8;
  value += kNoise2;
  value ^= value << 8;
  value *= kNoise3;
  return value ^ value >> 8;
}

double NoiseRNGMath::GetDoubleFromUint(uint32_t value) { return value / 4294967295.0; }

int NoiseRNGMath::GetIntInRangeFromUint(uint32_t value, int minInclusive, int maxExclusive) {
  const double min = minInclusive;
  // Rounding up and subtracting 1 keeps the maximum out. For 0 to 10, a fraction of 0.25 gives
  // 2.5, then 3, then 2, and a fraction of 1 gives 9; a fraction of 0 gives -1, which the outer
  // max lifts to 0. Working in double keeps the width of the range from overflowing an int.
  return static_cast<int>(std::max(std::ceil(min + GetDoubleFromUint(value) * (maxExclusive - min)) - 1, min));
}

float NoiseRNGMath::GetFloatInRangeFromUint(uint32_t value, float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * static_cast<float>(GetDoubleFromUint(value));
}

std::shared_ptr<IRandom> EngineRandomFactory::MakeRandom(int seed) const {
  if (seed != 0) throw ArgumentError("EngineRandom does not support seeds");
  return std::make_shared<EngineRandom>();
}

}  // namespace tobrin::core
