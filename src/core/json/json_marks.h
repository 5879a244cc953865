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

// Keys that the record used to have, and that must not get a new meaning. The mapper ignores them like any other.
struct ObsoleteJsonName {
  std::vector<std::string> jsonName;
};

}  // namespace tobrin::core
