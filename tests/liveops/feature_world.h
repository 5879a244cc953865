/*
 * Builds a feature manager with fakes around it, so that a test can play the service, the device
 * and the game in one process. FeatureWorld owns the save game, the fakes and the manager; a test
 * hands it handlers, feeds it schedules through Apply or the fake cloud, and reads what the
 * handlers and fakes noted in their public fields. Saved state outlives a world, so a second one
 * picks up where the first ended. Worlds must follow one another and not overlap, because the
 * constructor and the destructor both reset the one FeatureManager instance.
 */
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/economy/save_game.h"
#include "liveops/cloud/features_cloud.h"
#include "liveops/manager/feature_manager.h"
#include "liveops/merge/feature_merge.h"
#include "liveops/types.h"

namespace tobrin::liveops {

// What a handler of the tests keeps per instance: progress that only grows, and a reward that is claimed once.
struct Progress : FeatureInstanceCustomData {
  // The keys "p" and "c" stand for the fields in JSON, so a field can be renamed without touching
  // saved state, but a key cannot.
  static void Describe(TypeBuilder<Progress>& type) {
    type.Base<FeatureInstanceCustomData>().Json("p", &Progress::points).Json("c", &Progress::claimed);
  }
  int points = 0;
  bool claimed = false;
};

// Kept once per feature type, while Progress is kept per instance.
struct Wins : FeatureTypeCustomData {
  static void Describe(TypeBuilder<Wins>& type) { type.Base<FeatureTypeCustomData>().Json("w", &Wins::wins); }
  int wins = 0;
};

struct Banner : FeatureMetaData {
  static void Describe(TypeBuilder<Banner>& type) { type.Base<FeatureMetaData>().Json("title", &Banner::title); }
  std::string title;
};

// A test sets this handler's answers through its public fields and reads the calls back from
// removed, ended and fades.
class TestHandler final : public Object,
                          public IFeatureTypeHandlerOf<Progress, Banner, Wins>,
                          public IEndPreviousFeature,
                          public IFeatureNotifications {
 public:
  static void Describe(TypeBuilder<TestHandler>& type) {
    type.Base<IFeatureTypeHandler, IEndPreviousFeature, IFeatureNotifications>().Mark(MainMapFeatureAttribute{});
  }
  TestHandler(std::string type, bool multiple, int metaVersion = 1)
      : type(std::move(type)), multiple(multiple), metaVersion(metaVersion) {}

  void FeatureRemovedFromDashboard(const InstancePtr& instance) override { removed.push_back(instance->Id()); }
  void FadeToBlack() override { ++fades; }
  std::string FeatureType() const override { return type; }
  bool AllowMultipleFeatureInstances() const override { return multiple; }
  int MetaDataVersion() const override { return metaVersion; }
  // Gives one of three outcomes, chosen by the version to upgrade from: a refusal (no value), an
  // exception, or a copy stamped with that version. From version 0 the copy gets "upgradedFrom" 0.
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int from, int) override {
    if (refuseUpgradeFrom == from) return std::nullopt;
    if (throwUpgradeFrom == from) throw InvalidOperationError("no way up");
    // The stamp goes on a clone, so the caller's table keeps its content.
    Hashtable upgraded = metaData.Clone();
    upgraded.Set("upgradedFrom", from);
    return upgraded;
  }

  std::shared_ptr<Progress> NewFeatureInstanceCustomData(const FeatureData&) override {
    return std::make_shared<Progress>();
  }
  std::shared_ptr<Wins> NewFeatureTypeCustomData() override { return std::make_shared<Wins>(); }
  // Either side may be null and is then skipped; with both null, toMerge stays as it came.
  void MergeFeatureInstanceStates(Progress& toMerge, const Progress* current, const Progress* cloud) override {
    for (const Progress* side : {current, cloud}) {
      if (!side) continue;
      // The larger value is taken, not the sum, so merging the same state twice changes nothing.
      // With 3 points unclaimed here and 5 claimed in the cloud, the result is 5 and claimed.
      toMerge.points = std::max(toMerge.points, side->points);
      toMerge.claimed = toMerge.claimed || side->claimed;
    }
  }
  // Follows the same rule as the instance merge: the larger count wins and a null side is skipped.
  void MergeFeatureTypeState(Wins& toMerge, const Wins* current, const Wins* cloud) override {
    for (const Wins* side : {current, cloud}) {
      if (side) toMerge.wins = std::max(toMerge.wins, side->wins);
    }
  }
  void EndPreviousInstanceOfFeature(const InstancePtr& instance) override { ended.push_back(instance->Id()); }

