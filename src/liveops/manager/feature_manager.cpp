/*
 * Keeps the live features of the game: which records the schedule offers, which of them run, and
 * when they end. A fetched schedule enters through OnReceiveFeaturesFromServer, which replaces the
 * four cloud lists, brings running instances up to date and has their files fetched. Activation
 * puts a record into the save game's list for its type; deactivation takes it out and notes its id
 * among the ended ones. Queries read those lists against the server time, a stored stamp plus the
 * seconds of a timer. A handler must be registered before GetActivatedFeatures and
 * GetAvailableFeatures give results for it.
 */
#include "liveops/manager/feature_manager.h"

#include <algorithm>

#include "base/text.h"
#include "liveops/cloud/features_cloud.h"
#include "liveops/data/meta_data_reader.h"
#include "liveops/manager/dummy_feature_handler.h"

namespace tobrin::liveops {
namespace {

constexpr int kMaxInt = std::numeric_limits<int32_t>::max();

// Keeps the low 32 bits, so a value outside the 32-bit range wraps instead of saturating:
// 2147483648 becomes -2147483648, and kNoEnd becomes -1.
int Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }
int Low32(int64_t value) { return Wrap(value); }
int MinDuration(const FeatureData& data) { return std::max(data.MinDuration, 0); }
// A limit below 1 means none, which is expressed as the largest int so that the callers need no
// special case.
int MaxDuration(const FeatureData& data) { return data.MaxDuration >= 1 ? data.MaxDuration : kMaxInt; }

// The time left of a run: its longest duration after what has passed, within what the record has left, in 64 bits so
// that a clock behind the activation stamp cannot wrap it to nothing.
int DurationLeft(const FeatureData& data, int64_t passed, int64_t leftToEnd) {
  const int64_t left = static_cast<int64_t>(MaxDuration(data)) - passed;
  const int64_t bound = std::min<int64_t>(std::max<int64_t>(0, leftToEnd), kMaxInt);
  return static_cast<int>(std::clamp<int64_t>(left, 0, bound));
}

// The default argument is evaluated where the function is called, so the text names the caller's
// place and not this line.
std::string StackTrace(std::source_location where = std::source_location::current()) { return ToString(where); }

bool HasId(const InstanceList& list, const std::string& id) {
  return std::ranges::any_of(list, [&](const InstancePtr& instance) { return instance && instance->Id() == id; });
}

}  // namespace

// Seconds since the last SyncTime. It is static and reaches the timer through the current manager,
// so without a manager, or before the first sync, it gives 0.
int FeatureManager::StabilizedTime::TimePassed() {
  if (!HasInstance()) return 0;
  const auto timer = Instance().TimeTracker().GetTimer(kStabilizedTimeStampKey);
  return timer ? timer->GetTimePassedInSeconds() : 0;
}

// Takes the present server time as the new stamp and sets the timer that counts on from it. The
// two belong together: a new stamp with the old timer would count the passed seconds twice.
void FeatureManager::StabilizedTime::SyncTime(FeatureManager& featureManager) {
  TimeStamp = featureManager.ServerTime();
  featureManager.TimeTracker().AddTimer(std::string(kStabilizedTimeStampKey), platform::ITimeTracker::kNeverExpires);
}

// Only one manager may exist at a time, since StabilizedTime and Instance() go through the static
// pointer. A second one throws before it has touched anything.
FeatureManager::FeatureManager(
    std::shared_ptr<platform::ITimeTracker> timeTracker,
    std::shared_ptr<playerdata::IUserSettingsGetter<FeatureManagerPersistableState>> userSettingsGetter,
    std::shared_ptr<playerdata::IUserSettings> userSettings, std::shared_ptr<IFeatureAssetBundles> featureAssetBundles,
    std::shared_ptr<IFeatureUrlFileCaching> featureUrlFileCaching,
    std::shared_ptr<IFeatureAvailabilityModel> featureAvailability, std::shared_ptr<IFeaturesCloud> featuresCloud,
    std::shared_ptr<IFeatureManagerAnalytics> featureManagerAnalytics,
    std::shared_ptr<platform::LocalNotifications::IScheduler> localNotificationsScheduler)
    : featureUpdateFiber(boot::FiberBucket::Update) {
  if (instance) throw InvalidOperationError("FeatureManager Instance already exists!");
  this->userSettingsGetter = std::move(userSettingsGetter);
  this->timeTracker = std::move(timeTracker);
  this->assetBundles = std::move(featureAssetBundles);
  this->urlFilesCaching = std::move(featureUrlFileCaching);
  this->featureAvailabilityModel = std::move(featureAvailability);
  this->featureManagerAnalytics = std::move(featureManagerAnalytics);
  this->featuresCloud = std::move(featuresCloud);
  this->localNotificationsScheduler = std::move(localNotificationsScheduler);
  this->userSettings = std::move(userSettings);
  instance = this;
  // This reads the server time out of the save game and adds a timer, so the settings getter and
  // the time tracker must be in place by now.
  StabilizedTime::SyncTime(*this);
  assetBundles->SetHandlerLookup([this](const FeatureData& data) { return FindHandler(data.Type); });
  assetBundles->AvailableAssetBundlesUpdated.Add(this, &FeatureManager::UpdateFeatureAssetBundles);
}

FeatureManager::~FeatureManager() {
  // After ResetInstance another manager may have taken the place; destroying the old one must
  // leave that pointer alone.
  if (instance == this) instance = nullptr;
}

FeatureManager& FeatureManager::Instance() {
  if (!instance) throw NullError("There is no FeatureManager");
  return *instance;
}

bool FeatureManager::HasInstance() { return instance != nullptr; }
void FeatureManager::ResetInstance() { instance = nullptr; }

// The state is fetched from the settings at each call instead of being kept, because the save game
// may replace it. A reference from here should not be held across a yield.
FeatureManagerPersistableState& FeatureManager::State() const {
  const auto state = userSettingsGetter->Get();
  if (!state) throw NullError("The save game holds no feature state");
  return *state;
}

// --- Registry ---

HandlerPtr FeatureManager::Shared(const IFeatureTypeHandler& handler) const {
  for (const HandlerPtr& registered : featureHandlers) {
    if (registered.get() == &handler) return registered;
  }
  return nullptr;
}

// Registering the same object twice does nothing. The type's data is created only when the save
// game has none, so what was stored earlier survives, and the upgrade then runs over the instances
// that came with it.
void FeatureManager::RegisterFeatureHandler(const HandlerPtr& handler) {
  if (!handler) throw ArgumentError("featureTypeHandler");
  if (std::ranges::find(featureHandlers, handler) != featureHandlers.end()) return;
  featureHandlers.push_back(handler);
  FeatureManagerPersistableState& state = State();
  if (!state.Find(handler->FeatureType())) {
    state.FeatureTypeDatas.Set(handler->FeatureType(), std::make_shared<FeatureTypeData>(
                                                           FeatureHandlerInvokers::NewFeatureTypeCustomData(*handler)));
  }
  UpgradeOutdatedMetaData(handler);
}

