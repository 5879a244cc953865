#include "ui/types.h"

#include "platform/types.h"

namespace tobrin::ui {

void RegisterUiTypes(TypeRegistry& types) {
  RegisterPlatformTypes(types);
  types.BeginModule("com.quorvelgames.ui");
}

}  // namespace tobrin::ui
