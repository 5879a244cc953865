/*
 * Builds the analytics events about feature instances and decides which of them are worth sending.
 * Events are filled from a feature record or from the arguments of a log call and then handed to
 * the analytics service. Two device-local memories hold back repeats: one keeps the ids already
 * reported as received, the other the last reported availability of each id. Both are loaded when
 * their owner is constructed. The availability model does not send events itself but goes through
 * the same logging interface as other callers.
 */
#include "liveops/analytics/feature_analytics.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/type_builder.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::liveops {
namespace {

// Takes the builder as the Base and Field calls hand it back, so a description can chain its base
// and fields first and put the event name on last.
template <class Event>
void DescribeFeatureEvent(TypeBuilder<Event>& type, std::string_view name) {
  type.Mark(EventAttribute{name});
}

std::string Json(const InstancePtr& instance) { return ToJsonText(Instance::Of(instance)); }
std::string Json(const TypeDataPtr& typeData) { return ToJsonText(Instance::Of(typeData)); }

// For failures that come with an exception. Reports without one fill in a ClientErrorEvent
// directly, with a stack trace from the caller.
ClientErrorEvent ErrorOf(std::string name, const std::exception_ptr& error) {
  return ClientErrorEvent::Of(std::move(name), error);
}

}  // namespace

std::string HandlerClassName(const IFeatureTypeHandler* handler) {
  if (!handler) return "null";
  // The shared pointer is built from an empty owner and the raw address, so it refers to the
  // handler without owning it and will not delete it when it goes away.
  const Instance object = Instance::Of(std::shared_ptr<const IFeatureTypeHandler>(std::shared_ptr<void>(), handler));
  // The text "null" therefore stands for two cases: no handler was given, or no type was found for
  // the object.
  return object.type ? StoredTypeName(*object.type) : "null";
}

// IsLocal is asked only when the record has metadata. Otherwise the parameter stays unset, which
// keeps an unknown origin apart from a plain false.
FeatureEventBase::FeatureEventBase(const FeatureData& featureData)
    : FeatureInstanceId(featureData.Id), FeatureType(featureData.Type) {
  if (featureData.MetaData) IsLocal = featureData.IsLocal();
}

// Events that name FeatureEventBase as their base get these three fields from here and add just
// what is their own.
void FeatureEventBase::Describe(TypeBuilder<FeatureEventBase>& type) {
  using T = FeatureEventBase;
  type.Base<BasicEvent>()
      .Field("FeatureInstanceId", &T::FeatureInstanceId)
      .Field("FeatureType", &T::FeatureType)
      .Field("IsLocal", &T::IsLocal);
}

void FeatureStartedEvent::Describe(TypeBuilder<FeatureStartedEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>(), "featureStarted");
}
// Has no fields of its own: they come through FeatureStartedEvent, and the separate name tells a
// start caused by a merge from an ordinary one.
void FeatureStartedFromMergeEvent::Describe(TypeBuilder<FeatureStartedFromMergeEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureStartedEvent>(), "featureStartedFromMerge");
}
void FeatureEndedEvent::Describe(TypeBuilder<FeatureEndedEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>(), "featureEnded");
}
void FeatureEndedFromMergeEvent::Describe(TypeBuilder<FeatureEndedFromMergeEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEndedEvent>(), "featureEndedFromMerge");
}
void FeatureAvailableEvent::Describe(TypeBuilder<FeatureAvailableEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>(), "featureAvailable");
}
void FeatureRemovedFromDashboardEvent::Describe(TypeBuilder<FeatureRemovedFromDashboardEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>(), "featureRemovedFromDashboard");
}

// The start time is turned into text once, at construction, with the month first: a StartUnixTime
// of 86400 gives "01/02/1970 00:00:00", the second of January.
FeatureReceivedEvent::FeatureReceivedEvent(const FeatureData& featureData)
    : FeatureEventBase(featureData),
      StartDate(
          DateTime::FromUnixSeconds(static_cast<double>(featureData.StartUnixTime)).ToString("MM/dd/yyyy HH:mm:ss")) {}

void FeatureReceivedEvent::Describe(TypeBuilder<FeatureReceivedEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>().Field("StartDate", &FeatureReceivedEvent::StartDate),
                       "featureReceived");
}

void FeatureUnAvailableEvent::Describe(TypeBuilder<FeatureUnAvailableEvent>& type) {
  DescribeFeatureEvent(type.Base<FeatureEventBase>().Field("Reason", &FeatureUnAvailableEvent::Reason),
                       "featureUnavailable");
}