void FeatureManager::RegisterFeatureHandlers(const std::vector<HandlerPtr>& featureTypeHandlers) {
  if (featureHandlerRegistrationCompleted) {
    throw InvalidOperationError(
        "RegisterFeatureHandlers can only be invoked once. Please registerall IFeatureTypeHandlers in one invocation");
  }
  // The dummy handler goes in first, and so comes first in each loop over the handlers.
  RegisterFeatureHandler(std::make_shared<DummyFeatureHandler>(*this));
  for (const HandlerPtr& handler : featureTypeHandlers) RegisterFeatureHandler(handler);
  featureHandlerRegistrationCompleted = true;
  // The check judges stored data by the registered handlers, so it has to wait until the last of
  // them is in.
  State().CleanStateIfInvalid();
}

// Searches the stored lists for the instance's id instead of going by its type. An instance that
// has been deactivated is in no list any more and ends in the KeyError, so ask before ending it.
HandlerPtr FeatureManager::GetFeatureHandler(const ActivatedFeatureInstanceData& instance) const {
  for (const HandlerPtr& handler : featureHandlers) {
    if (const InstanceList* list = GetActivatedFeaturesUnfiltered(*handler); list && HasId(*list, instance.Id())) {
      return handler;
    }
  }
  throw KeyError("Featurehandler not found for feature instance " + instance.Id());
}

// The first handler registered for a type answers for it; null when there is none. FeatureHandler
// is the variant that throws.
HandlerPtr FeatureManager::FindHandler(std::string_view featureType) const {
  for (const HandlerPtr& handler : featureHandlers) {
    if (handler->FeatureType() == featureType) return handler;
  }
  return nullptr;
}

HandlerPtr FeatureManager::FeatureHandler(const FeatureData& featureData) const {
  if (HandlerPtr handler = FindHandler(featureData.Type)) return handler;
  throw KeyError("Featurehandler not found for feature data " + featureData.Type);
}

// Guards the methods that speak of "the" instance of a type. It counts the unfiltered list, so an
// instance hidden for missing files counts too. After it has passed, the list holds one entry at
// most.
void FeatureManager::VerifySingleInstanceFeature(const IFeatureTypeHandler& handler) const {
  if (handler.AllowMultipleFeatureInstances()) {
    throw InvalidOperationError(
        "Trying to get persisted state for a multi-instance feature through the single instance method. Please use a "
        "different override!");
  }
  if (const InstanceList* list = GetActivatedFeaturesUnfiltered(handler); list && list->size() >= 2) {
    throw InvalidOperationError(
        "More than one instance detected in a single-instance feature! This should never happen!");
  }
}

TypeDataPtr FeatureManager::GetFeatureTypeData(const IFeatureTypeHandler& handler) const {
  return State().Find(handler.FeatureType());
}

// Points straight into the save game's data and is null when the type has no entry there.
// Activating or deactivating changes the list under the pointer, so loops that call a handler or
// deactivate something walk a copy.
const InstanceList* FeatureManager::GetActivatedFeaturesUnfiltered(const IFeatureTypeHandler& handler) const {
  const TypeDataPtr typeData = GetFeatureTypeData(handler);
  return typeData ? &typeData->ActivatedFeatureInstanceDatas : nullptr;
}

std::shared_ptr<FeatureTypeCustomData> FeatureManager::GetFeatureTypeCustomData(
    const IFeatureTypeHandler& handler) const {
  const TypeDataPtr typeData = GetFeatureTypeData(handler);
  return typeData ? typeData->GetFeatureTypeCustomData() : nullptr;
}

InstancePtr FeatureManager::GetFeatureInstanceData(const IFeatureTypeHandler& handler,
                                                   const FeatureData& featureData) const {
  if (const InstanceList* list = GetActivatedFeaturesUnfiltered(handler)) {
    for (const InstancePtr& instance : *list) {
      if (instance && instance->Id() == featureData.Id) return instance;
    }
  }
  return nullptr;
}

// --- Server time ---

int FeatureManager::ServerTimeStamp() const {
  if (serverTimeStamp == 0) serverTimeStamp = State().ServerTimestamp;
  return serverTimeStamp;
}

void FeatureManager::SetServerTimeStamp(int value) {
  serverTimeStamp = value;
  State().ServerTimestamp = value;
}

int FeatureManager::TimePassed() const {
  const auto timer = timeTracker->GetTimer(kTimeStampKey);
  // A timer that reports a negative time counts as 0, so the server time does not fall behind its
  // stamp.
  return timer ? std::max(0, timer->GetTimePassedInSeconds()) : 0;
}

// A stamp of 1000 whose timer has run for 25 seconds gives 1025. Without a timer, the stamp itself
// is the time.
int FeatureManager::ServerTime() const { return Wrap(static_cast<int64_t>(ServerTimeStamp()) + TimePassed()); }

// Sets a fresh timer together with the stamp, since ServerTime adds the one to the other.
void FeatureManager::SetServerTime(int value) {
  timeTracker->AddTimer(std::string(kTimeStampKey), platform::ITimeTracker::kNeverExpires);
  SetServerTimeStamp(value);
  // Only the first server time reaches the stabilized clock at once. Later ones wait for the next
  // fade to black or return to the foreground, so that countdowns on screen do not jump.
  if (StabilizedTime::TimeStamp == 0) StabilizedTime::SyncTime(*this);
}

// --- Time queries ---

int FeatureManager::GetTimeLeftToFeatureStart(const FeatureData& featureData) const {
  return Wrap(static_cast<int64_t>(Low32(featureData.StartUnixTime)) - ServerTime());
}

int64_t FeatureManager::GetTimeLeftToFeatureEnd(const FeatureData& featureData) const {
  const int64_t end = featureData.CorrectedEndUnixTime();
  // kNoEnd is passed through as it is. Subtracting the time would turn it into an ordinary number
  // that no longer compares equal to "no end".
  return end == FeatureData::kNoEnd ? end : end - ServerTime();
}

int FeatureManager::GetTimeLeftToFeatureActivationWindowClose(const FeatureData& featureData) const {
  return Wrap(static_cast<int64_t>(Low32(featureData.CorrectedEndUnixTime())) - MinDuration(featureData) -
              ServerTime());
}

// Not clamped: the result is negative when the server time is behind the activation stamp.
int FeatureManager::GetTimePassedSinceFeatureActivation(const ActivatedFeatureInstanceData& state) const {
  return Wrap(static_cast<int64_t>(ServerTime()) - state.FeatureInstanceActivationData->ActivationServerTimeStamp);
}

// Uses the running server time, while the stabilized variant below uses the clock of the last
// sync. ShouldDeactivateFeature and the reminders go by this one. The subtraction is done in 64
// bits, and DurationLeft brings the result back into range.
int FeatureManager::GetTimeLeftToFeatureDurationEnd(const ActivatedFeatureInstanceData& state) const {
  const int64_t passed =
      static_cast<int64_t>(ServerTime()) - state.FeatureInstanceActivationData->ActivationServerTimeStamp;
  return DurationLeft(*state.FeatureData(), passed, GetTimeLeftToFeatureEnd(*state.FeatureData()));
}

