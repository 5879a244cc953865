#pragma once

#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>

#include "base/namespaces.h"

namespace tobrin::base {

// The root of everything the game throws. It remembers the place that raised it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message, std::source_location where = std::source_location::current())
      : std::runtime_error(message), where(where) {}

  std::source_location where;
};

struct ArgumentError : Error {
  using Error::Error;
};
struct FormatError : Error {
  using Error::Error;
};
struct IndexError : Error {
  using Error::Error;
};
struct InvalidCastError : Error {
  using Error::Error;
};
struct InvalidOperationError : Error {
  using Error::Error;
};
struct IoError : Error {
  using Error::Error;
};
struct KeyError : Error {
  using Error::Error;
};
struct NullError : Error {
  using Error::Error;
};
struct OverflowError : Error {
  using Error::Error;
};

// "src/boot/fiber.cpp:12 in Start"
std::string ToString(const std::source_location& where);

// What a caught exception says. Nested exceptions (std::throw_with_nested) are listed after their wrappers.
struct ErrorText {
  std::string kind;  // the exception's class
  std::string message;
  std::string trace;
};
ErrorText DescribeError(const std::exception_ptr& error);

}  // namespace tobrin::base
