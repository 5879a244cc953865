/*
 * Adds the instantiator classes, their traits and their colour type to the given registry.
 */
#include "views/instantiator/types.h"

#include "base/type_builder.h"
#include "views/instantiator/instantiator.h"

namespace tobrin::views {

void RegisterInstantiatorTypes(TypeRegistry& types) {
  types.Add<InstantiatorColor, InstantiatorTraits, InstantiatorBase, Instantiator, UIInstantiator>();
}

}  // namespace tobrin::views