int64_t FeatureManager::GetStabilizedTimeLeftToFeatureEnd(const FeatureData& featureData) const {
  const int64_t end = featureData.CorrectedEndUnixTime();
  // Unlike GetTimeLeftToFeatureEnd, this caps the result at the largest int, both for a missing
  // end and for a very late one. An end that has passed still comes out negative.
  if (end == FeatureData::kNoEnd) return kMaxInt;
  return std::min<int64_t>(end - StabilizedTime::ServerTime(), kMaxInt);
}

int FeatureManager::GetStabilizedTimeLeftToFeatureActivationWindowClose(const FeatureData& featureData) const {
  return Wrap(static_cast<int64_t>(Low32(featureData.CorrectedEndUnixTime())) - MinDuration(featureData) -
              StabilizedTime::ServerTime());
}

int FeatureManager::GetStabilizedTimePassedSinceFeatureActivation(const ActivatedFeatureInstanceData& state) const {
  return Wrap(static_cast<int64_t>(StabilizedTime::ServerTime()) -
              state.FeatureInstanceActivationData->ActivationServerTimeStamp);
}

int FeatureManager::GetStabilizedTimeLeftToFeatureDurationEnd(const ActivatedFeatureInstanceData& state) const {
  const int64_t passed = static_cast<int64_t>(StabilizedTime::ServerTime()) -
                         state.FeatureInstanceActivationData->ActivationServerTimeStamp;
  return DurationLeft(*state.FeatureData(), passed, GetStabilizedTimeLeftToFeatureEnd(*state.FeatureData()));
}

int FeatureManager::GetStabilizedTimeLeftToFeatureDurationEnd(const IFeatureTypeHandler& handler) {
  const InstancePtr instance = GetActivatedFeature(handler);
  // -1 says that there is no visible instance. It cannot be confused with a run that is over,
  // which gives 0.
  return instance ? GetStabilizedTimeLeftToFeatureDurationEnd(*instance) : -1;
}

int FeatureManager::GetStabilizedTimePassedSinceFeatureActivation(const IFeatureTypeHandler& handler) {
  const InstancePtr instance = GetActivatedFeature(handler);
  return instance ? GetStabilizedTimePassedSinceFeatureActivation(*instance) : -1;
}

// --- Feature queries ---

bool FeatureManager::IsFeatureDeactivated(const std::string& id) const {
  const FeatureManagerPersistableState& state = State();
  return std::ranges::find(state.DeactivatedFeatures, id) != state.DeactivatedFeatures.end() ||
         std::ranges::find(state.DeactivatedFeaturesPermanent, id) != state.DeactivatedFeaturesPermanent.end();
}

bool FeatureManager::IsInCloudAvailable(const std::string& id) const {
  return std::ranges::any_of(cloudAvailableFeatures, [&](const FeaturePtr& data) { return data->Id == id; });
}

// Checks the clock first, so a record before its start is Upcoming whatever its files or its list
// say. At the exact second of the start it is still Unavailable. A listed record whose type has no
// handler ends in the KeyError of FeatureHandler.
AvailabilityState FeatureManager::GetAvailabilityStateForFeatureInternal(const FeaturePtr& featureData) const {
  const int now = ServerTime();
  const int start = Low32(featureData->StartUnixTime);
  if (now < start) return AvailabilityState::Upcoming;
  if (now == start) return AvailabilityState::Unavailable;
  // The window closes MinDuration before the end, so that a new run has at least that long: with
  // an end of 1000 and a minimum of 100, activation is possible up to 899. The minimum is not
  // negative, so subtracting it from kNoEnd cannot overflow.
  if (static_cast<int64_t>(now) >= featureData->CorrectedEndUnixTime() - MinDuration(*featureData)) {
    return AvailabilityState::Unavailable;
  }
  if (!IsInCloudAvailable(featureData->Id)) return AvailabilityState::Unavailable;
  if (IsFeatureDeactivated(featureData->Id)) return AvailabilityState::Unavailable;
  const HandlerPtr handler = FeatureHandler(*featureData);
  if (!AreFeatureAssetsAvailable(*featureData, handler)) return AvailabilityState::Unavailable;
  if (!IsFeatureMetaDataVersionCompatible(*featureData, *handler)) return AvailabilityState::Unavailable;
  return AvailabilityState::Available;
}

AvailabilityState FeatureManager::GetAvailabilityForFeature(const FeaturePtr& featureData) const {
  if (!featureData) throw ArgumentError("featureData");
  return GetAvailabilityStateForFeatureInternal(featureData);
}

// Judges the first listed record of the type that has not been ended, even if a later one would be
// available.
AvailabilityState FeatureManager::GetAvailabilityForFeature(const IFeatureTypeHandler& handler) const {
  VerifySingleInstanceFeature(handler);
  const FeaturePtr feature = GetFeature(handler);
  return feature ? GetAvailabilityStateForFeatureInternal(feature) : AvailabilityState::Unavailable;
}

ActivationState FeatureManager::GetActivationStateForFeature(const IFeatureTypeHandler& handler,
                                                             const FeaturePtr& featureData) const {
  if (!featureData) throw ArgumentError("featureData");
  // An ended id wins over a running one, so a record noted as ended is not reported as Activated
  // even if an instance with its id is still stored.
  if (IsFeatureDeactivated(featureData->Id)) return ActivationState::Deactivated;
  return IsFeatureActivated(handler, *featureData) ? ActivationState::Activated : ActivationState::None;
}

bool FeatureManager::IsFeatureActivated(const IFeatureTypeHandler& handler, const FeatureData& featureData) const {
  const InstanceList* list = GetActivatedFeaturesUnfiltered(handler);
  return list && HasId(*list, featureData.Id);
}

bool FeatureManager::IsFeatureActivated(const IFeatureTypeHandler& handler) const {
  VerifySingleInstanceFeature(handler);
  const InstanceList* list = GetActivatedFeaturesUnfiltered(handler);
  return list && !list->empty();
}

// Goes by type and ended ids alone; the record may be past its end or lack its files.
// OnReceiveFeaturesFromServer sorts the list, so the first match is the one that starts earliest.
FeaturePtr FeatureManager::GetFeature(const IFeatureTypeHandler& handler) const {
  const std::string type = handler.FeatureType();
  for (const FeaturePtr& data : cloudAvailableFeatures) {
    if (data->Type == type && !IsFeatureDeactivated(data->Id)) return data;
  }
  return nullptr;
}

FeaturePtr FeatureManager::GetFeature(const IFeatureTypeHandler& handler, const std::string& id) const {
  const std::string type = handler.FeatureType();
  const FeatureList copy = cloudAvailableFeatures;
  for (const FeaturePtr& data : copy) {
    if (data->Id == id && data->Type == type && !IsFeatureDeactivated(id)) return data;
  }
  return nullptr;
}

