/*
 * Puts the analytics classes, from configurations to the views of the age question, into a type
 * registry that the caller owns. They are named as template arguments alone, so the function
 * passes no objects.
 */
#include "analytics/types.h"

#include "analytics/attribution/mobile_measurement_partner.h"
#include "analytics/attribution/singular.h"
#include "analytics/client/quorvel_analytics.h"
#include "analytics/crashes/crash_reports.h"
#include "analytics/privacy/age_info.h"
#include "analytics/privacy/age_info_views.h"
#include "analytics/privacy/app_tracking.h"

namespace tobrin::analytics {

// Fills the registry in place and returns nothing. A further analytics class that the registry
// must know needs its own entry here.
void RegisterAnalyticsTypes(TypeRegistry& types) {
  types.Add<QuorvelAnalyticsConfiguration, MobileMeasurementPartner::MobileMeasurementPartnerConfig, CrashLogDecorator,
            SingularForceSKAdNetworkHandling>();
  types.Add<AgeInfo::CountryConsentRequirement, AgeInfo::CountryCodeContainer, AgeInfo::AgeInfoConfig,
            AgeInfo::UI::UserConsentView, AgeInfo::UI::AgeInfoView, AgeInfo::UI::AgeInfoIncrementButton,
            AppTracking::AdvertisementIdAccess::PersistableState, AppTracking::AppTrackingConfig>();
}

}  // namespace tobrin::analytics
