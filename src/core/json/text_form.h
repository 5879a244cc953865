#pragma once

#include <string>

#include "base/json.h"

namespace tobrin::core {

// A value as a text, without quotes: "5", "0.5", "True". Throws InvalidCastError for null.
std::string TextForm(const JsonValue& value);

}  // namespace tobrin::core
