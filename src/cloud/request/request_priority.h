#pragma once

#include <string_view>

#include "base/namespaces.h"

namespace tobrin::cloud {

// An interactive request is one that the player is waiting for. Higher values are served first.
enum class RequestPriority { Default = 0, Interactive = 100 };

constexpr std::string_view NameOf(RequestPriority priority) {
  return priority == RequestPriority::Interactive ? "Interactive" : "Default";
}

}  // namespace tobrin::cloud
