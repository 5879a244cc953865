/*
 * Declares the feature events, the interface that logs them and the two stores that keep an event
 * from being repeated. Received and disappeared events pass through the received-event handler,
 * which decides whether and for which ids something is sent. Availability runs the other way: the
 * model compares the new answer with its stored one first and calls the logging interface on a
 * change. Both stores work on a copy in memory that is loaded at construction. Analytics objects
 * are held by reference, so they must outlive the classes that use them.
 */
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "liveops/data/feature_handler.h"
#include "platform/analytics/analytics.h"
#include "platform/storage/local_storage_object.h"

// What happens to feature instances, and what went wrong with them, told to the analytics.
namespace tobrin::liveops {

// The base of the feature events: which instance, of which type, and whether the device made it up.
struct FeatureEventBase : platform::BasicEvent {
  static void Describe(TypeBuilder<FeatureEventBase>& type);
  // Allows an event to be created empty and filled in afterwards, as is done for
  // FeatureUnAvailableEvent.
  FeatureEventBase() = default;
  // Copies what it needs from the record, and derived events inherit it with a using declaration.
  explicit FeatureEventBase(const FeatureData& featureData);

  platform::OptionalParam<std::string> FeatureInstanceId;
  platform::OptionalParam<std::string> FeatureType;
  // Stays unset when the record has no metadata, so readers have to expect three cases: true,
  // false and absent.
  platform::OptionalParam<bool> IsLocal;
};

// The inherited constructors let it be built straight from a record, with no further values to
// set.
struct FeatureStartedEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureStartedEvent>& type);
  using FeatureEventBase::FeatureEventBase;
};

// Derives from the ordinary start event, so a field added there appears here as well.
struct FeatureStartedFromMergeEvent : FeatureStartedEvent {
  static void Describe(TypeBuilder<FeatureStartedFromMergeEvent>& type);
  using FeatureStartedEvent::FeatureStartedEvent;
};

struct FeatureEndedEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureEndedEvent>& type);
  using FeatureEventBase::FeatureEventBase;
};

// Mirrors the start pair: same fields as FeatureEndedEvent, reported under a name of its own for
// ends that a merge brought about.
struct FeatureEndedFromMergeEvent : FeatureEndedEvent {
  static void Describe(TypeBuilder<FeatureEndedFromMergeEvent>& type);
  using FeatureEndedEvent::FeatureEndedEvent;
};

// Sent through the availability model when an id is first seen as available or becomes so again,
// not on each check.
struct FeatureAvailableEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureAvailableEvent>& type);
  using FeatureEventBase::FeatureEventBase;
};

struct FeatureRemovedFromDashboardEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureRemovedFromDashboardEvent>& type);
  using FeatureEventBase::FeatureEventBase;
};

struct FeatureReceivedEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureReceivedEvent>& type);
  // Needs a constructor of its own, because StartDate is worked out from the record's start time.
  explicit FeatureReceivedEvent(const FeatureData& featureData);
  // Has to be spelled out, since declaring the constructor above suppresses the implicit default
  // one.
  FeatureReceivedEvent() = default;
  platform::OptionalParam<std::string> StartDate;  // "MM/dd/yyyy HH:mm:ss", UTC
};

// Cannot be built from a record in one step: the logging method copies in the base fields and then
// sets the required Reason.
struct FeatureUnAvailableEvent : FeatureEventBase {
  static void Describe(TypeBuilder<FeatureUnAvailableEvent>& type);
  platform::RequiredParam<std::string> Reason;
};

// Carries the id alone, since an instance is reported here precisely when no record with its id is
// left to describe it.
struct FeatureDisappearedEvent : platform::BasicEvent {
  static void Describe(TypeBuilder<FeatureDisappearedEvent>& type);
  platform::RequiredParam<std::string> FeatureInstanceId;
};

// Stands outside the event hierarchy. The type record is sent as JSON, while the other two texts
// are taken as the caller gives them.
struct ErrorReportingFixedIncompatibleFeatureDataTypes {
  static void Describe(TypeBuilder<ErrorReportingFixedIncompatibleFeatureDataTypes>& type);
  platform::RequiredParam<std::string> FeatureTypeData;
  platform::RequiredParam<std::string> CurrentData;
  platform::RequiredParam<std::string> ExpectedData;
};

// The ids whose "featureReceived" has been logged, oldest first; device-local.
struct FeatureReceivedEventLoggingState {
  static void Describe(TypeBuilder<FeatureReceivedEventLoggingState>& type);
  // Going past this size drops ids from the front of the list. A dropped id is no longer known and
  // will be reported as received if its record turns up again.
  static constexpr size_t kMaxEntries = 100;
  std::vector<std::string> LoggedFeatures;
};

// The two methods work on one shared list: the first adds ids and the second takes them out. An id
// that has disappeared and later returns is thus reported as received once more.
class IFeatureReceivedEventLoggingStateHandler {
 public:
  virtual ~IFeatureReceivedEventLoggingStateHandler() = default;
  // True once for each id while it stays in the log.
  virtual bool CanLogReceivedEvent(const FeatureData& featureData) = 0;
  // Logged ids that none of the records has; they leave the log.
  virtual std::vector<std::string> GetDisappearedFeatures(const FeatureList& featureDatas) = 0;
};

