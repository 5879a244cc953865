#include "views/types.h"

#include "ui/types.h"

namespace tobrin::views {

void RegisterViewsTypes(TypeRegistry& types) {
  RegisterUiTypes(types);
  types.BeginModule("com.quorvelgames.views");
}

}  // namespace tobrin::views
