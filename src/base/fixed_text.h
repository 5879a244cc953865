#pragma once

#include <algorithm>
#include <cstddef>

#include "base/namespaces.h"

namespace tobrin::base {

// A string literal as a template argument.
template <size_t size>
struct FixedText {
  constexpr FixedText(const char (&literal)[size]) { std::copy_n(literal, size, text); }

  char text[size];
};

}  // namespace tobrin::base
