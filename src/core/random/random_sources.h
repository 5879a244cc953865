#pragma once

#include <cstdint>
#include <memory>

#include "base/random.h"

namespace tobrin::core {

class IRandom {
 public:
  virtual ~IRandom() = default;
  // From 0 to 1.
  virtual float GetNextFloat() = 0;
  // From `minValue` up to, but without, `maxValue`.
  virtual int Range(int minValue, int maxValue) = 0;
  virtual float RangeFloat(float minValue, float maxValue) = 0;
};

// Draws from the generator that the whole game shares.
class EngineRandom : public IRandom {
 public:
  float GetNextFloat() override;
  int Range(int minValue, int maxValue) override;
  float RangeFloat(float minValue, float maxValue) override;
};

// A sequence of its own, the same for the same seed.
class SeededRandom : public IRandom {
 public:
  explicit SeededRandom(int seed) : random(seed) {}

  float GetNextFloat() override;
  // Throws ArgumentError when the bounds are the wrong way round.
  int Range(int minValue, int maxValue) override;
  float RangeFloat(float minValue, float maxValue) override;

 private:
  RandomGenerator random;
};

// Its n-th draw depends only on the seed and on n. An empty range gives its minimum, and still counts as a draw.
class NoiseRNG : public IRandom {
 public:
  explicit NoiseRNG(int seed = 0) : seed(static_cast<uint32_t>(seed)) {}

  uint32_t GetNextValue();
  float GetNextFloat() override;
  int Range(int minInclusive, int maxExclusive) override;
  float RangeFloat(float minInclusive, float maxInclusive) override;

 private:
  uint32_t seed;
  uint32_t position = 0;
};

namespace NoiseRNGMath {

uint32_t Value(uint32_t position, uint32_t seed);
// From 0 to exactly 1.
double GetDoubleFromUint(uint32_t value);
int GetIntInRangeFromUint(uint32_t value, int minInclusive, int maxExclusive);
float GetFloatInRangeFromUint(uint32_t value, float minInclusive, float maxInclusive);

}  // namespace NoiseRNGMath

class IRandomFactory {
 public:
  virtual ~IRandomFactory() = default;
  virtual std::shared_ptr<IRandom> MakeRandom(int seed) const = 0;
};

template <class Source>
class SeededSourceFactory : public IRandomFactory {
 public:
  std::shared_ptr<IRandom> MakeRandom(int seed) const override { return std::make_shared<Source>(seed); }
};
using NoiseRNGFactory = SeededSourceFactory<NoiseRNG>;
using SeededRandomFactory = SeededSourceFactory<SeededRandom>;

class EngineRandomFactory : public IRandomFactory {
 public:
  // Throws ArgumentError for any seed but 0.
  std::shared_ptr<IRandom> MakeRandom(int seed) const override;
};

}  // namespace tobrin::core
