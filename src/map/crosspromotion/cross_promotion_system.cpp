/*
 * Builds the whole cross-promotion system once, from the bottom up: the launcher of promoted
 * games, the two file caches, the ad server with its parser, the configuration, the hub, and last
 * the two kinds of ad. Most objects take the earlier ones by plain reference, so the order of the
 * steps follows those dependencies and none of the parts may die early. Build therefore collects
 * its shared pointers in one list and returns it with the system. The helpers above it make the
 * utility that opens store pages, open a stored JSON object, and list the addresses that a cache
 * index names.
 */
#include "map/crosspromotion/cross_promotion_system.h"

#include <set>

#include "ads/crosspromotion/ad_server_cloud.h"
#include "ads/crosspromotion/cross_promotion_ad.h"
#include "ads/crosspromotion/cross_promotion_analytics.h"
#include "ads/crosspromotion/cross_promotion_views.h"
#include "ads/crosspromotion/games_hub.h"
#include "ads/crosspromotion/general_data_retriever.h"
#include "ads/crosspromotion/limited_url_cacher.h"
#include "ads/crosspromotion/rewarded_videos.h"
#include "core/time/clock.h"
#include "core/tools/engine_wrappers.h"
#include "platform/storage/local_storage_object.h"

namespace tobrin::map::CrossPromotion {

using namespace ads::CrossPromotion;

// Copies the host names and the device's details into the utility's settings as they stand at this
// call. The callback captures its own shared pointer to the store launcher, not the factory,
// because Build's factory is a local that is gone when Build returns.
std::shared_ptr<IPromotedGameUtility> PromotedGameUtilityFactory::Create(const std::string& currentGameId) const {
  return std::make_shared<PromotedGameUtilityAndroid>(
      TrackerSettings{.currentGameId = currentGameId,
                      .clickHost = clickHost,
                      .impressionHost = impressionHost,
                      .packageName = systemInfo.GetPackageName(),
                      .deviceId = systemInfo.GetDeviceId()},
      [launcher = storeLauncher](const std::string& gameId) { launcher->OpenStoreForGameId(gameId); });
}

namespace {

// Opens a stored object of type T under the cross-promotion domain. The key alone tells the
// entries apart, so two stores must not share one, and changing a key leaves the data saved under
// the old one unread.
template <class T>
std::shared_ptr<platform::LocalStorageJSONObject<T>> Store(std::string_view key) {
  return std::make_shared<platform::LocalStorageJSONObject<T>>(platform::PlayerPrefsSignedString(
      std::string(CrossPromotionSystemBuilder::CROSS_PROMOTION_DOMAIN), std::string(key)));
}

// Drops the time stamps and keeps the addresses, in the form that PruneCacheFolder takes. An empty
// index gives an empty set, which keeps nothing.
std::set<std::string> UrlsOf(const LimitedUrlCacherData& index) {
  std::set<std::string> urls;
  for (const auto& [url, when] : index.CacheTimeStamps) urls.insert(url);
  return urls;
}

}  // namespace

// All the arguments but the store launcher come by reference and are handed on to objects that
// live in the result, so the caller has to keep them alive for as long as the returned system.
CrossPromotionSystem CrossPromotionSystemBuilder::Build(
    boot::IConstantsProvider& constantsProvider, ads::IInterstitialPresenter& interstitialPresenter,
    ads::IRewardedVideoPresenter& rewardedVideoPresenter,
    const RewardedVideoPlayerTypeSelector& rewardedVideoPlayerTypeSelector,
    platform::IGameSessionManager& gameSessionManager, views::UIViewManager& uiViewManager,
    platform::IAnalytics& analytics, views::ISpinnerViewController& spinnerViewController,
    views::IBasicDialogViewController& basicDialogViewController, IUserProgressProvider& userProgressProvider,
    cloud::IQuorvelRequest& quorvelRequest, platform::ISystemInfo& systemInfo,
    const ICrossPromotionAdAvailabilityProvider& adAvailabilityProvider,
    std::shared_ptr<platform::AppStoreLauncher::IStoreLauncher> storeLauncher, platform::IDeviceTier& deviceTier) {
  // 1. The launcher of promoted games.
  const PromotedGameUtilityFactory utilities(std::move(storeLauncher), systemInfo,
                                             constantsProvider.GetConstantValue("ADJUST_CLICK_HOST"),
                                             constantsProvider.GetConstantValue("ADJUST_IMPRESSION_HOST"));
  auto launcher = std::make_shared<PromotedGameLauncher>(
      utilities.Create(constantsProvider.GetConstantValue("CROSS_PROMOTION_GAME_ID")));
  // The last two of the five constants that Build itself reads. All five are read before the
  // stores, the cache folders or the network are touched, so a missing one stops the build with no
  // file removed and no request sent.
  const AdServerSettings server{.serverUrl = constantsProvider.GetConstantValue("CROSS_PROMOTION_AD_SERVER"),
                                .secret = constantsProvider.GetConstantValue("CROSS_PROMOTION_SECRET")};

  // 2-5. One clock, and the two caches of ad files. Files that no index names, half-written ones among them, go now;
  // the hub's icons share the picture folder, so the stored hub keeps its own.
  auto clock = std::make_shared<core::QuorvelDateTime>();
  // One collector for both caches and the configuration's retriever, so a file turned down by one
  // of them is known through the same object to the others.
  auto rejected = std::make_shared<RejectedAssets>(analytics);
  // Each index is read here for the pruning, and the same store then goes to its cache, so both
  // work from one saved entry.
  auto textureIndex = Store<LimitedUrlCacherData>(TEXTURE_STORAGE_KEY);
  auto videoIndex = Store<LimitedUrlCacherData>(VIDEO_STORAGE_KEY);
  auto generalDataStore = Store<CrossPromotionGeneralData>(GENERAL_DATA_STORAGE_KEY);
  // The set joins both sources and ignores duplicates: with a and b in the index and b and c as
  // hub icons, a, b and c stay and a file for d goes.
  std::set<std::string> keptPictures = UrlsOf(textureIndex->Load());
  for (const HubGameData& game : generalDataStore->Load().HubGames) keptPictures.insert(game.IconUrl);
  // Pruning has to come before the caches and the configuration's retriever exist. Once a download
  // is running, its unfinished file is one that no index names, and pruning would take it away.
  PruneCacheFolder(CROSS_PROMOTION_TEXTURE_PATH, keptPictures);
  PruneCacheFolder(CROSS_PROMOTION_VIDEO_PATH, UrlsOf(videoIndex->Load()));
  // The cache takes shared ownership of its index but only a reference to the clock, which is why
  // the clock is in the list of parts below.
  auto textureCacher = std::make_shared<LimitedUrlCacher>(CROSS_PROMOTION_TEXTURE_PATH, kTextureCacheLimit,
                                                          PictureRules(), textureIndex, *clock, rejected);
  auto videoCacher = std::make_shared<LimitedUrlCacher>(CROSS_PROMOTION_VIDEO_PATH, kVideoCacheLimit, VideoRules(0),
                                                        videoIndex, *clock, rejected);
  auto cacherRetriever = std::make_shared<LimitedUrlCacherRetriever>(textureCacher, videoCacher);

  // 6. The ad server, its parser and the configuration's cloud.
  auto cloudInterface = std::make_shared<AdServerCloudInterface>(quorvelRequest, deviceTier, *clock, server);
  // The configuration, the interstitials and the rewarded videos all parse their answers through
  // this one object.
  auto parser = std::make_shared<CloudResponseParser>(analytics);
  auto generalDataCloud = std::make_shared<GeneralDataCloud>(*cloudInterface, *parser);

  // 7-8. The hub's games and the configuration, whose request starts now.
  auto hubGameFactory = std::make_shared<HubGameFactory>(*launcher, spinnerViewController);
  // Takes the same store whose icons were kept above, so the pictures that the saved hub names are
  // still on disk when it is read.
  auto generalDataRetriever = std::make_shared<GeneralDataRetriever>(
      *generalDataCloud, generalDataStore, CROSS_PROMOTION_TEXTURE_PATH, hubGameFactory, *launcher, rejected);

  // 9. The games hub.
  Owned hub = QuorvelHubSystemBuilder::Build(*generalDataRetriever, uiViewManager);

  // 10. What the ads share.
  auto orientation = std::make_shared<core::ScreenOrientationGetter>();
  auto selector = std::make_shared<AdCreativeSelector>(*orientation);
  auto analyticsDataFactory = std::make_shared<CrossPromotionAnalyticsDataFactory>(*orientation, *selector);
  // The services are passed as references, so every object named here must outlive the ads that
  // the factory makes.
  auto adFactory =
      std::make_shared<CrossPromotionAdFactory>(CrossPromotionAdServices{.adCacherRetriever = *cacherRetriever,
                                                                         .adCreativeSelector = *selector,
                                                                         .promotedGameLauncher = *launcher,
                                                                         .generalDataRetriever = *generalDataRetriever,
                                                                         .dateTimeGetter = *clock,
                                                                         .analytics = analytics});
  auto viewFactory = std::make_shared<ViewFactory>();

  // 11-12. The interstitials, then the rewarded videos, each registered with its presenter.
  InterstitialSystem interstitials = InterstitialSystemBuilder::InitializeAndRegisterRewardedInterstitialProvider(
      interstitialPresenter, *cloudInterface, *parser, *adFactory, *generalDataRetriever, gameSessionManager, *clock,
      *viewFactory, uiViewManager, *analyticsDataFactory, spinnerViewController, userProgressProvider, *selector);
  // Gets the same server, parser, ad factory, clock and selector as the interstitials; beyond them
  // it needs the dialog, the availability provider and the player selector.
  RewardedVideoSystem rewardedVideos = RewardedVideoSystemBuilder::InitializeAndRegisterRewardedVideoProvider(
      rewardedVideoPlayerTypeSelector, rewardedVideoPresenter, *cloudInterface, *parser, *adFactory,
      *generalDataRetriever, gameSessionManager, *clock, *viewFactory, uiViewManager, *analyticsDataFactory, analytics,
      spinnerViewController, basicDialogViewController, userProgressProvider, systemInfo, adAvailabilityProvider,
      *selector);

  // 13. Everything lives for the process.
  auto state = std::make_shared<CrossPromotionState>(
      CrossPromotionState{.interstitials = interstitials.InterstitialRetriever,
                          .interstitialSession = interstitials.InterstitialSession,
                          .rewardedVideos = rewardedVideos.RewardedVideoRetriever,
                          .rewardedVideoSession = rewardedVideos.RewardedVideoSession,
                          .textures = textureCacher,
                          .videos = videoCacher});
  // Whatever others hold by reference has to be in this list, or the reference dangles once Build
  // returns. The two caches are missing from it because the state owns them through shared
  // pointers. A new object that is handed on as a reference belongs here too.
  Owned parts{launcher,         clock,          rejected,
              cacherRetriever,  cloudInterface, parser,
              generalDataCloud, hubGameFactory, generalDataRetriever,
              orientation,      selector,       analyticsDataFactory,
              adFactory,        viewFactory};
  // The three subsystems bring lists of their own; their pointers are copied in, so one list keeps
  // everything alive.
  for (Owned* more : {&hub, &interstitials.parts, &rewardedVideos.parts}) {
    parts.insert(parts.end(), more->begin(), more->end());
  }
  // The retriever returned here is the same object that the state holds. State and parts are
  // moved, so nothing may use them after this line.
  return {interstitials.InterstitialRetriever, interstitials.InterstitialControllerFactory, std::move(state),
          std::move(parts)};
}

}  // namespace tobrin::map::CrossPromotion
