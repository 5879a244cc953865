#include "analytics/types.h"

#include "analytics/client/quorvel_analytics.h"
#include "analytics/crashes/crash_reports.h"

namespace tobrin::analytics {

void RegisterAnalyticsTypes(TypeRegistry& types) { types.Add<QuorvelAnalyticsConfiguration, CrashLogDecorator>(); }

}  // namespace tobrin::analytics
