/*
 * Declares the one call that registers the ads types, views included.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ads {

void RegisterAdsTypes(TypeRegistry& types);

}  // namespace tobrin::ads
