#pragma once

#include <string>
#include <typeinfo>

#include "base/namespaces.h"

namespace tobrin::base {

// The C++ name of a type, namespaces included: "tobrin::boot::Fiber".
std::string QualifiedName(const std::type_info& type);

// The name without namespaces or outer classes: "Fiber".
std::string UnqualifiedName(const std::type_info& type);

}  // namespace tobrin::base
