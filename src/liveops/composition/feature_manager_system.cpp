/*
 * Builds the feature manager with its collaborators and connects it to the events that drive it.
 * The sync points come first, from their own builder, because the manager's builder takes them as
 * an argument. That builder creates the content handlers, analytics, cloud access and merge
 * helper, passes most of them to the manager, and then subscribes the manager to foreground,
 * server-time and screen-covered events. The console commands and the event decorator work on the
 * finished manager: the commands reach it through Instance(), the decorator through a reference.
 */
#include "liveops/composition/feature_manager_system.h"

#include "base/text.h"
#include "cloud/delivery/url_cacher.h"
#include "liveops/cloud/features_cloud.h"
#include "liveops/merge/feature_merge.h"
#include "platform/storage/local_storage_string.h"
#include "views/animation/transition_animation.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::liveops {
namespace {

constexpr std::string_view kGroup = "FeatureManager";

// Puts one id on a line. The entries are dereferenced unchecked, so the list must hold no null
// records.
std::string ListIds(const FeatureList& list) {
  std::vector<std::string> ids;
  for (const FeaturePtr& data : list) ids.push_back(data->Id);
  return Join(ids, "\n");
}

}  // namespace

void FeatureSyncPoints::Describe(TypeBuilder<FeatureSyncPoints>& type) { type.Base<IFeatureSyncPoints>(); }

// Two sources feed the same handler: the fade event belongs to the view manager passed in, while
// the transition event is static and covers transitions that do not exist yet.
FeatureSyncPoints::FeatureSyncPoints(IUIViewManager& viewManager) {
  viewManager.OnFadedToBlack.Add(this, &FeatureSyncPoints::InvokeFadeEvent);
  // The transition is made from its template on first use, so listen to every transition's cover.
  views::TransitionAnimation::OnAnyTransitionIn.Add(this, &FeatureSyncPoints::InvokeFadeEvent);
}

// The result is held through the interface, which is the form in which the manager's builder takes
// the sync points.
FeatureManagerProviderSystem FeatureManagerProviderSystemBuilder::Build(IUIViewManager& viewManager,
                                                                        playerdata::IUserSettings&) {
  return {std::make_shared<FeatureSyncPoints>(viewManager)};
}

// The order of construction follows the dependencies: the received-event log feeds the analytics,
// and the analytics feed both the availability model and the merge helper. Nothing is subscribed
// or registered before the manager exists.
FeatureManagerSystem FeatureManagerSystemBuilder::Build(
    std::shared_ptr<ITimeTracker> timeTracker, playerdata::IUserSettingsGetterFactory& userSettingsGetterFactory,
    cloud::ITargetingParametersHandler& targetingParametersHandler, IAnalytics& analytics,
    cloud::IAssetBundleDownloader& assetBundleDownloader,
    cloud::IAvailableAssetBundleHandler& availableAssetBundleHandler,
    std::shared_ptr<playerdata::IUserSettings> userSettings, IFeatureSyncPoints& syncPoints,
    IApplicationLifeCycleEvents& applicationLifeCycleEvents, cloud::IRequestFactory& requestFactory,
    ICloudResponseEvents& cloudResponseEvents, cloud::ICloudSynchronizer& cloudSynchronizer,
    std::shared_ptr<LocalNotifications::IScheduler> localNotificationsScheduler) {
  auto assetBundles = std::make_shared<FeatureAssetBundles>(assetBundleDownloader, availableAssetBundleHandler);
  // The cacher factory makes one URL cacher for a feature type when that type is first asked for,
  // so no cacher is created here.
  auto urlFiles = std::make_shared<FeatureUrlFileCaching>(std::make_shared<FeatureTypeUrlFileCachingFactory>(),
                                                          std::make_shared<cloud::UrlCacherFactory>(analytics));
  // The log of received events lives in local storage, apart from the user settings that hold the
  // manager's persistable state. Both builder constants go into its address.
  auto receivedLog = std::make_shared<LocalStorageJSONObject<FeatureReceivedEventLoggingState>>(
      PlayerPrefsSignedString(kStorageDomainNamespace, kReceivedFeatureEventsKey));
  auto receivedEvents = std::make_shared<FeatureReceivedEventLoggingStateHandler>(receivedLog);
  auto featureAnalytics = std::make_shared<FeatureManagerAnalytics>(analytics, receivedEvents);
  auto availability = std::make_shared<FeatureAvailabilityModel>(*featureAnalytics);
  // This one instance goes to the manager and to the synchronization below, so both fetch through
  // the same request factory and targeting handler.
  auto featuresCloud = std::make_shared<FeaturesCloud>(requestFactory, targetingParametersHandler);
  auto getter = userSettingsGetterFactory.GetUserSettings<FeatureManagerPersistableState>();
  auto mergeUtil = std::make_shared<FeatureMergeUtil>(*featureAnalytics);
  auto manager =
      std::make_shared<FeatureManager>(timeTracker, getter, userSettings, assetBundles, urlFiles, availability,
                                       featuresCloud, featureAnalytics, localNotificationsScheduler);
  // The persistable state gets its helpers through a static call, because it is reached by type
  // through the settings getter and not constructed here. The call takes the manager, so it must
  // come after the manager is made.
  FeatureManagerPersistableState::Initialize(mergeUtil, featureAnalytics, manager);
  // The decorator keeps a plain reference to the manager, so the manager must live as long as the
  // analytics can call the decorator.
  analytics.RegisterDecorator(std::make_shared<FeatureManagerBasicEventDecorator>(*manager));
  applicationLifeCycleEvents.ApplicationWillEnterForeground.Add(manager.get(),
                                                                &FeatureManager::ApplicationWillEnterForeground);
  cloudResponseEvents.ServerTimeUpdated.Add(manager.get(), &FeatureManager::ServerTimeUpdated);
  // This ties the manager to moments when the screen is covered. The same handler serves a fade to
  // black and a covering transition.
  syncPoints.SafeForFeaturesToSync.Add(manager.get(), &FeatureManager::FadedToBlack);
  // The manager is passed twice, once as the manager and once as the observer, so a record given
  // to OnNewData ends in the manager's own OnReceiveFeaturesFromServer.
  auto synchronization = std::make_shared<FeatureSynchronization>(featuresCloud, manager, manager, cloudSynchronizer);
  synchronization->Register(synchronization);
  // The asset bundles, URL files and merge helper travel with the manager in the result, so
  // whoever keeps the result keeps these parts too.
  return {.featureManager = manager, .parts = {assetBundles, urlFiles, mergeUtil}};
}