// Built on BasicEvent and not on FeatureEventBase, because the record is gone by then and the
// remembered id is all there is to report.
void FeatureDisappearedEvent::Describe(TypeBuilder<FeatureDisappearedEvent>& type) {
  type.Base<BasicEvent>()
      .Mark(EventAttribute{"featureDisappeared"})
      .Field("FeatureInstanceId", &FeatureDisappearedEvent::FeatureInstanceId);
}

// Names no base, so the three texts below are all that is described for this report.
void ErrorReportingFixedIncompatibleFeatureDataTypes::Describe(
    TypeBuilder<ErrorReportingFixedIncompatibleFeatureDataTypes>& type) {
  using T = ErrorReportingFixedIncompatibleFeatureDataTypes;
  type.Mark(EventAttribute{"errorReportingFixedIncompatibleFeatureDataTypes"})
      .Field("FeatureTypeData", &T::FeatureTypeData)
      .Field("CurrentData", &T::CurrentData)
      .Field("ExpectedData", &T::ExpectedData);
}

void FeatureReceivedEventLoggingState::Describe(TypeBuilder<FeatureReceivedEventLoggingState>& type) {
  type.Json("LoggedFeatures", &FeatureReceivedEventLoggingState::LoggedFeatures);
}

// The state is read through the storage member, not the parameter, which has been moved from by
// then. This relies on storage being declared before state in the class.
FeatureReceivedEventLoggingStateHandler::FeatureReceivedEventLoggingStateHandler(
    std::shared_ptr<ILocalStorageObject<FeatureReceivedEventLoggingState>> localStorageObject)
    : storage(std::move(localStorageObject)), state(storage->Load()) {}

// Despite the name this is not a pure query: a true answer also records the id, so asking twice
// for the same record gives true and then false. Call it only when the event will really be sent.
bool FeatureReceivedEventLoggingStateHandler::CanLogReceivedEvent(const FeatureData& featureData) {
  std::vector<std::string>& logged = state.LoggedFeatures;
  if (std::ranges::find(logged, featureData.Id) != logged.end()) return false;
  logged.push_back(featureData.Id);
  // The oldest ids sit at the front and are cut first. With 100 ids stored, a new one makes 101,
  // and the erased range from begin to end minus 100 is exactly one entry. An id cut this way
  // counts as new if it is seen again.
  if (logged.size() > FeatureReceivedEventLoggingState::kMaxEntries) {
    logged.erase(logged.begin(),
                 logged.end() - static_cast<std::ptrdiff_t>(FeatureReceivedEventLoggingState::kMaxEntries));
  }
  // Reached only when the list has changed, since a known id returns early above.
  SaveStorage();
  return true;
}

// Compares the remembered ids with the given records and forgets those without a match. With a, b
// and c remembered and only b among the records, it returns a and c and leaves b in the list. An
// empty record list makes every remembered id count as disappeared.
std::vector<std::string> FeatureReceivedEventLoggingStateHandler::GetDisappearedFeatures(
    const FeatureList& featureDatas) {
  std::vector<std::string> disappeared;
  for (const std::string& id : state.LoggedFeatures) {
    // Records are dereferenced without a check, so the list must not hold null pointers.
    if (std::ranges::none_of(featureDatas, [&](const FeaturePtr& data) { return data->Id == id; })) {
      disappeared.push_back(id);
    }
  }
  // Removal waits until the loop above is done, because erasing from the vector while walking it
  // would invalidate the iteration. The remaining ids keep their order, which the trimming by age
  // depends on.
  std::erase_if(state.LoggedFeatures,
                [&](const std::string& id) { return std::ranges::find(disappeared, id) != disappeared.end(); });
  return disappeared;
}

// In both merge failure reports data1 is the current side and data2 the cloud side. Keep that
// order, as nothing in the event itself labels them.
void FeatureManagerAnalytics::LogMergeMultipleFailed(const IFeatureTypeHandler* handler, const TypeDataPtr& current,
                                                     const TypeDataPtr& cloud, const std::exception_ptr& error) {
  ClientErrorEvent event = ErrorOf("MergeMultipleFailed", error);
  event.data0 = HandlerClassName(handler);
  event.data1 = Json(current);
  event.data2 = Json(cloud);
  analytics.LogEvent(std::move(event));
}

