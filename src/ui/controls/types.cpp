#include "ui/controls/types.h"

#include "ui/controls/ui_button.h"

namespace tobrin::ui {

void RegisterControlTypes(TypeRegistry& types) { types.Add<UIButton>(); }

}  // namespace tobrin::ui
