#pragma once

#include <string>
#include <vector>

#include "base/namespaces.h"

// What a record can say about itself to the JSON mapper: `type.Mark(JsonType{"Coins"})`. Derived classes inherit marks.
namespace tobrin::core {

// The id that is written as "$type" where a base class is declared. The class must be registered.
struct JsonType {
  std::string Id;
};

// Lets a derived class without an id stand in a list or dictionary of its base, for records that are never read back.
struct JsonOmitValidatingPolymorphism {};

// A member that holds text from outside the game, another player's name say: the mapper cuts what it reads, a text or
// a list of them, to that many characters (`CutText`), and replaces damaged bytes.
//   type.Json("displayName", &CloudUser::DisplayName, OutsideText{kNameLength});
struct OutsideText {
  size_t maxCharacters = 0;
};
// A player's name, held to what profiles hold it to; an id; a title; and a message as long as support takes one.
inline constexpr OutsideText kOutsideName{20};
inline constexpr OutsideText kOutsideId{128};
inline constexpr OutsideText kOutsideTitle{200};
inline constexpr OutsideText kOutsideMessage{5000};

// Keys that the record used to have, and that must not get a new meaning. The mapper ignores them like any other.
struct ObsoleteJsonName {
  std::vector<std::string> jsonName;
};

}  // namespace tobrin::core