FeatureList FeatureManager::GetFeatures(const IFeatureTypeHandler& handler) const {
  const std::string type = handler.FeatureType();
  FeatureList features;
  for (const FeaturePtr& data : cloudAvailableFeatures) {
    if (data->Type == type && !IsFeatureDeactivated(data->Id)) features.push_back(data);
  }
  return features;
}

// Called before a query so that a handler asked about too early gets an empty answer and an
// analytics event instead of an exception. "Ready" means that this very object is registered.
bool FeatureManager::IsFeatureTypeReadyToUse(const IFeatureTypeHandler& handler) {
  if (Shared(handler)) return true;
  featureManagerAnalytics->LogClientErrorEvent(platform::ClientErrorEvent{
      .errorName = "GetFeaturesCalledInBoot",
      .data0 = fmt::format("Dont call GetActivatedFeatures at boot time. FeatureHandler registration is not Complete. "
                           "Please fix this in Featurehandler={}",
                           handler.FeatureType())});
  return false;
}

// Includes records that are already running, since availability does not look at activation.
// CanActivateFeature makes that distinction.
FeatureList FeatureManager::GetAvailableFeatures(const IFeatureTypeHandler& handler) {
  if (!IsFeatureTypeReadyToUse(handler)) return {};
  const std::string type = handler.FeatureType();
  FeatureList available;
  for (const FeaturePtr& data : cloudAvailableFeatures) {
    if (data->Type == type && GetAvailabilityStateForFeatureInternal(data) == AvailabilityState::Available) {
      available.push_back(data);
    }
  }
  return available;
}

FeaturePtr FeatureManager::GetAvailableFeature(const IFeatureTypeHandler& handler) {
  VerifySingleInstanceFeature(handler);
  const FeatureList available = GetAvailableFeatures(handler);
  // Two available records of a single-instance type are ambiguous, so they give null just as none
  // does.
  return available.size() == 1 ? available.front() : nullptr;
}

// Hides instances whose files are not all there or whose meta data is newer than the handler
// understands. They stay in the save game and show up again once both conditions hold.
InstanceList FeatureManager::Filtered(const IFeatureTypeHandler& handler, const InstanceList& list) const {
  const HandlerPtr shared = Shared(handler);
  InstanceList filtered;
  for (const InstancePtr& instance : list) {
    if (!instance) continue;
    const FeatureData& data = *instance->FeatureData();
    if (AreFeatureAssetsAvailable(data, shared) && IsFeatureMetaDataVersionCompatible(data, handler)) {
      filtered.push_back(instance);
    }
  }
  return filtered;
}

InstanceList FeatureManager::GetActivatedFeatures(const IFeatureTypeHandler& handler) {
  if (!IsFeatureTypeReadyToUse(handler)) return {};
  const InstanceList* list = GetActivatedFeaturesUnfiltered(handler);
  if (!list) {
    // Unlike an empty list, a missing entry for the type is reported, because registration creates
    // one.
    featureManagerAnalytics->LogNullActivatedFeatures(StackTrace(), handler);
    return {};
  }
  return Filtered(handler, *list);
}

InstancePtr FeatureManager::GetActivatedFeature(const IFeatureTypeHandler& handler) {
  VerifySingleInstanceFeature(handler);
  const InstanceList activated = GetActivatedFeatures(handler);
  return activated.size() == 1 ? activated.front() : nullptr;
}

InstancePtr FeatureManager::GetActivatedFeature(const IFeatureTypeHandler& handler, const std::string& id) {
  for (const InstancePtr& instance : GetActivatedFeatures(handler)) {
    if (instance->Id() == id) return instance;
  }
  return nullptr;
}

// Also finds a hidden instance, which GetActivatedFeature would not return.
InstancePtr FeatureManager::GetActivatedFeatureUnfiltered(const IFeatureTypeHandler& handler) const {
  VerifySingleInstanceFeature(handler);
  const InstanceList* list = GetActivatedFeaturesUnfiltered(handler);
  return list && list->size() == 1 ? list->front() : nullptr;
}

bool FeatureManager::HasActiveFeature(const IFeatureTypeHandler& handler) {
  return !GetActivatedFeatures(handler).empty();
}

InstanceList FeatureManager::GetAllActivatedFeatures() {
  InstanceList all;
  for (const HandlerPtr& handler : featureHandlers)
    std::ranges::copy(GetActivatedFeatures(*handler), std::back_inserter(all));
  return all;
}

InstanceList FeatureManager::GetAllActivatedFeaturesUnfiltered() const {
  InstanceList all;
  for (const HandlerPtr& handler : featureHandlers) {
    if (const InstanceList* list = GetActivatedFeaturesUnfiltered(*handler))
      std::ranges::copy(*list, std::back_inserter(all));
  }
  return all;
}

FeatureList FeatureManager::ExcludeDisabledFeaturesFromList(const FeatureList& list) const {
  FeatureList kept;
  for (const FeaturePtr& data : list) {
    if (!IsFeatureDeactivated(data->Id)) kept.push_back(data);
  }
  return kept;
}

FeatureList FeatureManager::GetAllCloudAvailableFeatures() const {
  return ExcludeDisabledFeaturesFromList(cloudAvailableFeatures);
}
FeatureList FeatureManager::GetAllCloudUnavailableFeatures() const {
  return ExcludeDisabledFeaturesFromList(cloudUnavailableFeatures);
}
FeatureList FeatureManager::GetAllCloudUpcomingFeatures() const {
  return ExcludeDisabledFeaturesFromList(cloudUpcomingFeatures);
}

// Returns records, so an ended instance that the schedule no longer lists is missing here.
// GetDeactivatedFeatureIds has its id as long as the save game keeps it.
FeatureList FeatureManager::GetDeactivatedFeatures() const {
  FeatureList deactivated;
  for (const FeatureList* list : {&cloudAvailableFeatures, &cloudUnavailableFeatures, &cloudUpcomingFeatures}) {
    for (const FeaturePtr& data : *list) {
      if (IsFeatureDeactivated(data->Id)) deactivated.push_back(data);
    }
  }
  return deactivated;
}

std::vector<std::string> FeatureManager::GetDeactivatedFeatureIds() const {
  std::vector<std::string> ids = State().DeactivatedFeatures;
  std::ranges::copy(State().DeactivatedFeaturesPermanent, std::back_inserter(ids));
  return ids;
}

std::string FeatureManager::GetCommaSeperatedListOfActiveFeaturesIds() {
  std::vector<std::string> ids;
  for (const InstancePtr& instance : GetAllActivatedFeatures()) ids.push_back(instance->Id());
  return Join(ids, ",");
}

// One entry for each instance, so a type with three visible instances appears three times.
std::string FeatureManager::GetCommaSeperatedListOfActiveFeatureTypes() {
  std::vector<std::string> types;
  for (const InstancePtr& instance : GetAllActivatedFeatures()) types.push_back(instance->FeatureData()->Type);
  return Join(types, ",");
}