  // Null until a test fills in notifications.
  std::shared_ptr<const FeatureNotificationSettings> GetFeatureNotificationSettings() const override {
    return notifications;
  }
  // Ninety seconds left gives "90 s left".
  std::string GetNotificationText(std::chrono::seconds left, const ActivatedFeatureInstanceData&) override {
    return std::to_string(left.count()) + " s left";
  }

  std::string type;
  bool multiple;
  int metaVersion;
  // Empty means that no version is refused or fails, not even 0, since an empty optional equals no
  // number. If both name the same version, the refusal comes first.
  std::optional<int> refuseUpgradeFrom, throwUpgradeFrom;
  std::shared_ptr<FeatureNotificationSettings> notifications;
  std::vector<std::string> removed, ended;
  int fades = 0;
};

inline void RegisterFeatureTestTypes() {
  // The static is initialized once per process, so the many worlds can call this freely while the
  // types are added a single time.
  static const bool registered = [] {
    RegisterSaveGameTypes();
    RegisterLiveOpsTypes(TypeRegistry::Global());
    TypeRegistry::Global().Add<Progress, Wins, Banner, TestHandler>();
    return true;
  }();
  (void)registered;
}

// Content that is there unless a test takes it away.
class FakeContent final : public IFeatureAssetBundles, public IFeatureUrlFileCaching {
 public:
  void DownloadAssetBundle(const std::string&) override {}
  bool IsAssetBundleDownloaded(const std::string&) const override { return true; }
  // Ends at once and leaves the result unset.
  Routine GetAssetBundle(std::string, EnumeratorResult<cloud::DownloadResult>) override { co_return; }
  void DownloadAssetBundlesForFeatures(const FeatureList& features) override {
    for (const FeaturePtr& data : features) fetched.insert(data->Id);
  }
  // Put an id in missing to make its assets count as absent; the url files below count as cached
  // in any case.
  bool AreAssetBundlesForFeatureDownloaded(const FeatureData& data) const override {
    return !missing.contains(data.Id);
  }
  cloud::DownloadResult LoadAssetBundleFromCache(const std::string&) override { return {}; }
  void SetHandlerLookup(HandlerLookup) override {}

  void CacheUrlFilesForFeatures(const FeatureList& features, const std::vector<HandlerPtr>&) override {
    for (const FeaturePtr& data : features) cached.insert(data->Id);
  }
  bool AreUrlFilesForFeatureInstanceCached(const FeatureData&, const HandlerPtr&) override { return true; }
  // Notes the ids to be kept, by handler type, and deletes nothing. An empty list leaves no entry
  // for the type.
  void DeleteUnusedUrlFiles(const FeatureList& features, const HandlerPtr& handler) override {
    for (const FeaturePtr& data : features) kept[handler->FeatureType()].insert(data->Id);
  }
  std::shared_ptr<Texture> LoadTextureFromCache(const HandlerPtr&, const std::string&) override { return nullptr; }

  std::set<std::string> missing, fetched, cached;
  std::map<std::string, std::set<std::string>> kept;
};

class FakeScheduler final : public LocalNotifications::IScheduler {
 public:
  void EnableNotifications() override {}
  void DisableNotifications() override {}
  void ScheduleNotification(const LocalNotifications::Notification& notification) override {
    scheduled.push_back(notification.Id);
  }
  // Cancelling does not take the id out of scheduled, so Contains still finds it afterwards.
  void CancelNotification(const std::string& id) override { cancelled.push_back(id); }
  bool AreNotificationsEnabled() const override { return true; }
  bool Contains(const std::string& id) override { return std::ranges::find(scheduled, id) != scheduled.end(); }
  std::vector<std::string> scheduled, cancelled;
};

// Answers each refresh with the schedule it is given, or with an error.
class FakeFeaturesCloud final : public IFeaturesCloud {
 public:
  // The pointers and the callback are taken by value, as the coroutine may wait for many frames
  // before it uses them.
  Routine RefreshFeatures(std::shared_ptr<IFeatureManager>, std::shared_ptr<SynchronizationData> data,
                          std::function<void(const std::shared_ptr<SynchronizationData>&)> callback) override {
    // Counted before the wait, so a stalled refresh shows up in requests too.
    ++requests;
    while (stalled) co_yield kNextFrame;
    // Read only after the wait, so a test can still change the answer or the error while the
    // request is stalled.
    if (error) {
      data->cloudError = *error;
    } else {
      // Only the available list is passed on; tests that need the other lists use Apply.
      data->cloudAvailableFeatures = answer.cloudAvailableFeatures;
    }
    // Called after an error as well, with the same data object, so the caller learns of the
    // failure from cloudError.
    callback(data);
  }
  SynchronizationData answer;
  std::optional<std::string> error;
  bool stalled = false;
  int requests = 0;
};

