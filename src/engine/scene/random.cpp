/*
 * Creates the shared generator on first use and returns the same one afterwards.
 */
#include "engine/scene/random.h"

namespace tobrin::engine {

RandomGenerator& Random::Generator() {
  static RandomGenerator generator;
  return generator;
}

}  // namespace tobrin::engine
