#include "ui/widgets/types.h"

#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

void RegisterWidgetTypes(TypeRegistry& types) { types.Add<UIWidget>(); }

}  // namespace tobrin::ui