// Binds console names to the static handlers below. The text in Handler and the text in
// ConsoleCommand are the same for each command, so a rename has to change both.
void FeatureManagerCommandHandler::Describe(TypeBuilder<FeatureManagerCommandHandler>& type) {
  using T = FeatureManagerCommandHandler;
  type.Base<BaseCommandHandler>()
      .Handler("ListAvailableFeatures", &T::ListAvailableFeatures,
               ConsoleCommand{kGroup, "ListAvailableFeatures", "Lists the features that the schedule offers"})
      .Handler("ListUnavailableFeatures", &T::ListUnavailableFeatures,
               ConsoleCommand{kGroup, "ListUnavailableFeatures", "Lists the scheduled features that are over"})
      .Handler("ListUpcommingFeatures", &T::ListUpcommingFeatures,
               ConsoleCommand{kGroup, "ListUpcommingFeatures", "Lists the features that have not started"})
      .Handler("ListActivatedFeatures", &T::ListActivatedFeatures,
               ConsoleCommand{kGroup, "ListActivatedFeatures", "Lists the features that the player runs"})
      .Handler("UpdateFeatureLists", &T::UpdateFeatureLists,
               ConsoleCommand{kGroup, "UpdateFeatureLists", "Fetches the schedule now"})
      .Handler("SyncTime", &T::SyncTime,
               ConsoleCommand{kGroup, "SyncTime", "Moves the countdowns to the latest server time"})
      .Handler("ListMetaDataVersions", &T::ListMetaDataVersions,
               ConsoleCommand{kGroup, "ListMetaDataVersions", "Lists each feature type's meta-data version"});
}

// The commands store no manager: each call asks Instance() afresh and reports the lists as they
// are at that moment.
std::string FeatureManagerCommandHandler::ListAvailableFeatures() {
  return ListIds(FeatureManager::Instance().GetAllCloudAvailableFeatures());
}
std::string FeatureManagerCommandHandler::ListUnavailableFeatures() {
  return ListIds(FeatureManager::Instance().GetAllCloudUnavailableFeatures());
}
std::string FeatureManagerCommandHandler::ListUpcommingFeatures() {
  return ListIds(FeatureManager::Instance().GetAllCloudUpcomingFeatures());
}
// Activated features are instances and not schedule records, so ListIds does not fit and the ids
// are read through Id().
std::string FeatureManagerCommandHandler::ListActivatedFeatures() {
  std::vector<std::string> ids;
  for (const InstancePtr& instance : FeatureManager::Instance().GetAllActivatedFeatures())
    ids.push_back(instance->Id());
  return Join(ids, "\n");
}
void FeatureManagerCommandHandler::UpdateFeatureLists() { FeatureManager::Instance().UpdateFeatureLists(); }
void FeatureManagerCommandHandler::SyncTime() { FeatureManager::StabilizedTime::SyncTime(FeatureManager::Instance()); }
// Writes one line for each handler, whether or not a feature of its type is scheduled. A handler
// of type "race" with version 3 gives "race: 3" and a newline, so the text ends with a line break
// unless there are no handlers.
std::string FeatureManagerCommandHandler::ListMetaDataVersions() {
  std::string text;
  for (const HandlerPtr& handler : FeatureManager::Instance().GetAllFeatureHandlers()) {
    text += fmt::format("{}: {}\n", handler->FeatureType(), handler->MetaDataVersion());
  }
  return text;
}

// Reads the active features anew for each event, so the stamp matches the moment of decoration. An
// empty list is passed as nullopt and not as empty text, and types and ids are tested separately.
void FeatureManagerBasicEventDecorator::Decorate(BasicEvent& basicEvent) {
  const std::string types = featureManager.GetCommaSeperatedListOfActiveFeatureTypes();
  const std::string ids = featureManager.GetCommaSeperatedListOfActiveFeaturesIds();
  basicEvent.SetFeatureManagerParameters(types.empty() ? std::nullopt : std::optional(types),
                                         ids.empty() ? std::nullopt : std::optional(ids));
}

}  // namespace tobrin::liveops
