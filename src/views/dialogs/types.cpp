/*
 * Adds the dialog, banner, message box and praise message types to the registry it is given, in
 * one call.
 */
#include "views/dialogs/types.h"

#include "base/type_builder.h"
#include "views/dialogs/platform_alerts.h"
#include "views/dialogs/stock_views.h"

namespace tobrin::views {

void RegisterDialogTypes(TypeRegistry& types) {
  types.Add<Dialog, DialogFrame, DialogWithBanner, MessageBoxView, MessageBoxLargeView, LoadingDialogueView,
            InfoSlideInView, PlatformAlertViewEngineGUI, AwesomeMessageStyle>();
}

}  // namespace tobrin::views
