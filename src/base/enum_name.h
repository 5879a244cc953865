#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "base/type_builder.h"

namespace tobrin::base {

// The name that an enumeration's description gives `value`; its number where the description names none.
template <class E>
  requires std::is_enum_v<E>
std::string EnumName(E value) {
  const EnumValue* named = TypeOf<E>().FindValue(static_cast<int64_t>(value));
  return named ? named->name : std::to_string(static_cast<int64_t>(value));
}

}  // namespace tobrin::base
