#include "base/error.h"

#include <fmt/format.h>

#include "base/type_name.h"

namespace tobrin::base {

std::string ToString(const std::source_location& where) {
  return fmt::format("{}:{} in {}", where.file_name(), where.line(), where.function_name());
}

ErrorText DescribeError(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
    return {.kind = "Error", .message = "No error was raised."};
  } catch (const std::exception& caught) {
    ErrorText text{.kind = UnqualifiedName(typeid(caught)), .message = caught.what()};
    if (const auto* own = dynamic_cast<const Error*>(&caught)) text.trace = ToString(own->where);
    if (const auto* wrapper = dynamic_cast<const std::nested_exception*>(&caught); wrapper && wrapper->nested_ptr()) {
      const ErrorText inner = DescribeError(wrapper->nested_ptr());
      text.message += fmt::format("\n ---> {}: {}", inner.kind, inner.message);
      text.trace = fmt::format("{}\n{}", inner.trace, text.trace);
    }
    return text;
  } catch (...) {
    return {.kind = "Error", .message = "Something that is no exception was thrown."};
  }
}

}  // namespace tobrin::base
