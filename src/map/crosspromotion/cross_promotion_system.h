#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ads/crosspromotion/interstitials.h"
#include "ads/crosspromotion/limited_url_cacher.h"
#include "ads/crosspromotion/promoted_game_launcher.h"
#include "ads/crosspromotion/rewarded_video_players.h"
#include "ads/interstitial/interstitial_presenter.h"
#include "ads/rewarded/rewarded_video_presenter.h"
#include "boot/composition/constants_provider.h"
#include "boot/composition/system_builder.h"
#include "cloud/web/quorvel_request.h"
#include "platform/analytics/analytics.h"
#include "platform/device/system_info.h"
#include "platform/performance/tier.h"
#include "platform/session/game_session_manager.h"
#include "platform/store/store_launcher.h"
#include "views/manager/ui_view_manager.h"
#include "views/wiring/ui_systems.h"

// Cross-promotion put together: the launcher, the caches, the ad server and its configuration, and on top of them the
// games hub, the interstitials and the rewarded videos, each registered with the ads core. It sits beside the map's
// side button because it needs the store launcher, which is above the ads.
namespace tobrin::map::CrossPromotion {

// Makes the one platform's utility: the phone's, which opens a store page through the store launcher.
class PromotedGameUtilityFactory {
 public:
  PromotedGameUtilityFactory(std::shared_ptr<platform::AppStoreLauncher::IStoreLauncher> storeLauncher,
                             const platform::ISystemInfo& systemInfo, std::string clickHost, std::string impressionHost)
      : storeLauncher(std::move(storeLauncher)),
        systemInfo(systemInfo),
        clickHost(std::move(clickHost)),
        impressionHost(std::move(impressionHost)) {}

  std::shared_ptr<ads::CrossPromotion::IPromotedGameUtility> Create(const std::string& currentGameId) const;
  static std::string GetAdvertisementPlatform() { return "gps_adid"; }

 private:
  std::shared_ptr<platform::AppStoreLauncher::IStoreLauncher> storeLauncher;
  const platform::ISystemInfo& systemInfo;
  std::string clickHost;
  std::string impressionHost;
};

// What the driver and the developer's tools read of cross-promotion: each kind's retriever and session, and the caches.
struct CrossPromotionState {
  std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> interstitials;
  std::shared_ptr<ads::CrossPromotion::IAdSession> interstitialSession;
  std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> rewardedVideos;
  std::shared_ptr<ads::CrossPromotion::IAdSession> rewardedVideoSession;
  std::shared_ptr<ads::CrossPromotion::LimitedUrlCacher> textures;
  std::shared_ptr<ads::CrossPromotion::LimitedUrlCacher> videos;
};

struct CrossPromotionSystem {
  std::shared_ptr<ads::CrossPromotion::ICrossPromotionAdRetriever> InterstitialRetriever;
  std::shared_ptr<ads::CrossPromotion::IInterstitialControllerFactory> InterstitialControllerFactory;
  std::shared_ptr<CrossPromotionState> State;
  Owned parts;
};

struct CrossPromotionSystemBuilder : ISystemBuilder {
  static constexpr std::string_view CROSS_PROMOTION_DOMAIN = "CrossPromotion";
  static constexpr std::string_view TEXTURE_STORAGE_KEY = "TextureCacherStorage";
  static constexpr std::string_view VIDEO_STORAGE_KEY = "VideoCacherStorage";
  static constexpr std::string_view GENERAL_DATA_STORAGE_KEY = "GeneralDataStorage";
  static constexpr std::string_view CROSS_PROMOTION_TEXTURE_PATH = "CrossPromotion/Texture";
  static constexpr std::string_view CROSS_PROMOTION_VIDEO_PATH = "CrossPromotion/Video";
  // How many ads' files each cache keeps.
  static constexpr int kTextureCacheLimit = 5;
  static constexpr int kVideoCacheLimit = 2;

  // Throws when a constant that it reads is not defined.
  static CrossPromotionSystem Build(
      boot::IConstantsProvider& constantsProvider, ads::IInterstitialPresenter& interstitialPresenter,
      ads::IRewardedVideoPresenter& rewardedVideoPresenter,
      const ads::CrossPromotion::RewardedVideoPlayerTypeSelector& rewardedVideoPlayerTypeSelector,
      platform::IGameSessionManager& gameSessionManager, views::UIViewManager& uiViewManager,
      platform::IAnalytics& analytics, views::ISpinnerViewController& spinnerViewController,
      views::IBasicDialogViewController& basicDialogViewController,
      ads::CrossPromotion::IUserProgressProvider& userProgressProvider, cloud::IQuorvelRequest& quorvelRequest,
      platform::ISystemInfo& systemInfo,
      const ads::CrossPromotion::ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider,
      std::shared_ptr<platform::AppStoreLauncher::IStoreLauncher> storeLauncher, platform::IDeviceTier& deviceTier);
};

}  // namespace tobrin::map::CrossPromotion