// Each type appears once, in the order in which its first visible instance is found.
std::vector<std::string> FeatureManager::GetAllMainMapActiveFeatureTypes() {
  std::vector<std::string> types;
  for (const InstancePtr& instance : GetAllActivatedFeatures()) {
    const std::string& type = instance->FeatureData()->Type;
    if (IsMainMapFeature(*GetFeatureHandler(*instance)) && std::ranges::find(types, type) == types.end()) {
      types.push_back(type);
    }
  }
  return types;
}

bool FeatureManager::AreFeatureAssetsAvailable(const FeatureData& featureData, const HandlerPtr& handler) const {
  return assetBundles->AreAssetBundlesForFeatureDownloaded(featureData) &&
         urlFilesCaching->AreUrlFilesForFeatureInstanceCached(featureData, handler);
}

bool FeatureManager::IsFeatureMetaDataVersionCompatible(const FeatureData& featureData,
                                                        const IFeatureTypeHandler& handler) const {
  // A handler of version 3 takes records of version 3 and below; version 4 is a format it does not
  // know yet.
  return handler.MetaDataVersion() >= featureData.MetaVersion;
}

cloud::DownloadResult FeatureManager::LoadAssetBundleFromCache(const std::string& assetBundleName) {
  return assetBundles->LoadAssetBundleFromCache(assetBundleName);
}

std::shared_ptr<Texture> FeatureManager::LoadTextureFromCache(const HandlerPtr& handler, const std::string& url) {
  return urlFilesCaching->LoadTextureFromCache(handler, url);
}

std::shared_ptr<void> FeatureManager::GetFeatureInstanceMetaData(const FeatureData& featureData,
                                                                 const base::Type& metaDataType) {
  if (!featureData.MetaData) return nullptr;
  // Entries hold their record weakly and are dropped here once it is gone. This keeps the cache
  // from growing with each schedule.
  std::erase_if(deserializedMetaData, [](const DecodedMetaData& entry) { return entry.owner.expired(); });
  // Both the table and the record must match. When an update gives a record another table, the old
  // entry stops matching and the new table is decoded.
  const auto cached = std::ranges::find_if(deserializedMetaData, [&](const DecodedMetaData& entry) {
    return entry.meta.IsSameAs(*featureData.MetaData) && entry.owner.lock().get() == &featureData;
  });
  base::Instance decoded;
  if (cached != deserializedMetaData.end()) {
    decoded = cached->decoded;
  } else {
    // A failed decode gives an empty result, which is cached below like any other. For a shared
    // record the warning is therefore not repeated at each call.
    decoded = ReadMetaData(featureData, metaDataType);
    // Only records the manager shares are cached; a record on the stack of a caller is decoded every time.
    for (const InstancePtr& instance : GetAllActivatedFeaturesUnfiltered()) {
      if (instance->FeatureData().get() == &featureData) {
        deserializedMetaData.push_back({instance->FeatureData(), *featureData.MetaData, decoded});
      }
    }
    for (const FeatureList* list : {&cloudAvailableFeatures, &cloudUnavailableFeatures, &cloudUpcomingFeatures}) {
      for (const FeaturePtr& data : *list) {
        if (data.get() == &featureData) deserializedMetaData.push_back({data, *featureData.MetaData, decoded});
      }
    }
  }
  if (!decoded) return nullptr;
  // The cache does not remember which class was asked for, so the cast is made on each call, also
  // for a cached object.
  return decoded.CastTo(metaDataType);
}

// --- Activation ---

bool FeatureManager::CanActivateFeature(const IFeatureTypeHandler& handler) {
  // Looks at the unfiltered list, so a hidden instance still takes the single place. Without this
  // check a second one could be started beside it.
  if (const InstanceList* list = GetActivatedFeaturesUnfiltered(handler); list && !list->empty()) return false;
  const FeaturePtr available = GetAvailableFeature(handler);
  return available && CanActivateFeature(handler, available);
}

bool FeatureManager::CanActivateFeature(const IFeatureTypeHandler& handler, const FeaturePtr& featureData) {
  if (!featureData) throw ArgumentError("featureData");
  // Without a server time there is nothing to judge the record's window by, so nothing can be
  // activated until a stamp has arrived.
  return ServerTimeStamp() != 0 && GetAvailabilityForFeature(featureData) == AvailabilityState::Available &&
         !IsFeatureActivated(handler, *featureData);
}

InstancePtr FeatureManager::ActivateFeature(const HandlerPtr& handler) {
  // The one available record, not merely the first that is listed: that one may have ended already.
  const FeaturePtr available = GetAvailableFeature(*handler);
  return available ? ActivateFeature(handler, available) : nullptr;
}

// Checks the type and that the id is neither running nor ended, but not whether the record is
// available. Local records depend on this, as they are in no cloud list. For scheduled ones, ask
// CanActivateFeature first.
InstancePtr FeatureManager::ActivateFeature(const HandlerPtr& handler, const FeaturePtr& featureData) {
  if (!featureData || featureData->Type != handler->FeatureType()) return nullptr;
  if (GetActivationStateForFeature(*handler, featureData) != ActivationState::None) return nullptr;
  return Activate(handler, featureData);
}

InstancePtr FeatureManager::Activate(const HandlerPtr& handler, const FeaturePtr& featureData) {
  // The instance shares the record it was given instead of copying it, and the stamp comes from
  // the running server time, not the stabilized one.
  auto activation = std::make_shared<FeatureInstanceActivationData>(featureData, ServerTime());
  // A handler that fails to make its custom data yields null, and the constructor answers that
  // with an ArgumentError. This happens before the list is touched, so a failed activation leaves
  // nothing behind.
  auto instance = std::make_shared<ActivatedFeatureInstanceData>(
      FeatureHandlerInvokers::NewFeatureInstanceCustomData(*handler, *featureData), activation);
  const TypeDataPtr typeData = GetFeatureTypeData(*handler);
  if (!typeData) throw KeyError("No feature data of type " + handler->FeatureType());
  typeData->ActivatedFeatureInstanceDatas.push_back(instance);
  Save();
  ScheduleNotifications(*handler, *instance);
  featureManagerAnalytics->LogFeatureActivatedEvent(*featureData);
  // Raised last: listeners find the instance in its list, saved and with its reminders set.
  OnFeatureActivated.Raise(instance);
  return instance;
}

bool FeatureManager::CanActivateLocalFeature(const IFeatureTypeHandler& handler) {
  if (ServerTimeStamp() == 0) return false;
  // For a type with several instances the first test decides, so the single-instance lookup, which
  // would throw for such a handler, is not reached.
  return handler.AllowMultipleFeatureInstances() || !GetActivatedFeatureUnfiltered(handler);
}

InstancePtr FeatureManager::ActivateLocalFeature(const HandlerPtr& handler, int duration) {
  return ActivateLocalFeature(handler, duration, Hashtable());
}

