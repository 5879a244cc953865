#include "ads/types.h"

#include "ads/admob/admob.h"
#include "ads/configuration/ad_configuration.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "ads/system/ad_manager_analytics.h"
#include "ads/system/ads_system.h"
#include "ads/views/ad_views.h"

namespace tobrin::ads {

void RegisterAdsTypes(TypeRegistry& types) {
  types.Add<AcquisitionChannel, CountryCodeContainer, InterstitialConfiguration, RewardedVideoContextConfiguration,
            RewardedVideoConfiguration, AdConfiguration, AdConfigContainer, InterstitialProviderManagerData, HVAdConfig,
            ExtraAdConfig, MusicControlProvider, AdMob::AdMobData, AdMob::AdAvailabilityProvider>();
  types.Add<CrossPromotionAdAvailabilityProvider, BlackScreenEvent>();
  RegisterAdViewTypes(types);
}

}  // namespace tobrin::ads
