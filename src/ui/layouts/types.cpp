#include "ui/layouts/types.h"

#include "ui/layouts/ui_layout.h"

namespace tobrin::ui {

void RegisterLayoutTypes(TypeRegistry& types) { types.Add<UILayout>(); }

}  // namespace tobrin::ui
