/*
 * Enters the ads module's configurations, data records, events, providers and views into the type
 * registry with a single call. The general ad views and the console command handlers come in
 * through RegisterAdViewTypes at the end. Classes without a Describe method, such as
 * PayingUserProvider, are not in the lists.
 */
#include "ads/types.h"

#include "ads/admob/admob.h"
#include "ads/configuration/ad_configuration.h"
#include "ads/crosspromotion/cross_promotion_data.h"
#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/rewarded_video_views.h"
#include "ads/crosspromotion/sister_game_views.h"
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
  {
    using namespace CrossPromotion;
    // The using directive is confined to this block, so the CrossPromotion names need no prefix
    // here and stay out of the lists above.
    types.Add<CrossPromotionAdCreative::Resolution, CrossPromotionAdCreative, CrossPromotionImageAdCreative,
              CrossPromotionVideoAdCreative, CrossPromotionImageAssetMetaData, CrossPromotionVideoAssetMetaData,
              CrossPromotionAdMetaData, CrossPromotionAvailableApp, CrossPromotionClientConfiguration, HubGameData,
              CrossPromotionGeneralData, CrossPromotionAdRetrieverData, RequestState>();
    types.Add<CrumbkinAdView, FlapwellAdView>();
    types.Add<CrossPromotionInterstitialView, QuorvelHubMapButton, QuorvelHubMapButtonIconGrid, QuorvelHubGameButton,
              QuorvelHubView>();
    types.Add<RewardedVideoView, CrossPromotionVideoOverlayView>();
  }
  // AdBlockView, AdTesterView and both command handlers are listed next to their own code.
  RegisterAdViewTypes(types);
}

}  // namespace tobrin::ads
