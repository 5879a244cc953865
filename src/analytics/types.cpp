#include "analytics/types.h"

#include "analytics/attribution/mobile_measurement_partner.h"
#include "analytics/attribution/singular.h"
#include "analytics/client/quorvel_analytics.h"
#include "analytics/crashes/crash_reports.h"

namespace tobrin::analytics {

void RegisterAnalyticsTypes(TypeRegistry& types) {
  types.Add<QuorvelAnalyticsConfiguration, MobileMeasurementPartner::MobileMeasurementPartnerConfig, CrashLogDecorator,
            SingularForceSKAdNetworkHandling>();
}

}  // namespace tobrin::analytics
