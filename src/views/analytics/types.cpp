/*
 * Adds the focus source and the two view events to the type registry.
 */
#include "views/analytics/types.h"

#include "base/type_builder.h"
#include "views/analytics/view_analytics.h"

namespace tobrin::views {

void RegisterViewAnalyticsTypes(TypeRegistry& types) {
  types.Add<FocusChangeEvents, ViewShownEvent, ViewClosedEvent>();
}

}  // namespace tobrin::views