class FeatureReceivedEventLoggingStateHandler final : public IFeatureReceivedEventLoggingStateHandler {
 public:
  // The storage object must not be null, because it is read during construction.
  explicit FeatureReceivedEventLoggingStateHandler(
      std::shared_ptr<platform::ILocalStorageObject<FeatureReceivedEventLoggingState>> localStorageObject);
  bool CanLogReceivedEvent(const FeatureData& featureData) override;
  std::vector<std::string> GetDisappearedFeatures(const FeatureList& featureDatas) override;

 private:
  // Writes the whole state, not just the entry that changed.
  void SaveStorage() { storage->Save(state); }

  // Must stay declared before state: members are initialized in declaration order, and state is
  // loaded through this pointer.
  std::shared_ptr<platform::ILocalStorageObject<FeatureReceivedEventLoggingState>> storage;
  FeatureReceivedEventLoggingState state;
};

// Failures caught as exceptions hand over the exception pointer, while inconsistencies found
// without one bring a stack trace text from the caller. The remaining calls report ordinary events
// in the life of a feature.
class IFeatureManagerAnalytics {
 public:
  virtual ~IFeatureManagerAnalytics() = default;
  // `handler` may be null where none was found.
  virtual void LogMergeMultipleFailed(const IFeatureTypeHandler* handler, const TypeDataPtr& current,
                                      const TypeDataPtr& cloud, const std::exception_ptr& error) = 0;
  virtual void LogMergeSingleFailed(const IFeatureTypeHandler* handler, const InstancePtr& current,
                                    const InstancePtr& cloud, const std::exception_ptr& error) = 0;
  // The handler is a reference from here on, so these reports can only be made once a handler has
  // been found.
  virtual void LogFailedUpgradingMetaData(const std::exception_ptr& error, const IFeatureTypeHandler& handler,
                                          const InstancePtr& instanceData, int metaVersion) = 0;
  virtual void LogCleanedInvalidFeatureState(std::string stackTrace, const IFeatureTypeHandler& handler,
                                             const InstancePtr& instance0, const InstancePtr& instance1,
                                             const InstancePtr& merged) = 0;
  virtual void LogEndingNullFeatureInstance(std::string stackTrace, const IFeatureTypeHandler& handler,
                                            const TypeDataPtr& featureTypeData) = 0;
  virtual void LogNullActivatedFeatures(std::string stackTrace, const IFeatureTypeHandler& handler) = 0;
  // Takes the ids of the two instances and not the instances themselves, so their contents do not
  // appear in the report.
  virtual void LogMergingMultipleActiveInstancesOfSingleFeature(std::string stackTrace,
                                                                const IFeatureTypeHandler& handler,
                                                                const std::string& currentInstanceId,
                                                                const std::string& cloudInstanceId) = 0;
  // The plain and the merge variants are separate calls, so the caller has to know which way the
  // change came about.
  virtual void LogFeatureActivatedEvent(const FeatureData& featureData) = 0;
  virtual void LogFeatureActivatedFromMergeEvent(const FeatureData& featureData) = 0;
  virtual void LogFeatureDeactivatedEvent(const FeatureData& featureData) = 0;
  virtual void LogFeatureDeactivatedFromMergeEvent(const FeatureData& featureData) = 0;
  // May send nothing: the implementation reports an id once for as long as it is remembered.
  virtual void LogFeatureReceivedEvent(const FeatureData& featureData) = 0;
  virtual void LogFeatureAvailableEvent(const FeatureData& featureData) = 0;
  // The reason is passed on unchanged. The availability model supplies the texts from
  // GetFeatureUnavailabilityReasonAsString.
  virtual void LogFeatureUnAvailableEvent(const FeatureData& featureData, std::string reason) = 0;
  virtual void LogFixedIncompatibleFeatureDataTypes(const FeatureTypeData& featureTypeData, std::string data,
                                                    std::string expectedType) = 0;
  // Pass the complete list of known records. Any remembered id missing from it is reported as
  // disappeared and forgotten, so a partial list would report features that still exist.
  virtual void LogFeatureDisappearedEvent(const FeatureList& featureData) = 0;
  // For events the caller has already put together; they are forwarded without additions.
  virtual void LogClientErrorEvent(platform::ClientErrorEvent clientErrorEvent) = 0;
  virtual void LogFeatureRemovedFromDashboardEvent(const FeatureData& featureData) = 0;
};

// Keeps no state of its own beyond the shared received-event handler, so calls other than the
// received and disappeared ones do not depend on earlier calls.
class FeatureManagerAnalytics final : public IFeatureManagerAnalytics {
 public:
  // The parameters hide the members of the same name, so the initializers read the arguments. The
  // handler is used without a null check and must be set.
  FeatureManagerAnalytics(platform::IAnalytics& analytics,
                          std::shared_ptr<IFeatureReceivedEventLoggingStateHandler> receivedEvents)
      : analytics(analytics), receivedEvents(std::move(receivedEvents)) {}

