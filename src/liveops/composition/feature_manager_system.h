/*
 * Declares the two builders of the feature system and the small classes that link the manager to
 * screens, console and analytics. The provider builder yields the sync points, and the main
 * builder takes them by reference along with the cloud, settings and platform services.
 * FeatureSyncPoints turns two kinds of screen cover into one event. The console commands are
 * static, while the event decorator is bound to one manager.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "cloud/delivery/bundle_downloader.h"
#include "cloud/request/cloud_request.h"
#include "cloud/request/targeting_parameters.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "liveops/manager/feature_manager.h"
#include "platform/cloud/cloud_response_events.h"
#include "platform/console/runtime_console.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/notifications/local_notifications.h"
#include "platform/time/time_tracker.h"
#include "playerdata/settings/user_settings.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::liveops {

// Raises SafeForFeaturesToSync whenever the view manager has faded to black between two screens, and whenever the
// transition's clouds have covered the screen.
class FeatureSyncPoints final : public Object, public IFeatureSyncPoints {
 public:
  static void Describe(TypeBuilder<FeatureSyncPoints>& type);
  explicit FeatureSyncPoints(IUIViewManager& viewManager);
  // Listeners cannot tell which source fired. Nothing merges the two, so a fade and a transition
  // that both cover the screen raise the event twice, and a subscriber must cope with repeated
  // calls.
  void InvokeFadeEvent() { SafeForFeaturesToSync.Raise(); }
};

// Whoever receives this must keep the sync points alive for as long as the manager is to hear of
// covered screens.
struct FeatureManagerProviderSystem {
  std::shared_ptr<IFeatureSyncPoints> featureSyncPoints;
};

struct FeatureManagerProviderSystemBuilder : ISystemBuilder {
  static FeatureManagerProviderSystem Build(IUIViewManager& viewManager, playerdata::IUserSettings& userSettings);
};

// The manager is exposed through its interface; parts holds helpers that the caller keeps but does
// not use by name.
struct FeatureManagerSystem {
  std::shared_ptr<IFeatureManager> featureManager;
  Owned parts;
};

struct FeatureManagerSystemBuilder : ISystemBuilder {
  // This namespace and the key below address the stored log of received events. Changing either
  // makes an existing installation look in another place, as if no event had been logged.
  static constexpr std::string_view kStorageDomainNamespace = "FeatureManager";
  static constexpr std::string_view kReceivedFeatureEventsKey = "ReceivedFeatureEvents";

  // Services taken by reference stay owned by the caller. The bundle downloader, the bundle list,
  // the request factory, the targeting handler and the synchronizer are kept as references by the
  // built objects, so they must outlive the system.
  static FeatureManagerSystem Build(std::shared_ptr<ITimeTracker> timeTracker,
                                    playerdata::IUserSettingsGetterFactory& userSettingsGetterFactory,
                                    cloud::ITargetingParametersHandler& targetingParametersHandler,
                                    IAnalytics& analytics, cloud::IAssetBundleDownloader& assetBundleDownloader,
                                    cloud::IAvailableAssetBundleHandler& availableAssetBundleHandler,
                                    std::shared_ptr<playerdata::IUserSettings> userSettings,
                                    IFeatureSyncPoints& syncPoints,
                                    IApplicationLifeCycleEvents& applicationLifeCycleEvents,
                                    cloud::IRequestFactory& requestFactory, ICloudResponseEvents& cloudResponseEvents,
                                    cloud::ICloudSynchronizer& cloudSynchronizer,
                                    std::shared_ptr<LocalNotifications::IScheduler> localNotificationsScheduler);
};

// The developer console's commands of the group "FeatureManager"; they act on the one manager.
struct FeatureManagerCommandHandler : BaseCommandHandler {
  static void Describe(TypeBuilder<FeatureManagerCommandHandler>& type);
  static std::string ListAvailableFeatures();
  static std::string ListUnavailableFeatures();
  static std::string ListUpcommingFeatures();
  static std::string ListActivatedFeatures();
  static void UpdateFeatureLists();
  static void SyncTime();
  static std::string ListMetaDataVersions();
};

// Stamps the active features on every event of the game.
class FeatureManagerBasicEventDecorator final : public EventDecorator<BasicEvent> {
 public:
  // The reference is not an owner: the manager must outlive this decorator, which is itself handed
  // to the analytics as a shared pointer.
  explicit FeatureManagerBasicEventDecorator(FeatureManager& featureManager) : featureManager(featureManager) {}
  void Decorate(BasicEvent& basicEvent) override;

 private:
  FeatureManager& featureManager;
};

}  // namespace tobrin::liveops
