#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/namespaces.h"

namespace tobrin::engine {
class Texture;
}

// Stand-in names and portraits for opponents who have none, and a few draws from a generator apart from the game's.
namespace tobrin::core::RandomHelper {

inline constexpr std::string_view DefaultCharacterPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

void SetMainSeed(int seed);
void SetPortraitList(std::vector<std::shared_ptr<Texture>> portraits);

// The same for the same seed, such as the `StringHash` of a device id; -1 draws one.
std::string RandomName(int seed = -1);
// Picked as the name is; null, with a warning, until portraits have been set.
std::shared_ptr<Texture> RandomPortrait(int seed = -1);
// A player's, by the `StringHash` of its device id: the same on every run, for a hash of -1 as well.
std::shared_ptr<Texture> PortraitOf(std::string_view device);

// Maxima are never reached. A minimum above its maximum throws ArgumentError.
int RandomInteger(int min = 0, int max = 10);
std::vector<int> RandomIntegerList(int count, int min, int max);
float RandomFloat();
std::string RandomString(int minLength = 5, int maxLength = 10, std::string_view characterPool = DefaultCharacterPool);

}  // namespace tobrin::core::RandomHelper