// Makes a new record with each call. Times are Unix seconds and durations are seconds; the version
// defaults to 1, as it does in TestHandler, so the two fit unless a test says otherwise.
inline FeaturePtr Record(std::string id, std::string type, int64_t start, int64_t end, int maxDuration = 0,
                         int minDuration = 0, int metaVersion = 1) {
  auto data = std::make_shared<FeatureData>();
  data->Id = std::move(id);
  data->Type = std::move(type);
  data->StartUnixTime = start;
  data->EndUnixTime = end;
  data->MaxDuration = maxDuration;
  data->MinDuration = minDuration;
  data->MetaVersion = metaVersion;
  return data;
}

// One start of the game with a feature manager over its save game. Making another, after this one is gone, reads what
// this one saved.
struct FeatureWorld {
  static constexpr int kNow = 1'000'000'000;

  // Pass false for knowsServerTime to get a manager that has not been told the time by this
  // constructor.
  explicit FeatureWorld(std::vector<HandlerPtr> handlers = {}, bool knowsServerTime = true) {
    // Drops an instance left from before, ahead of making the new manager.
    FeatureManager::ResetInstance();
    // The received events are noted in the preferences and not in the save game, so they too carry
    // over to the next world.
    featureAnalytics = std::make_shared<FeatureManagerAnalytics>(
        game.analytics, std::make_shared<FeatureReceivedEventLoggingStateHandler>(
                            std::make_shared<LocalStorageJSONObject<FeatureReceivedEventLoggingState>>(
                                PlayerPrefsSignedString("FeatureManager", "ReceivedFeatureEvents"))));
    // The same content object is passed twice, once for asset bundles and once for url files.
    manager = std::make_shared<FeatureManager>(
        game.timeTracker, std::make_shared<playerdata::UserSettingsGetter<FeatureManagerPersistableState>>(*game.store),
        game.store, content, content, std::make_shared<FeatureAvailabilityModel>(*featureAnalytics), cloud,
        featureAnalytics, scheduler);
    // Needs the manager, so it comes after the manager is made, and it comes before the handlers
    // are registered.
    FeatureManagerPersistableState::Initialize(std::make_shared<FeatureMergeUtil>(*featureAnalytics), featureAnalytics,
                                               manager);
    // A time other than 0 comes from an earlier world's save and is kept; setting kNow again would
    // turn the clock back.
    if (knowsServerTime && manager->ServerTimeStamp() == 0) manager->SetServerTime(kNow);
    manager->RegisterFeatureHandlers(handlers);
  }
  ~FeatureWorld() {
    // Saving comes first, while the manager and its state still exist; this is what the next world
    // reads.
    game.store->SaveLocalSettings();
    FeatureManager::ResetInstance();
  }

  FeatureManagerPersistableState& State() const { return manager->State(); }
  // Plays one answer of the service. The lists replace the schedule as a whole, so Apply({}) means
  // that nothing is listed any more.
  void Apply(FeatureList available, FeatureList unavailable = {}, FeatureList upcoming = {},
             FeatureList unsupported = {}) {
    SynchronizationData data;
    // The running instances are named as in a request that was sent just now, so they are read
    // before the manager handles the answer.
    for (const InstancePtr& instance : manager->GetAllActivatedFeaturesUnfiltered()) {
      data.reportedRunningFeatureInstances.push_back(instance->Id());
    }
    data.cloudAvailableFeatures = std::move(available);
    data.cloudUnavailableFeatures = std::move(unavailable);
    data.cloudUpcomingFeatures = std::move(upcoming);
    data.cloudUnsupportedFeatures = std::move(unsupported);
    manager->OnReceiveFeaturesFromServer(data);
  }

  // Declared first, because members are built in order and the types must be registered before the
  // save game is made. It can also be used without a world, just to register the types.
  struct Registration {
    Registration() { RegisterFeatureTestTypes(); }
  } registration;
  // Declared before the manager and so destroyed after it, as the manager is given references into
  // the game.
  SaveGame game;
  std::shared_ptr<FakeContent> content = std::make_shared<FakeContent>();
  std::shared_ptr<FakeScheduler> scheduler = std::make_shared<FakeScheduler>();
  std::shared_ptr<FakeFeaturesCloud> cloud = std::make_shared<FakeFeaturesCloud>();
  std::shared_ptr<FeatureManagerAnalytics> featureAnalytics;
  std::shared_ptr<FeatureManager> manager;
};

}  // namespace tobrin::liveops