void FeatureManagerAnalytics::LogMergeSingleFailed(const IFeatureTypeHandler* handler, const InstancePtr& current,
                                                   const InstancePtr& cloud, const std::exception_ptr& error) {
  ClientErrorEvent event = ErrorOf("MergeSingleFailed", error);
  event.data0 = HandlerClassName(handler);
  event.data1 = Json(current);
  event.data2 = Json(cloud);
  analytics.LogEvent(std::move(event));
}

// The version goes into data2 as decimal text, because the slot holds a string.
void FeatureManagerAnalytics::LogFailedUpgradingMetaData(const std::exception_ptr& error,
                                                         const IFeatureTypeHandler& handler,
                                                         const InstancePtr& instanceData, int metaVersion) {
  ClientErrorEvent event = ErrorOf("FailedUpgradingMetaData", error);
  event.data0 = HandlerClassName(&handler);
  event.data1 = Json(instanceData);
  event.data2 = std::to_string(metaVersion);
  analytics.LogEvent(std::move(event));
}

void FeatureManagerAnalytics::LogCleanedInvalidFeatureState(std::string stackTrace, const IFeatureTypeHandler& handler,
                                                            const InstancePtr& instance0, const InstancePtr& instance1,
                                                            const InstancePtr& merged) {
  // Designated initializers must follow the declaration order of the struct's members, so new
  // slots cannot be added here in arbitrary order. The first two data slots hold the inputs of the
  // merge and the third its outcome.
  analytics.LogEvent(ClientErrorEvent{.errorName = "CleanedInvalidFeatureState",
                                      .stackTrace = std::move(stackTrace),
                                      .data0 = HandlerClassName(&handler),
                                      .data1 = Json(instance0),
                                      .data2 = Json(instance1),
                                      .data3 = Json(merged)});
}

void FeatureManagerAnalytics::LogEndingNullFeatureInstance(std::string stackTrace, const IFeatureTypeHandler& handler,
                                                           const TypeDataPtr& featureTypeData) {
  analytics.LogEvent(ClientErrorEvent{.errorName = "EndingNullFeatureInstance",
                                      .stackTrace = std::move(stackTrace),
                                      .data0 = HandlerClassName(&handler),
                                      .data1 = Json(featureTypeData)});
}

// Here data0 is the feature type and not the handler's class name, unlike in the reports above.
void FeatureManagerAnalytics::LogNullActivatedFeatures(std::string stackTrace, const IFeatureTypeHandler& handler) {
  analytics.LogEvent(ClientErrorEvent{
      .errorName = "NullActivatedFeatures", .stackTrace = std::move(stackTrace), .data0 = handler.FeatureType()});
}

// Also puts the feature type in data0, followed by the bare ids of the two instances instead of
// their JSON.
void FeatureManagerAnalytics::LogMergingMultipleActiveInstancesOfSingleFeature(std::string stackTrace,
                                                                               const IFeatureTypeHandler& handler,
                                                                               const std::string& currentInstanceId,
                                                                               const std::string& cloudInstanceId) {
  analytics.LogEvent(ClientErrorEvent{.errorName = "MergingMultipleActiveInstancesOfSingleFeature",
                                      .stackTrace = std::move(stackTrace),
                                      .data0 = handler.FeatureType(),
                                      .data1 = currentInstanceId,
                                      .data2 = cloudInstanceId});
}

