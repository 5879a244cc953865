#pragma once

#include "base/random.h"

namespace tobrin::engine {

// The generator that the whole game draws from, on the main thread. Seeding it makes a run repeat.
class Random {
 public:
  static RandomGenerator& Generator();

  // From `min` up to, but without, `max`.
  static int Range(int min, int max) { return Generator().Range(min, max); }
  static float Range(float min, float max) { return Generator().Range(min, max); }
  // In [0, 1).
  static float Value() { return Generator().Value(); }
};

}  // namespace tobrin::engine