  void LogMergeMultipleFailed(const IFeatureTypeHandler* handler, const TypeDataPtr& current, const TypeDataPtr& cloud,
                              const std::exception_ptr& error) override;
  void LogMergeSingleFailed(const IFeatureTypeHandler* handler, const InstancePtr& current, const InstancePtr& cloud,
                            const std::exception_ptr& error) override;
  void LogFailedUpgradingMetaData(const std::exception_ptr& error, const IFeatureTypeHandler& handler,
                                  const InstancePtr& instanceData, int metaVersion) override;
  void LogCleanedInvalidFeatureState(std::string stackTrace, const IFeatureTypeHandler& handler,
                                     const InstancePtr& instance0, const InstancePtr& instance1,
                                     const InstancePtr& merged) override;
  void LogEndingNullFeatureInstance(std::string stackTrace, const IFeatureTypeHandler& handler,
                                    const TypeDataPtr& featureTypeData) override;
  void LogNullActivatedFeatures(std::string stackTrace, const IFeatureTypeHandler& handler) override;
  void LogMergingMultipleActiveInstancesOfSingleFeature(std::string stackTrace, const IFeatureTypeHandler& handler,
                                                        const std::string& currentInstanceId,
                                                        const std::string& cloudInstanceId) override;
  void LogFeatureActivatedEvent(const FeatureData& featureData) override;
  void LogFeatureActivatedFromMergeEvent(const FeatureData& featureData) override;
  void LogFeatureDeactivatedEvent(const FeatureData& featureData) override;
  void LogFeatureDeactivatedFromMergeEvent(const FeatureData& featureData) override;
  void LogFeatureReceivedEvent(const FeatureData& featureData) override;
  void LogFeatureAvailableEvent(const FeatureData& featureData) override;
  void LogFeatureUnAvailableEvent(const FeatureData& featureData, std::string reason) override;
  void LogFixedIncompatibleFeatureDataTypes(const FeatureTypeData& featureTypeData, std::string data,
                                            std::string expectedType) override;
  void LogFeatureDisappearedEvent(const FeatureList& featureData) override;
  void LogClientErrorEvent(platform::ClientErrorEvent clientErrorEvent) override;
  void LogFeatureRemovedFromDashboardEvent(const FeatureData& featureData) override;

 private:
  platform::IAnalytics& analytics;
  std::shared_ptr<IFeatureReceivedEventLoggingStateHandler> receivedEvents;
};

// The availability last reported for each instance id; device-local.
struct FeatureAvailabilityPersistableState {
  static void Describe(TypeBuilder<FeatureAvailabilityPersistableState>& type);
  // Domain and key together select the stored entry, so changing either makes the model look for
  // its state somewhere else.
  static constexpr std::string_view kDomain = "FeatureAvailabilityModel";
  static constexpr std::string_view kKey = "PersistedState";
  // A missing entry differs from false: it means that nothing has been reported for the id yet,
  // and the next check will be.
  OrderedMap<std::string, bool> Availability;
};

// Turns the manager's checks at each hidden screen into "featureAvailable" and "featureUnavailable" on change.
class IFeatureAvailabilityModel {
 public:
  virtual ~IFeatureAvailabilityModel() = default;
  // The last two flags do not decide whether an event is sent. They only pick the reason text when
  // isAvailable is false.
  virtual void UpdateFeatureAvailabilityAndLogAnalyticsEvent(const FeatureData& featureData, bool isAvailable,
                                                             bool areFeatureAssetsAvailable,
                                                             bool isMetaDataVersionCompatible) = 0;
  // For ids that should no longer be tracked; an unknown id is harmless and changes nothing.
  virtual void EnsureFeatureIsRemoved(const std::string& featureId) = 0;
};

class FeatureAvailabilityModel final : public IFeatureAvailabilityModel {
 public:
  explicit FeatureAvailabilityModel(IFeatureManagerAnalytics& featureManagerAnalytics);
  void UpdateFeatureAvailabilityAndLogAnalyticsEvent(const FeatureData& featureData, bool isAvailable,
                                                     bool areFeatureAssetsAvailable,
                                                     bool isMetaDataVersionCompatible) override;
  void EnsureFeatureIsRemoved(const std::string& featureId) override;
  // Static because the text depends on the two flags alone.
  static std::string GetFeatureUnavailabilityReasonAsString(bool areFeatureAssetsAvailable,
                                                            bool isMetaDataVersionCompatible);

 private:
  void Save();

  IFeatureManagerAnalytics& analytics;
  // Declared ahead of state, which is loaded from it during construction.
  platform::LocalStorageJSONObject<FeatureAvailabilityPersistableState> storage;
  FeatureAvailabilityPersistableState state;
};

// The name of a handler object's class, as the error reports give it.
std::string HandlerClassName(const IFeatureTypeHandler* handler);

}  // namespace tobrin::liveops
