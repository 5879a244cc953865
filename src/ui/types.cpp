#include "ui/types.h"

#include "platform/types.h"

namespace tobrin::ui {

void RegisterUiTypes(TypeRegistry& types) {
  RegisterPlatformTypes(types);
  types.BeginModule("Framework.UI");
}

}  // namespace tobrin::ui