// Builds a record that no schedule knows and activates it on the usual path. At time 1000 a
// duration of 600 gives the id "local-1000" and an end of 1600. MaxDuration stays 0, so the end
// alone limits the run.
InstancePtr FeatureManager::ActivateLocalFeature(const HandlerPtr& handler, int duration, Hashtable metaData) {
  if (!handler->AllowMultipleFeatureInstances() && IsFeatureActivated(*handler)) return nullptr;
  const int now = ServerTime();
  auto record = std::make_shared<FeatureData>();
  // The id has a resolution of one second: a second local instance of the same handler within that
  // second finds the id taken and gets null.
  record->Id = "local-" + std::to_string(now);
  record->Type = handler->FeatureType();
  record->StartUnixTime = now;
  record->SetEndUnixTime(Wrap(static_cast<int64_t>(now) + duration));
  // The mark keeps the instance alive when a new schedule arrives, which cannot list it and would
  // otherwise have it removed.
  metaData.Set("isLocal", true);
  record->MetaData = metaData;
  // The handler made this meta data itself, so it counts as the current version and is not
  // upgraded.
  record->MetaVersion = handler->MetaDataVersion();
  return ActivateFeature(handler, record);
}

// Works on the visible instance: one that is hidden does not report that it should end until its
// files are back.
bool FeatureManager::ShouldDeactivateFeature(const IFeatureTypeHandler& handler) {
  const InstancePtr instance = GetActivatedFeature(handler);
  return instance && ShouldDeactivateFeature(handler, instance);
}

bool FeatureManager::ShouldDeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& state) {
  if (!state) throw ArgumentError("state");
  const InstanceList* list = GetActivatedFeaturesUnfiltered(handler);
  // The id must still be in the list, so an instance that has already been ended is not proposed a
  // second time.
  return list && HasId(*list, state->Id()) && GetTimeLeftToFeatureDurationEnd(*state) < 1;
}

void FeatureManager::DeactivateFeature(const IFeatureTypeHandler& handler) {
  const InstancePtr instance = GetActivatedFeature(handler);
  if (!instance) {
    // Nothing visible to end is reported with the caller's place and the type's data instead of
    // being thrown.
    featureManagerAnalytics->LogEndingNullFeatureInstance(StackTrace(), handler, GetFeatureTypeData(handler));
    return;
  }
  DeactivateFeature(handler, instance);
}

void FeatureManager::DeactivateFeature(const IFeatureTypeHandler& handler, const InstancePtr& activatedInstanceData) {
  const FeaturePtr record = DeactivateFeatureInstance(handler, activatedInstanceData);
  featureManagerAnalytics->LogFeatureDeactivatedEvent(*record);
}

// The step shared by normal endings and failed upgrades; the callers log the event themselves.
// `instance` must be the caller's own pointer and not a reference into the type's list, because
// the erase below shifts that list's elements.
FeaturePtr FeatureManager::DeactivateFeatureInstance(const IFeatureTypeHandler& handler, const InstancePtr& instance) {
  FeaturePtr record = instance->FeatureData();
  FeatureManagerPersistableState& state = State();
  // A record without an end date may stay in the schedule for good, so its id must not drop out of
  // the trimmed list, or it could be started again. A limit of 3600 with no end goes into the
  // permanent list; the same limit with an end goes into the other.
  if (!record->HasEndDate() && record->MaxDuration >= 1) {
    state.DeactivatedFeaturesPermanent.push_back(instance->Id());
  } else {
    state.DeactivatedFeatures.push_back(instance->Id());
  }
  if (const TypeDataPtr typeData = GetFeatureTypeData(handler)) {
    std::erase(typeData->ActivatedFeatureInstanceDatas, instance);
  }
  Save();
  CancelNotifications(handler, *record);
  // Raised after the removal and the save, so listeners no longer find the instance in its list
  // but still get the object itself.
  OnFeatureDeactivated.Raise(instance);
  return record;
}

void FeatureManager::ScheduleNotifications(const IFeatureTypeHandler& handler,
                                           const ActivatedFeatureInstanceData& instance) {
  // Reminders are an optional side of a handler, found by the cast. The const is removed because
  // GetNotificationText is not a const method.
  auto* notifications = dynamic_cast<IFeatureNotifications*>(const_cast<IFeatureTypeHandler*>(&handler));
  const auto settings = notifications ? notifications->GetFeatureNotificationSettings() : nullptr;
  if (!settings) return;
  const int timeLeft = GetTimeLeftToFeatureDurationEnd(instance);
  for (const int seconds : settings->GetNotificationTimes()) {
    // A reminder that would be due now or in the past is left out: with 3600 seconds left, 7200 is
    // skipped and 600 is set for 3000 seconds from now.
    if (seconds >= timeLeft) continue;
    // The instance's id and the seconds make up the name. CancelNotifications builds the same
    // text, so the two formats must change together.
    platform::LocalNotifications::Notification notification(fmt::format("{}_expires_{}", instance.Id(), seconds));
    // In 64 bits: a run without end and without limit lies beyond the 32-bit range, and is reminded of there.
    notification.UtcWhen =
        DateTime::FromUnixSeconds(static_cast<double>(static_cast<int64_t>(ServerTime()) + timeLeft - seconds));
    notification.Body = notifications->GetNotificationText(std::chrono::seconds(seconds), instance);
    notification.BadgeCount = 1;
    localNotificationsScheduler->ScheduleNotification(notification);
  }
}

// Finds the reminders by the times that the handler's settings give now, not by those in force
// when they were scheduled.
void FeatureManager::CancelNotifications(const IFeatureTypeHandler& handler, const FeatureData& featureData) {
  auto* notifications = dynamic_cast<IFeatureNotifications*>(const_cast<IFeatureTypeHandler*>(&handler));
  const auto settings = notifications ? notifications->GetFeatureNotificationSettings() : nullptr;
  if (!settings) return;
  for (const int seconds : settings->GetNotificationTimes()) {
    localNotificationsScheduler->CancelNotification(fmt::format("{}_expires_{}", featureData.Id, seconds));
  }
}

// Raises each running instance one version at a time: from 1 to 3 the handler is asked for 1 to 2
// and then 2 to 3. Instances of a newer version are left as they are and stay hidden by Filtered.
void FeatureManager::UpgradeOutdatedMetaData(const HandlerPtr& featureHandler) {
  const InstanceList* list = GetActivatedFeaturesUnfiltered(*featureHandler);
  if (!list) return;
  // A failed upgrade removes its instance from the stored list in the middle of the loop, so the
  // loop needs a copy.
  const InstanceList copy = *list;
  InstanceList toDeactivate;
  for (const InstancePtr& instance : copy) {
    FeatureData& record = *instance->FeatureData();
    while (record.MetaVersion < featureHandler->MetaDataVersion()) {
      const int version = record.MetaVersion;
      std::optional<Hashtable> upgraded;
      try {
        upgraded = featureHandler->UpgradeMetaData(record.MetaData.value_or(Hashtable()), version, version + 1);
      } catch (...) {
        featureManagerAnalytics->LogFailedUpgradingMetaData(std::current_exception(), *featureHandler, instance,
                                                            version);
        // An exception ends the instance at once, while a null answer only marks it for the end of
        // the loop. Both leave the version loop, whose condition would otherwise stay true.
        featureManagerAnalytics->LogFeatureDeactivatedEvent(*DeactivateFeatureInstance(*featureHandler, instance));
        break;
      }
      if (!upgraded) {
        toDeactivate.push_back(instance);
        break;
      }
      // Table and version are replaced together after each step, so an instance that fails at a
      // later step still has data that fits its version number.
      record.MetaData = *upgraded;
      record.MetaVersion = version + 1;
    }
  }
  FeatureList ended;
  for (const InstancePtr& instance : toDeactivate)
    ended.push_back(DeactivateFeatureInstance(*featureHandler, instance));
  for (const FeaturePtr& record : ended) featureManagerAnalytics->LogFeatureDeactivatedEvent(*record);
}

