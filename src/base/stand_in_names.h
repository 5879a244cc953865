#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/namespaces.h"

// The first names that stand in for a player who has none, such as an opponent of a competition. The game and its
// local service name such a player alike, so that the service can give each member of a group a name of its own.
namespace tobrin::base {

std::span<const std::string> StandInNames();
// The same name for the same seed on every run, whatever the seed, -1 as well.
const std::string& StandInName(int32_t seed);
// A player's, by the `StringHash` of its device id.
const std::string& StandInNameOf(std::string_view device);

}  // namespace tobrin::base
