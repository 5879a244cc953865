#include "core/random/random_helper.h"

#include <cstdlib>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/text.h"
#include "core/random/random_sources.h"

namespace tobrin::core::RandomHelper {
namespace {

// Adding or removing a name would rename every opponent.
constexpr std::string_view kNames =
    "Aaron Abby Adam Adele Aiden Alan Alex Alice Amber Amy Andrew Angela Anna Anthony April Arthur Ashley Audrey "
    "Austin Barbara Becky Ben Beth Betty Bill Blake Bonnie Brandon Brenda Brian Bridget Bruce Caleb Cara Carl Carol "
    "Casey Charles Chloe Chris Cindy Claire Cody Colin Connor Craig Daisy Dale Daniel Darren David Dawn Dean Debbie "
    "Dennis Diana Donna Doris Douglas Dylan Eddie Edith Elaine Eleanor Ella Emily Emma Eric Erin Ethan Eve Faith "
    "Felix Fiona Frank Fred Gail Gary Gavin Gemma George Gina Glenn Grace Graham Greg Hannah Harry Hazel Heather "
    "Helen Henry Holly Howard Ian Irene Iris Isaac Ivy Jack Jacob James Jane Jason Jean Jenny Jessica Jill Joan "
    "Joel John Joyce Judy Julia Justin Karen Kate Keith Kelly Kevin Kim Kyle Laura Lauren Leah Leo Lewis Lily Linda "
    "Lisa Logan Lucy Luke Maggie Mark Martha Martin Mary Matthew Megan Michael Molly Nancy Naomi Nathan Neil Nicole "
    "Noah Nora Oliver Olivia Oscar Owen Paige Patrick Paul Paula Penny Peter Philip Phoebe Rachel Ralph Ray Rebecca "
    "Richard Rita Robert Robin Rose Ruby Russell Ruth Ryan Sally Sam Sandra Sarah Scott Sean Simon Sophie Stella "
    "Steven Susan Ted Tessa Thomas Tina Toby Tracy Trevor Tyler Valerie Vera Victor Violet Walter Wendy ";
static_assert(std::ranges::count(kNames, ' ') == 199);

SeededRandom& Rand() {
  static SeededRandom rand(static_cast<int>(RandomGenerator().NextBits()));
  return rand;
}

std::vector<std::shared_ptr<Texture>> portraitPool;

template <class T>
const T& PickBySeed(const std::vector<T>& pool, int seed) {
  if (seed == -1) seed = RandomInteger(0, 1000);
  return pool[std::abs(seed % std::ssize(pool))];
}

}  // namespace

void SetMainSeed(int seed) { Rand() = SeededRandom(seed); }
void SetPortraitList(std::vector<std::shared_ptr<Texture>> portraits) { portraitPool = std::move(portraits); }

std::string RandomName(int seed) {
  static const std::vector<std::string> namePool = Split(kNames, ' ', EmptyPieces::Remove);
  return PickBySeed(namePool, seed);
}

std::shared_ptr<Texture> RandomPortrait(int seed) {
  if (!portraitPool.empty()) return PickBySeed(portraitPool, seed);
  ReportWarning("A list of portraits hasn't been provided to the RandomHelper");
  return nullptr;
}

int RandomInteger(int min, int max) { return Rand().Range(min, max); }

std::vector<int> RandomIntegerList(int count, int min, int max) {
  std::vector<int> numbers;
  while (std::ssize(numbers) < count) numbers.push_back(RandomInteger(min, max));
  return numbers;
}

float RandomFloat() { return Rand().GetNextFloat(); }

std::string RandomString(int minLength, int maxLength, std::string_view characterPool) {
  const std::u32string pool = ToCodePoints(characterPool);
  if (pool.empty()) throw ArgumentError("A random text needs characters to draw from.");
  std::string text;
  for (int left = RandomInteger(minLength, maxLength); left > 0; --left) {
    text += ToUtf8(pool[RandomInteger(0, static_cast<int>(pool.size()))]);
  }
  return text;
}

}  // namespace tobrin::core::RandomHelper