void FeatureManager::Save() { userSettings->SaveLocalSettings(); }

// --- Schedule ---

void FeatureManager::UpdateFeatureLists(std::function<void(std::optional<std::string>)> callback) {
  if (isUpdatingFeatureLists) return;
  featureUpdateFiber.Start(UpdateFeatureListsInternal(std::move(callback)));
}

Routine FeatureManager::UpdateFeatureListsInternal(std::function<void(std::optional<std::string>)> callback) {
  if (isUpdatingFeatureLists) co_return;
  isUpdatingFeatureLists = true;
  // Registered before the first wait, so the flag is also cleared when the fiber ends without
  // reaching the last line. Otherwise no later update could start.
  co_yield boot::Fiber::OnExit{[this] { isUpdatingFeatureLists = false; }};
  auto data = std::make_shared<SynchronizationData>();
  // Noted before the fetch begins. An instance activated while the answer is on its way is not in
  // this list, so its absence from the schedule does not count as a removal.
  for (const InstancePtr& instance : GetAllActivatedFeaturesUnfiltered()) {
    data->reportedRunningFeatureInstances.push_back(instance->Id());
  }
  co_yield featuresCloud->RefreshFeatures(SharedFrom(*this), data,
                                          [this, callback](const std::shared_ptr<SynchronizationData>& result) {
                                            // After a failed fetch the old lists stay in force,
                                            // and the callback gets the error.
                                            if (result->cloudError) {
                                              if (callback) callback(result->cloudError);
                                              return;
                                            }
                                            OnReceiveFeaturesFromServer(*result);
                                            if (callback) callback(std::nullopt);
                                          });
  isUpdatingFeatureLists = false;
}

// Returns at once when no update is running; otherwise it looks again each frame.
Routine FeatureManager::WaitForFeatureListUpdate() {
  while (IsUpdatingFeatureList()) co_yield kNextFrame;
}

// The order matters: the lists are replaced first because the later steps read them, and the files
// come last, when listeners to OnFeatureListUpdated may have activated something that needs files
// too.
void FeatureManager::OnReceiveFeaturesFromServer(const SynchronizationData& synchronizationData) {
  cloudAvailableFeatures = synchronizationData.cloudAvailableFeatures;
  cloudUnavailableFeatures = synchronizationData.cloudUnavailableFeatures;
  cloudUpcomingFeatures = synchronizationData.cloudUpcomingFeatures;
  cloudUnsupportedFeatures = synchronizationData.cloudUnsupportedFeatures;
  RemoveMultipleInstancesOfSingleInstanceFeatures();
  for (FeatureList* list :
       {&cloudAvailableFeatures, &cloudUnavailableFeatures, &cloudUpcomingFeatures, &cloudUnsupportedFeatures}) {
    // The sort is stable, so records with the same start keep the order in which the schedule gave
    // them.
    std::ranges::stable_sort(*list, {}, &FeatureData::StartUnixTime);
  }
  for (const FeaturePtr& data : cloudAvailableFeatures) featureManagerAnalytics->LogFeatureReceivedEvent(*data);
  UpdateFeatureDatasInFeatureHandlers(synchronizationData.reportedRunningFeatureInstances);
  UpdateFeatureAssets();
}

// When more than one record of a single-instance type is available, none is offered. All records
// of the type leave the available list, not just those that were counted.
void FeatureManager::RemoveMultipleInstancesOfSingleInstanceFeatures() {
  for (const HandlerPtr& handler : featureHandlers) {
    if (handler->AllowMultipleFeatureInstances() || GetAvailableFeatures(*handler).size() <= 1) continue;
    const std::string type = handler->FeatureType();
    std::erase_if(cloudAvailableFeatures, [&](const FeaturePtr& data) { return data->Type == type; });
  }
}

void FeatureManager::UpdateFeatureDatasInFeatureHandlers(const std::vector<std::string>& reportedRunning) {
  // An instance counts as scheduled if any of the four lists has it, so one whose record has
  // merely become unavailable or unsupported is not treated as removed.
  FeatureList joined = cloudAvailableFeatures;
  for (const FeatureList* list : {&cloudUnavailableFeatures, &cloudUpcomingFeatures, &cloudUnsupportedFeatures}) {
    std::ranges::copy(*list, std::back_inserter(joined));
  }
  for (const HandlerPtr& handler : featureHandlers) {
    const InstanceList* list = GetActivatedFeaturesUnfiltered(*handler);
    if (!list) continue;
    // FeatureRemovedFromDashboard may deactivate the instance, as the dummy handler does, so the
    // loop walks a copy. The copy also keeps the instance alive for the log call after it.
    const InstanceList copy = *list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const InstancePtr& instance = *it;
      const auto record = std::ranges::find_if(joined, [&](const FeaturePtr& data) {
        return data->Id == instance->Id() && data->Type == instance->FeatureData()->Type;
      });
      if (record != joined.end()) {
        FeatureInstanceDataUpdater::Update(*instance->FeatureInstanceActivationData, **record);
        // The update may have moved the end, so the reminders are worked out again from the new
        // times.
        ScheduleNotifications(*handler, *instance);
      } else if (std::ranges::find(reportedRunning, instance->Id()) != reportedRunning.end() &&
                 !instance->FeatureData()->IsLocal()) {
        handler->FeatureRemovedFromDashboard(instance);
        featureManagerAnalytics->LogFeatureRemovedFromDashboardEvent(*instance->FeatureData());
      }
    }
  }
  featureManagerAnalytics->LogFeatureDisappearedEvent(joined);
  Save();
  // Listeners run after the running instances have been updated and saved, so what they query
  // already reflects the new schedule.
  OnFeatureListUpdated.Raise();
}

// A null handler stands for all of them. Where the schedule and an instance share an id, the
// scheduled record is taken and the instance's own is left out.
FeatureList FeatureManager::ContentRecords(const IFeatureTypeHandler* handler) const {
  // The scheduled records and those of every activated instance, hidden or not: a running instance that lost a file
  // must get it back, or it would stay hidden and could never end.
  FeatureList records;
  for (const FeaturePtr& data : cloudAvailableFeatures) {
    if (!handler || data->Type == handler->FeatureType()) records.push_back(data);
  }
  const InstanceList instances =
      handler ? (GetActivatedFeaturesUnfiltered(*handler) ? *GetActivatedFeaturesUnfiltered(*handler) : InstanceList())
              : GetAllActivatedFeaturesUnfiltered();
  for (const InstancePtr& instance : instances) {
    const bool listed =
        std::ranges::any_of(records, [&](const FeaturePtr& data) { return data->Id == instance->Id(); });
    if (!listed) records.push_back(instance->FeatureData());
  }
  return records;
}

