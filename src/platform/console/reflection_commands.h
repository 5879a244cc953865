#pragma once

#include <string>

#include "base/type.h"

namespace tobrin::platform {

struct ReflectionCommands {
  static void Describe(TypeBuilder<ReflectionCommands>& type);

  // Runs a handler without parameters of a registered type, on a new object unless it is static, and logs its result.
  // The namespace "null" matches any.
  static void ExecuteMethod(const std::string& nameSpace, const std::string& typeName, const std::string& methodName);
};

}  // namespace tobrin::platform
