#pragma once

#include <exception>
#include <string>

#include <gmock/gmock.h>

namespace tobrin {

// `EXPECT_THAT([&] { ... }, ThrowsWith("part of the message"))`
template <class Exception = std::exception>
auto ThrowsWith(const std::string& text) {
  return testing::ThrowsMessage<Exception>(testing::HasSubstr(text));
}

}  // namespace tobrin