// Runs with each new schedule and also whenever the bundles report a change, so a handler may be
// told more than once that the same instance is hidden.
void FeatureManager::UpdateFeatureAssetBundles() {
  assetBundles->DownloadAssetBundlesForFeatures(ContentRecords(nullptr));
  for (const HandlerPtr& handler : featureHandlers) {
    auto* bundleHandler = dynamic_cast<IFeatureAssetBundleHandler*>(handler.get());
    const InstanceList* list = GetActivatedFeaturesUnfiltered(*handler);
    if (!bundleHandler || !list) continue;
    // The handler may end the instance from within the call, which would change the stored list,
    // so a copy is walked here.
    for (const InstancePtr& instance : InstanceList(*list)) {
      if (!assetBundles->AreAssetBundlesForFeatureDownloaded(*instance->FeatureData())) {
        bundleHandler->FeatureInstanceWasHidden(instance);
      }
    }
  }
}

void FeatureManager::UpdateFeatureAssets() {
  UpdateFeatureAssetBundles();
  // The records passed here are the ones whose files are still wanted. They include activated
  // instances, so a running feature does not lose its files when the schedule drops it.
  for (const HandlerPtr& handler : featureHandlers)
    urlFilesCaching->DeleteUnusedUrlFiles(ContentRecords(handler.get()), handler);
  urlFilesCaching->CacheUrlFilesForFeatures(ContentRecords(nullptr), featureHandlers);
  for (const HandlerPtr& handler : featureHandlers) {
    auto* fileHandler = dynamic_cast<IFeatureUrlFileHandler*>(handler.get());
    const InstanceList* list = GetActivatedFeaturesUnfiltered(*handler);
    if (!fileHandler || !list) continue;
    for (const InstancePtr& instance : InstanceList(*list)) {
      if (!urlFilesCaching->AreUrlFilesForFeatureInstanceCached(*instance->FeatureData(), handler)) {
        fileHandler->FeatureInstanceWasHidden(instance);
      }
    }
  }
}

void FeatureManager::FadedToBlack() {
  // The handlers still see the old stabilized time during their calls; it moves on afterwards.
  // They are called from a copy, so the list may change meanwhile.
  for (const HandlerPtr& handler : std::vector(featureHandlers)) handler->FadeToBlack();
  StabilizedTime::SyncTime(*this);
  UpdateFeatureAvailabilityModelAndLogAnalyticsEvents();
}

// GetFeatures leaves out ended records, so those are not updated in the loop; the last line
// removes them by id instead.
void FeatureManager::UpdateFeatureAvailabilityModelAndLogAnalyticsEvents() {
  for (const HandlerPtr& handler : featureHandlers) {
    for (const FeaturePtr& data : GetFeatures(*handler)) {
      featureAvailabilityModel->UpdateFeatureAvailabilityAndLogAnalyticsEvent(
          *data, GetAvailabilityStateForFeatureInternal(data) == AvailabilityState::Available,
          AreFeatureAssetsAvailable(*data, handler), IsFeatureMetaDataVersionCompatible(*data, *handler));
    }
  }
  for (const std::string& id : GetDeactivatedFeatureIds()) featureAvailabilityModel->EnsureFeatureIsRemoved(id);
}

// Drops the decoded meta data, so the next request decodes it afresh, and brings the stabilized
// clock up to the server time after the pause.
void FeatureManager::ApplicationWillEnterForeground() {
  deserializedMetaData.clear();
  StabilizedTime::SyncTime(*this);
}

// --- Invokers ---

std::shared_ptr<FeatureInstanceCustomData> FeatureHandlerInvokers::NewFeatureInstanceCustomData(
    IFeatureTypeHandler& handler, const FeatureData& featureData) {
  try {
    return handler.NewInstanceCustomDataUntyped(featureData);
  } catch (...) {
    return nullptr;
  }
}

std::shared_ptr<FeatureTypeCustomData> FeatureHandlerInvokers::NewFeatureTypeCustomData(IFeatureTypeHandler& handler) {
  try {
    return handler.NewTypeCustomDataUntyped();
  } catch (...) {
    return nullptr;
  }
}

// A handler's exception stops here, so one faulty feature type does not break off the merge for
// the others.
void FeatureHandlerInvokers::MergeFeatureInstanceStates(IFeatureTypeHandler& handler,
                                                        FeatureInstanceCustomData& toMerge,
                                                        const FeatureInstanceCustomData* current,
                                                        const FeatureInstanceCustomData* cloud) {
  try {
    handler.MergeInstanceStatesUntyped(toMerge, current, cloud);
  } catch (...) {  // the fresh object keeps its defaults
  }
}

void FeatureHandlerInvokers::MergeFeatureTypeState(IFeatureTypeHandler& handler, FeatureTypeCustomData& toMerge,
                                                   const FeatureTypeCustomData* current,
                                                   const FeatureTypeCustomData* cloud) {
  try {
    handler.MergeTypeStateUntyped(toMerge, current, cloud);
  } catch (...) {  // the fresh object keeps its defaults
  }
}

// Writes the schedule's new values into the instance's own record, so whoever shares that record
// sees them. Id, type and meta version stay as they are. With a newer meta version in the
// schedule, the times are still taken over but the meta data is not.
FeatureInstanceActivationData& FeatureInstanceDataUpdater::Update(FeatureInstanceActivationData& instanceData,
                                                                  const FeatureData& newData) {
  FeatureData& own = *instanceData.ActivatedFeatureData;
  own.MaxDuration = newData.MaxDuration;
  own.MinDuration = newData.MinDuration;
  own.StartUnixTime = newData.StartUnixTime;
  // A missing end arrives as kNoEnd, whose low 32 bits are -1. Stored like that it is below 1, so
  // CorrectedEndUnixTime reads it as no end again.
  own.SetEndUnixTime(Low32(newData.CorrectedEndUnixTime()));
  // Meta data of another format would be read as the old one, and upgraded twice later.
  if (newData.MetaData && !newData.MetaData->empty() && newData.MetaVersion == own.MetaVersion) {
    own.MetaData = newData.MetaData;
  }
  return instanceData;
}

bool IsMainMapFeature(const IFeatureTypeHandler& handler) {
  // The shared pointer is built around an empty owner: it points at the handler but does not
  // delete it, and serves just for this lookup. A class without a registered type counts as
  // unmarked.
  const Instance object = Instance::Of(std::shared_ptr<const IFeatureTypeHandler>(std::shared_ptr<void>(), &handler));
  return object.type && object.type->FindMark<MainMapFeatureAttribute>() != nullptr;
}

}  // namespace tobrin::liveops
