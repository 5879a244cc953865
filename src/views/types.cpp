#include "views/types.h"

#include "ui/types.h"
#include "views/rigs/types.h"

namespace tobrin::views {

void RegisterViewsTypes(TypeRegistry& types) {
  RegisterUiTypes(types);
  types.BeginModule("com.quorvelgames.views");
  types.BeginModule("Framework.Views");
  RegisterRigTypes(types);
}

}  // namespace tobrin::views
