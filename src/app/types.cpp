#include "app/types.h"

#include "views/types.h"

namespace tobrin::app {

void RegisterGameTypes(TypeRegistry& types) {
  RegisterViewsTypes(types);
  // TODO(boot): register the types of the services and of play.
}

}  // namespace tobrin::app
