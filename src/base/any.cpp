/*
 * Builds the message of a failed cast outside the header's templates, naming the wanted type and
 * the held one, or "empty".
 */
#include "base/any.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_name.h"

namespace tobrin::base {

void Any::ThrowInvalidCast(const std::type_info& wanted) const {
  throw InvalidCastError(fmt::format("Expected {}, but the value is {}.", UnqualifiedName(wanted),
                                     HasValue() ? UnqualifiedName(value.type()) : "empty"));
}

}  // namespace tobrin::base
