#include "core/random/random_helper.h"

#include <cstdlib>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/hash.h"
#include "base/stand_in_names.h"
#include "base/text.h"
#include "core/random/random_sources.h"

namespace tobrin::core::RandomHelper {
namespace {

SeededRandom& Rand() {
  static SeededRandom rand(static_cast<int>(RandomGenerator().NextBits()));
  return rand;
}

std::vector<std::shared_ptr<Texture>> portraitPool;

int DrawnWhenUnset(int seed) { return seed == -1 ? RandomInteger(0, 1000) : seed; }

std::shared_ptr<Texture> PortraitAt(int32_t seed) {
  // Taking the remainder before the absolute value gives a valid index even for the lowest
  // int32_t: with 3 portraits, seed -7 leaves -1 and picks index 1.
  if (!portraitPool.empty()) return portraitPool[std::abs(seed % std::ssize(portraitPool))];
  ReportWarning("A list of portraits hasn't been provided to the RandomHelper");
  return nullptr;
}

}  // namespace

void SetMainSeed(int seed) { Rand() = SeededRandom(seed); }
void SetPortraitList(std::vector<std::shared_ptr<Texture>> portraits) { portraitPool = std::move(portraits); }

std::string RandomName(int seed) { return StandInName(DrawnWhenUnset(seed)); }

std::shared_ptr<Texture> RandomPortrait(int seed) { return PortraitAt(DrawnWhenUnset(seed)); }

std::shared_ptr<Texture> PortraitOf(std::string_view device) { return PortraitAt(StringHash(device)); }

int RandomInteger(int min, int max) { return Rand().Range(min, max); }

std::vector<int> RandomIntegerList(int count, int min, int max) {
  std::vector<int> numbers;
  while (std::ssize(numbers) < count) numbers.push_back(RandomInteger(min, max));
  return numbers;
}

float RandomFloat() { return Rand().GetNextFloat(); }

std::string RandomString(int minLength, int maxLength, std::string_view characterPool) {
  // Splitting into code points keeps multi-byte characters whole, so the lengths count code
  // points, not bytes.
  const std::u32string pool = ToCodePoints(characterPool);
  if (pool.empty()) throw ArgumentError("A random text needs characters to draw from.");
  std::string text;
  for (int left = RandomInteger(minLength, maxLength); left > 0; --left) {
    text += ToUtf8(pool[RandomInteger(0, static_cast<int>(pool.size()))]);
  }
  return text;
}

}  // namespace tobrin::core::RandomHelper