void FeatureManagerAnalytics::LogFeatureActivatedEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureStartedEvent(featureData));
}
void FeatureManagerAnalytics::LogFeatureActivatedFromMergeEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureStartedFromMergeEvent(featureData));
}
void FeatureManagerAnalytics::LogFeatureDeactivatedEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureEndedEvent(featureData));
}
void FeatureManagerAnalytics::LogFeatureDeactivatedFromMergeEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureEndedFromMergeEvent(featureData));
}
// The check records the id as it answers, so it is the last step before sending. A record whose id
// is still remembered sends nothing.
void FeatureManagerAnalytics::LogFeatureReceivedEvent(const FeatureData& featureData) {
  if (receivedEvents->CanLogReceivedEvent(featureData)) analytics.LogEvent(FeatureReceivedEvent(featureData));
}
void FeatureManagerAnalytics::LogFeatureAvailableEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureAvailableEvent(featureData));
}
void FeatureManagerAnalytics::LogFeatureUnAvailableEvent(const FeatureData& featureData, std::string reason) {
  FeatureUnAvailableEvent event;
  // This event has no constructor that takes a record. The common fields are built as a separate
  // base object and copied over the base part alone, which leaves Reason to be set next.
  static_cast<FeatureEventBase&>(event) = FeatureEventBase(featureData);
  event.Reason = std::move(reason);
  analytics.LogEvent(std::move(event));
}
void FeatureManagerAnalytics::LogFixedIncompatibleFeatureDataTypes(const FeatureTypeData& featureTypeData,
                                                                   std::string data, std::string expectedType) {
  // The copy is written, so that the record itself is not touched by the encoding.
  analytics.LogEvent(ErrorReportingFixedIncompatibleFeatureDataTypes{
      .FeatureTypeData = ToJsonText(Instance::Of(std::make_shared<FeatureTypeData>(featureTypeData))),
      .CurrentData = std::move(data),
      .ExpectedData = std::move(expectedType)});
}
// The ids come back as a separate vector and have already left the remembered list when the loop
// starts. A second call with the same records therefore sends nothing more.
void FeatureManagerAnalytics::LogFeatureDisappearedEvent(const FeatureList& featureData) {
  for (const std::string& id : receivedEvents->GetDisappearedFeatures(featureData)) {
    FeatureDisappearedEvent event;
    event.FeatureInstanceId = id;
    analytics.LogEvent(std::move(event));
  }
}
void FeatureManagerAnalytics::LogClientErrorEvent(ClientErrorEvent clientErrorEvent) {
  analytics.LogEvent(std::move(clientErrorEvent));
}
void FeatureManagerAnalytics::LogFeatureRemovedFromDashboardEvent(const FeatureData& featureData) {
  analytics.LogEvent(FeatureRemovedFromDashboardEvent(featureData));
}

void FeatureAvailabilityPersistableState::Describe(TypeBuilder<FeatureAvailabilityPersistableState>& type) {
  type.Json("FeatureAvailability", &FeatureAvailabilityPersistableState::Availability);
}

// State is loaded through the storage member, so storage has to stay declared before state. The
// analytics object is kept by reference and must outlive the model.
FeatureAvailabilityModel::FeatureAvailabilityModel(IFeatureManagerAnalytics& featureManagerAnalytics)
    : analytics(featureManagerAnalytics),
      storage(PlayerPrefsSignedString(FeatureAvailabilityPersistableState::kDomain,
                                      FeatureAvailabilityPersistableState::kKey)),
      state(storage.Load()) {}

// Reports changes of the yes or no answer, not of the reason. If a feature is unavailable for
// missing assets and later for an incompatible version, isAvailable is false both times and the
// second call returns early.
void FeatureAvailabilityModel::UpdateFeatureAvailabilityAndLogAnalyticsEvent(const FeatureData& featureData,
                                                                             bool isAvailable,
                                                                             bool areFeatureAssetsAvailable,
                                                                             bool isMetaDataVersionCompatible) {
  // Find gives null for an id without an entry, so the first check is reported whichever way it
  // turns out. The pointer leads into the map and must not be used after the Set below.
  const bool* known = state.Availability.Find(featureData.Id);
  if (known && *known == isAvailable) return;
  if (isAvailable) {
    analytics.LogFeatureAvailableEvent(featureData);
  } else {
    analytics.LogFeatureUnAvailableEvent(
        featureData, GetFeatureUnavailabilityReasonAsString(areFeatureAssetsAvailable, isMetaDataVersionCompatible));
  }
  state.Availability.Set(featureData.Id, isAvailable);
  Save();
}

// Forgetting the id makes its next availability check count as a first one. Storage is written
// only if there was an entry to remove.
void FeatureAvailabilityModel::EnsureFeatureIsRemoved(const std::string& featureId) {
  if (state.Availability.Remove(featureId)) Save();
}

// Both checks can fail together, and then the two reasons are joined by a comma without a space.
// The answer "other" means that both passed and the caller found the feature unavailable on
// different grounds.
std::string FeatureAvailabilityModel::GetFeatureUnavailabilityReasonAsString(bool areFeatureAssetsAvailable,
                                                                             bool isMetaDataVersionCompatible) {
  if (areFeatureAssetsAvailable) return isMetaDataVersionCompatible ? "other" : "metaDataVersionIncompatible";
  return isMetaDataVersionCompatible ? "assetsNotAvailable" : "assetsNotAvailable,metaDataVersionIncompatible";
}

void FeatureAvailabilityModel::Save() { storage.Save(state); }

}  // namespace tobrin::liveops
