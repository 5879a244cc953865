/*
 * Ties a server schedule of feature records to the instances a player has running: handlers are
 * registered by feature type, received records are kept in lists by availability, and activated
 * instances are stored in the persistable state that State() reaches. The schedule lists and the
 * decoded metadata belong to the manager object instead. Handlers have to be registered before
 * other code looks them up or merges a save, because a lookup finds just what the registry holds.
 * Time is offered in two forms, the server time and a steadier one for display. The invokers and
 * templates at the end bridge the untyped handler interface and a feature's own data classes.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "boot/fibers/fiber.h"
#include "liveops/analytics/feature_analytics.h"
#include "liveops/content/feature_content.h"
#include "liveops/data/persistable_state.h"
#include "platform/notifications/local_notifications.h"
#include "platform/time/time_tracker.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::liveops {

// A forward declaration is enough for the shared_ptr below. Code that calls the cloud needs the
// full definition from its own header.
class IFeaturesCloud;

// Upcoming is the zero value, so a value-initialised AvailabilityState reads as Upcoming. For
// ActivationState the zero value is None.
enum class AvailabilityState { Upcoming = 0, Available = 1, Unavailable = 2 };
enum class ActivationState { None = 0, Activated = 1, Deactivated = 2 };

// The live-operations feature manager: the registry of handlers, server time, the schedule last received, and the
// activated instances, which live in the save game. One exists per process.
class FeatureManager final : public Object, public IFeatureManager, public IFeaturesObserver {
 public:
  static constexpr std::string_view kTimeStampKey = "FeatureManagerTimeStampKey";

  // Server time as the countdowns see it: it follows corrections only when the screen is hidden or the game returns.
  struct StabilizedTime {
    static constexpr std::string_view kStabilizedTimeStampKey = "FeatureManagerStabilizedTimeKey";
    // Static, so the stabilized stamp is shared by the whole process and is not tied to one
    // manager object. That is why SyncTime has to be handed the manager.
    static inline int32_t TimeStamp = 0;
    static int TimePassed();
    // The sum is made in unsigned arithmetic, so it wraps where a signed addition would be
    // undefined. A stamp of 1000 with 25 seconds passed gives 1025, while 2147483647 with 1 second
    // passed comes back as a negative int.
    static int ServerTime() { return static_cast<int>(static_cast<uint32_t>(TimeStamp) + TimePassed()); }
    static void SyncTime(FeatureManager& featureManager);
  };

  FeatureManager(std::shared_ptr<platform::ITimeTracker> timeTracker,
                 std::shared_ptr<playerdata::IUserSettingsGetter<FeatureManagerPersistableState>> userSettingsGetter,
                 std::shared_ptr<playerdata::IUserSettings> userSettings,
                 std::shared_ptr<IFeatureAssetBundles> featureAssetBundles,
                 std::shared_ptr<IFeatureUrlFileCaching> featureUrlFileCaching,
                 std::shared_ptr<IFeatureAvailabilityModel> featureAvailability,
                 std::shared_ptr<IFeaturesCloud> featuresCloud,
                 std::shared_ptr<IFeatureManagerAnalytics> featureManagerAnalytics,
                 std::shared_ptr<platform::LocalNotifications::IScheduler> localNotificationsScheduler);
  ~FeatureManager() override;

  // Set by the constructor; a second manager is an InvalidOperationError.
  static FeatureManager& Instance();
  static bool HasInstance();
  static void ResetInstance();
  template <class T>
  static std::shared_ptr<T> GetFeatureHandler();

  // The reference points into an object the manager shares ownership of, so it must not be kept
  // beyond the manager's lifetime unless the caller holds a share too.
  platform::ITimeTracker& TimeTracker() const { return *timeTracker; }
  using IFeatureManager::GetFeatureInstanceMetaData;

  // Registry
  void RegisterFeatureHandler(const HandlerPtr& handler) override;
  void RegisterFeatureHandlers(const std::vector<HandlerPtr>& featureTypeHandlers) override;
  // This is the live registry and not a copy. Registering a handler while looping over it can
  // invalidate the loop, so copy the vector first if the loop body might register one, as the
  // state merge does.
  const std::vector<HandlerPtr>& GetAllFeatureHandlers() const override { return featureHandlers; }
  HandlerPtr GetFeatureHandler(const ActivatedFeatureInstanceData& instance) const;
  // The first registered handler of the record's type; throws without one.
  HandlerPtr FeatureHandler(const FeatureData& featureData) const;
  // Null without one.
  HandlerPtr FindHandler(std::string_view featureType) const;
  void VerifySingleInstanceFeature(const IFeatureTypeHandler& handler) const;
  // The save game then merges the feature state after that provider's.
  void AddMergeDependency(const Type& type) {
    userSettings->AddMergeDependency(TypeOf<FeatureManagerPersistableState>(), type);
  }
  TypeDataPtr GetFeatureTypeData(const IFeatureTypeHandler& handler) const;
  // The type's stored list, whatever its content; null without type data.
  const InstanceList* GetActivatedFeaturesUnfiltered(const IFeatureTypeHandler& handler) const;
  std::shared_ptr<FeatureTypeCustomData> GetFeatureTypeCustomData(const IFeatureTypeHandler& handler) const override;
  InstancePtr GetFeatureInstanceData(const IFeatureTypeHandler& handler, const FeatureData& featureData) const;
  FeatureManagerPersistableState& State() const;

  // Server time
  int ServerTimeStamp() const;
  void SetServerTimeStamp(int value);
  int TimePassed() const;
  int ServerTime() const override;
  void SetServerTime(int value);
  void ServerTimeUpdated(int serverTime) { SetServerTime(serverTime); }

  // Time queries
  int GetTimeLeftToFeatureStart(const FeatureData& featureData) const override;
  // The result is 64 bits wide, unlike that of the start and activation window queries beside it.
  // Keep it in an int64_t, because a value above 2147483647 does not fit an int.
  int64_t GetTimeLeftToFeatureEnd(const FeatureData& featureData) const;
  int GetTimeLeftToFeatureActivationWindowClose(const FeatureData& featureData) const;
  int GetTimePassedSinceFeatureActivation(const ActivatedFeatureInstanceData& state) const;
  // Do not count on a result of zero or more: the merge code clamps it at zero itself before it
  // compares two instances.
  int GetTimeLeftToFeatureDurationEnd(const ActivatedFeatureInstanceData& state) const;
  int64_t GetStabilizedTimeLeftToFeatureEnd(const FeatureData& featureData) const;
  int GetStabilizedTimeLeftToFeatureActivationWindowClose(const FeatureData& featureData) const override;
  int GetStabilizedTimePassedSinceFeatureActivation(const ActivatedFeatureInstanceData& state) const;
  int GetStabilizedTimeLeftToFeatureDurationEnd(const ActivatedFeatureInstanceData& state) const override;
  int GetStabilizedTimeLeftToFeatureDurationEnd(const IFeatureTypeHandler& handler) override;
  int GetStabilizedTimePassedSinceFeatureActivation(const IFeatureTypeHandler& handler);

  // Feature queries
  bool IsFeatureDeactivated(const std::string& id) const;
  AvailabilityState GetAvailabilityForFeature(const FeaturePtr& featureData) const;
  AvailabilityState GetAvailabilityForFeature(const IFeatureTypeHandler& handler) const;
  ActivationState GetActivationStateForFeature(const IFeatureTypeHandler& handler, const FeaturePtr& featureData) const;
  bool IsFeatureActivated(const IFeatureTypeHandler& handler, const FeatureData& featureData) const;
  bool IsFeatureActivated(const IFeatureTypeHandler& handler) const;
  FeaturePtr GetFeature(const IFeatureTypeHandler& handler) const override;
  FeaturePtr GetFeature(const IFeatureTypeHandler& handler, const std::string& id) const override;
  FeatureList GetFeatures(const IFeatureTypeHandler& handler) const override;
  FeatureList GetAvailableFeatures(const IFeatureTypeHandler& handler) override;
  FeaturePtr GetAvailableFeature(const IFeatureTypeHandler& handler) override;
  // The filtered queries for activated features are not const, whereas their Unfiltered
  // counterparts are. Code that holds a const manager can therefore reach just the unfiltered
  // instances.
  InstanceList GetActivatedFeatures(const IFeatureTypeHandler& handler) override;
  InstancePtr GetActivatedFeature(const IFeatureTypeHandler& handler) override;
  InstancePtr GetActivatedFeature(const IFeatureTypeHandler& handler, const std::string& id) override;
  InstancePtr GetActivatedFeatureUnfiltered(const IFeatureTypeHandler& handler) const;
  bool HasActiveFeature(const IFeatureTypeHandler& handler) override;
  InstanceList GetAllActivatedFeatures() override;
  InstanceList GetAllActivatedFeaturesUnfiltered() const override;
  // Returned by value, so a caller can loop over the list while the schedule changes. The merge
  // searches this list first and the unavailable one second when it refreshes the record of a
  // saved instance.
  FeatureList GetAllCloudAvailableFeatures() const;
  FeatureList GetAllCloudUnavailableFeatures() const;
  FeatureList GetAllCloudUpcomingFeatures() const override;
  FeatureList GetDeactivatedFeatures() const;
  std::vector<std::string> GetDeactivatedFeatureIds() const;
  std::string GetCommaSeperatedListOfActiveFeaturesIds();
  std::string GetCommaSeperatedListOfActiveFeatureTypes();
  std::vector<std::string> GetAllMainMapActiveFeatureTypes();
  bool AreFeatureAssetsAvailable(const FeatureData& featureData, const HandlerPtr& handler) const;
  bool IsFeatureMetaDataVersionCompatible(const FeatureData& featureData, const IFeatureTypeHandler& handler) const;
  cloud::DownloadResult LoadAssetBundleFromCache(const std::string& assetBundleName) override;
  std::shared_ptr<Texture> LoadTextureFromCache(const HandlerPtr& handler, const std::string& url) override;

  // Activation
  bool CanActivateFeature(const IFeatureTypeHandler& handler) override;
  bool CanActivateFeature(const IFeatureTypeHandler& handler, const FeaturePtr& featureData) override;
  InstancePtr ActivateFeature(const HandlerPtr& handler) override;
  InstancePtr ActivateFeature(const HandlerPtr& handler, const FeaturePtr& featureData) override;
  bool CanActivateLocalFeature(const IFeatureTypeHandler& handler) override;
  InstancePtr ActivateLocalFeature(const HandlerPtr& handler, int duration) override;
  InstancePtr ActivateLocalFeature(const HandlerPtr& handler, int duration, Hashtable metaData) override;
  bool ShouldDeactivateFeature(const IFeatureTypeHandler& handler) override;
  bool ShouldDeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& state) override;
  void DeactivateFeature(const IFeatureTypeHandler& handler) override;
  void DeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& activatedInstanceData) override;
  FeaturePtr DeactivateFeatureInstance(const IFeatureTypeHandler& handler, const InstancePtr& instance);
  void ScheduleNotifications(const IFeatureTypeHandler& handler, const ActivatedFeatureInstanceData& instance);
  // The merge calls this for an instance that ran on this device before and is gone afterwards. It
  // passes the record the instance holds, since the stored state no longer contains that instance.
  void CancelNotifications(const IFeatureTypeHandler& handler, const FeatureData& featureData);
  // Runs for each registered handler at the end of a state merge, because instances taken over
  // from the other device can carry older metadata.
  void UpgradeOutdatedMetaData(const HandlerPtr& featureHandler) override;
  void Save();

  // Schedule
  void OnReceiveFeaturesFromServer(const SynchronizationData& synchronizationData) override;
  // Nothing happens, and the callback is never called, while an update is waiting. The callback gets the cloud's error,
  // or none.
  void UpdateFeatureLists(std::function<void(std::optional<std::string>)> callback = {});
  // Answers from the fiber and not from the flag isUpdatingFeatureLists. The two are separate
  // pieces of state, so a change to one does not show in the other.
  bool IsUpdatingFeatureList() const { return !featureUpdateFiber.IsTerminated(); }
  Routine WaitForFeatureListUpdate();
  void UpdateFeatureAssetBundles();
  void FadedToBlack();
  void ApplicationWillEnterForeground();

 protected:
  // This declaration would hide the base class's other overloads of the same name, which is why
  // the public part brings them back with a using-declaration. The result is untyped: the caller
  // has to cast it to the class it named in metaDataType, as any other cast is undefined
  // behaviour.
  std::shared_ptr<void> GetFeatureInstanceMetaData(const FeatureData& featureData,
                                                   const base::Type& metaDataType) override;

 private:
  // One cached decoding of a record's metadata. An entry fits when both the record and the
  // metadata object are the ones it was made from, so a record that is given another metadata
  // object must not be served the old result.
  struct DecodedMetaData {
    // Weak, so the cache does not keep a record alive after the schedule drops it. An expired
    // pointer marks a stale entry, and a new record that happens to land at the same address is
    // not mistaken for the old one.
    std::weak_ptr<const FeatureData> owner;
    Hashtable meta;  // the object that was decoded, by identity
    base::Instance decoded;
  };

  bool IsFeatureTypeReadyToUse(const IFeatureTypeHandler& handler);
  AvailabilityState GetAvailabilityStateForFeatureInternal(const FeaturePtr& featureData) const;
  bool IsInCloudAvailable(const std::string& id) const;
  FeatureList ExcludeDisabledFeaturesFromList(const FeatureList& list) const;
  InstanceList Filtered(const IFeatureTypeHandler& handler, const InstanceList& list) const;
  HandlerPtr Shared(const IFeatureTypeHandler& handler) const;
  InstancePtr Activate(const HandlerPtr& handler, const FeaturePtr& featureData);
  // The callback is taken by value, so the routine has its own copy and does not depend on the
  // caller's object while it waits for the cloud.
  Routine UpdateFeatureListsInternal(std::function<void(std::optional<std::string>)> callback);
  void RemoveMultipleInstancesOfSingleInstanceFeatures();
  void UpdateFeatureDatasInFeatureHandlers(const std::vector<std::string>& reportedRunning);
  void UpdateFeatureAssets();
  FeatureList ContentRecords(const IFeatureTypeHandler* handler) const;
  void UpdateFeatureAvailabilityModelAndLogAnalyticsEvents();

  // Members are initialised from top to bottom, whatever the order of the constructor's
  // parameters, and destroyed from bottom to top. An initialiser may therefore use just the
  // members declared above it.
  boot::Fiber featureUpdateFiber;
  std::shared_ptr<playerdata::IUserSettingsGetter<FeatureManagerPersistableState>> userSettingsGetter;
  std::shared_ptr<platform::ITimeTracker> timeTracker;
  std::shared_ptr<IFeatureAssetBundles> assetBundles;
  std::shared_ptr<IFeatureUrlFileCaching> urlFilesCaching;
  std::shared_ptr<IFeatureAvailabilityModel> featureAvailabilityModel;
  std::shared_ptr<IFeatureManagerAnalytics> featureManagerAnalytics;
  std::shared_ptr<IFeaturesCloud> featuresCloud;
  std::shared_ptr<platform::LocalNotifications::IScheduler> localNotificationsScheduler;
  std::shared_ptr<playerdata::IUserSettings> userSettings;
  // Kept in sequence because order matters: lookups that return the first match favour the handler
  // that stands earlier.
  std::vector<HandlerPtr> featureHandlers;
  std::vector<DecodedMetaData> deserializedMetaData;
  bool featureHandlerRegistrationCompleted = false;
  bool isUpdatingFeatureLists = false;
  // Mutable, so that const members such as ServerTimeStamp() are able to write it.
  mutable int32_t serverTimeStamp = 0;
  FeatureList cloudUpcomingFeatures, cloudAvailableFeatures, cloudUnavailableFeatures, cloudUnsupportedFeatures;

  // A plain pointer that owns nothing. A reference obtained through Instance() is valid for as
  // long as someone else keeps the manager alive.
  static inline FeatureManager* instance = nullptr;
};

// Walks the registry in order and returns the first handler that can be cast to T. T may be a base
// class or an interface; if two handlers match, the later one is not reachable this way. Without a
// match the result is null, so callers have to check it.
template <class T>
std::shared_ptr<T> FeatureManager::GetFeatureHandler() {
  for (const HandlerPtr& handler : Instance().featureHandlers) {
    if (auto typed = std::dynamic_pointer_cast<T>(handler)) return typed;
  }
  return nullptr;
}

// Calls the typed side of a handler that is known only as IFeatureTypeHandler. Creation never throws: a failing
// handler gives null.
struct FeatureHandlerInvokers {
  // The merge calls this with a default-constructed FeatureData, so a handler must be able to
  // create its data from an empty record. If it throws there, the merged instance ends up without
  // custom data.
  static std::shared_ptr<FeatureInstanceCustomData> NewFeatureInstanceCustomData(IFeatureTypeHandler& handler,
                                                                                 const FeatureData& featureData);
  // Check the result before merging into it. A merge keeps the device's own type data when this
  // gives null.
  static std::shared_ptr<FeatureTypeCustomData> NewFeatureTypeCustomData(IFeatureTypeHandler& handler);
  // Errors of the handler's own merge are swallowed; `toMerge` then keeps its defaults.
  static void MergeFeatureInstanceStates(IFeatureTypeHandler& handler, FeatureInstanceCustomData& toMerge,
                                         const FeatureInstanceCustomData* current,
                                         const FeatureInstanceCustomData* cloud);
  // `toMerge` receives the result in place and should be an object apart from both sources. The
  // sources are plain pointers because either side may have no custom data, so a handler has to
  // expect null.
  static void MergeFeatureTypeState(IFeatureTypeHandler& handler, FeatureTypeCustomData& toMerge,
                                    const FeatureTypeCustomData* current, const FeatureTypeCustomData* cloud);
};

// Brings an activated instance's record up to a newer one of the schedule.
struct FeatureInstanceDataUpdater {
  static FeatureInstanceActivationData& Update(FeatureInstanceActivationData& instanceData, const FeatureData& newData);
};

// Typed access for feature code.
template <class Handler>
std::shared_ptr<typename Handler::InstanceData> GetFeatureInstanceCustomData(IFeatureManager& manager,
                                                                             const Handler& handler) {
  // The data class is taken from the static type of `handler`, so pass the concrete handler class
  // and not the general interface. Null stands for a missing activated instance as well as for
  // whatever null the instance itself returns.
  const InstancePtr instance = manager.GetActivatedFeature(handler);
  return instance ? instance->GetCustomInstanceData<typename Handler::InstanceData>() : nullptr;
}

// Keeps two cases apart: a type without custom data gives null, while data of an unexpected class
// throws. A caller can thus treat null as "nothing stored yet" without hiding a mismatch between
// handler and data.
template <class Handler>
std::shared_ptr<typename Handler::TypeData> GetFeatureTypeCustomData(IFeatureManager& manager, const Handler& handler) {
  const auto live = manager.GetFeatureTypeCustomData(handler);
  if (!live) return nullptr;
  auto typed = std::dynamic_pointer_cast<typename Handler::TypeData>(live);
  if (!typed) throw InvalidCastError("The type custom data of " + handler.FeatureType() + " is of another class");
  return typed;
}

}  // namespace tobrin::liveops
