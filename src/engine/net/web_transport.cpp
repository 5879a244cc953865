/*
 * Orders header names with ASCII capitals lowered, so "Content-Type" and "content-type" count as
 * the same key, whatever the locale.
 */
#include "engine/net/web_transport.h"

#include <algorithm>

namespace tobrin::engine {

bool HeaderNameLess::operator()(std::string_view left, std::string_view right) const {
  const auto lower = [](char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter; };
  return std::ranges::lexicographical_compare(left, right, {}, lower, lower);
}

}  // namespace tobrin::engine
