#pragma once

#include "base/random.h"

namespace tobrin::puzzle {

// For draws that only change how things look or sound. They stay off the shared generator, so that a seed and a list of
// moves give one outcome however long the player thinks between them.
inline RandomGenerator& CosmeticRandom() {
  static RandomGenerator generator(1);
  return generator;
}

}  // namespace tobrin::puzzle
