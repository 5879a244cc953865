/*
 * Declares the one call that puts the survey's types into a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterSurveyTypes(TypeRegistry& types);

}  // namespace tobrin::features
