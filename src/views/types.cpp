#include "views/types.h"

#include "ui/types.h"

namespace tobrin::views {

void RegisterViewsTypes(TypeRegistry& types) {
  RegisterUiTypes(types);
  types.BeginModule("Framework.Views");
}

}  // namespace tobrin::views
