/*
 * Declares the exchange of requests between friends as small interfaces and the classes behind
 * them, put together by FacebookAppRequestsSystemBuilder. Incoming requests pass from the
 * synchronizer through parser and filter to the repository, and from there, once claimed, through
 * the consumer to the pending list. Outgoing ones start as a SendableKind, become a
 * SendableAppRequestBase with sender and receivers, and go through the sender, which then sets the
 * cooldowns. The repository and the cooldowns each have one interface for readers and another for
 * the parts that change them. The classes hold one another by reference, so the built system must
 * be kept as long as one of them is in use.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/account/account.h"
#include "base/date_time.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/user/cloud_user.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/storage/local_storage_object.h"
#include "social/facebook/facebook_cache.h"
#include "social/facebook/facebook_requests.h"

// Lives, keys and tournament lives between friends, as requests of the social network: what they carry, the ones
// received and claimed, the cooldowns of asking, and sending.
namespace tobrin::social {

namespace AppRequestTypes {
// These words travel in the data of a request, are compared exactly, and are the keys of the saved
// cooldowns. The uneven capitals in "askforTournamentlives" and "tournamentLife" therefore have to
// stay.
inline constexpr std::string_view AskForLives = "askforlives";
inline constexpr std::string_view Life = "life";
inline constexpr std::string_view AskForKey = "askforkey";
inline constexpr std::string_view Key = "key";
inline constexpr std::string_view AskForTournamentLives = "askforTournamentlives";
inline constexpr std::string_view TournamentLife = "tournamentLife";
}  // namespace AppRequestTypes

// The "data" of a request: who sent it, and what it is.
struct AppRequestData {
  static void Describe(TypeBuilder<AppRequestData>& type);
  // The name may be missing, but the sender and the type may not. The empty record that
  // AppRequest::Data keeps after a failed decoding is refused here.
  bool IsValid() const { return !SenderCloudId.empty() && !Type.empty(); }
  std::string ToString() const;

  std::string SenderCloudId;
  std::string Type;
  // The sender's first name, limited in length when the request is made. It may be empty.
  std::string FromName;
};

// One request as the network lists it. Two are the same when their ids are.
struct AppRequest {
  static void Describe(TypeBuilder<AppRequest>& type);
  // The searches in the pending list and the repository rest on this, so a copy finds its original
  // even where other members differ.
  bool operator==(const AppRequest& other) const { return Id == other.Id; }
  // Decoded on first use; none without data, and an invalid record for data that does not decode.
  const std::optional<AppRequestData>& Data() const;
  // Throws FormatError for a time that is neither a date nor unix seconds.
  DateTime TimeOfCreation() const;
  std::string ToString() const {
    return Id.empty() ? "AppRequest with Id = NULL" : "AppRequest with Id = '" + Id + "'";
  }

  std::string Id;
  // Kept as the network wrote it and read by TimeOfCreation alone, so a bad time does not stop a
  // request from being parsed; the error comes when someone asks for the time.
  std::string CreatedTime;
  // JSON inside a string. This text is what gets saved with a pending claim, and it is decoded
  // again after a restart.
  std::string RawAppRequestData;
  // May be absent; AppRequestFilter drops such requests before they reach the inbox.
  std::optional<FacebookUser> From;
  std::string Message;
  std::optional<FacebookUser> To;

 private:
  // Mutable because Data is const and fills it on first use. It is not described for JSON and so
  // is not saved. Text put into RawAppRequestData after the first call of Data has no effect on
  // it.
  mutable std::optional<AppRequestData> data;
};

// Wraps the list in an object, the form in which the local storage saves and loads it.
struct StoredAppRequests {
  static void Describe(TypeBuilder<StoredAppRequests>& type);
  std::vector<AppRequest> Requests;
};

class IAppRequestParser {
 public:
  virtual ~IAppRequestParser() = default;
  // Gives an empty list when there is no answer, and leaves out what is no usable request instead
  // of failing as a whole.
  virtual std::vector<AppRequest> Parse(const std::optional<Hashtable>& jsonResult) const = 0;
};

class AppRequestParser final : public IAppRequestParser {
 public:
  std::vector<AppRequest> Parse(const std::optional<Hashtable>& jsonResult) const override;
};

class IAppRequestFilter {
 public:
  virtual ~IAppRequestFilter() = default;
  virtual std::vector<AppRequest> GetFilteredRequests(std::vector<AppRequest> requests) const = 0;
};

// Keeps the requests that name their sender.
class AppRequestFilter final : public IAppRequestFilter {
 public:
  std::vector<AppRequest> GetFilteredRequests(std::vector<AppRequest> requests) const override;
};

// Claimed requests whose deletion the network has not confirmed, kept across restarts.
class IPendingConsumptionAppRequests {
 public:
  virtual ~IPendingConsumptionAppRequests() = default;
  virtual void Add(const AppRequest& request) = 0;
  virtual void Remove(const AppRequest& request) = 0;
  virtual bool Contains(const AppRequest& request) const = 0;
  virtual std::vector<AppRequest> GetAll() const = 0;
};

// Reads the store once, when it is made, and from then on writes its own list over it at each
// change. A second instance on the same store would overwrite what the first has saved.
class PendingConsumptionAppRequests final : public IPendingConsumptionAppRequests {
 public:
  explicit PendingConsumptionAppRequests(std::shared_ptr<platform::ILocalStorageObject<StoredAppRequests>> storage);
  void Add(const AppRequest& request) override;
  void Remove(const AppRequest& request) override;
  bool Contains(const AppRequest& request) const override;
  // A copy, so that a caller can walk through it while deletions shrink the list.
  std::vector<AppRequest> GetAll() const override { return storedAppRequests.Requests; }

 private:
  // Must be declared before storedAppRequests: members are initialised in this order, and the
  // constructor loads the list through the storage.
  std::shared_ptr<platform::ILocalStorageObject<StoredAppRequests>> storage;
  StoredAppRequests storedAppRequests;
};

// The side that screens see: read, listen, empty. Adding and removing are in the internal
// interface, so that claims go through the consumer.
class IAppRequestRepository {
 public:
  virtual ~IAppRequestRepository() = default;
  virtual std::vector<AppRequest> GetAllAppRequestsOfType(std::string_view type) const = 0;
  virtual std::vector<AppRequest> GetAllAppRequests() const = 0;
  virtual void Clear() = 0;

  // Carries the complete inbox after the change, not the difference. The reference is to the live
  // list, so a listener that wants to keep the requests must copy them.
  Event<const std::vector<AppRequest>&> AppRequestsUpdated;
};

// The side of the synchronizer, which adds, and of the consumer, which removes.
class IInternalAppRequestRepository {
 public:
  virtual ~IInternalAppRequestRepository() = default;
  virtual void AddRequests(const std::vector<AppRequest>& requests) = 0;
  virtual void RemoveRequest(const AppRequest& request) = 0;
};

// The requests received, in the order they came; none that is claimed and pending.
class AppRequestRepository final : public IAppRequestRepository, public IInternalAppRequestRepository {
 public:
  explicit AppRequestRepository(IPendingConsumptionAppRequests& pending) : appRequestsPendingConsumptionApp(pending) {}
  std::vector<AppRequest> GetAllAppRequestsOfType(std::string_view type) const override;
  std::vector<AppRequest> GetAllAppRequests() const override { return containedRequests; }
  void Clear() override;
  void AddRequests(const std::vector<AppRequest>& requests) override;
  void RemoveRequest(const AppRequest& request) override;

 private:
  // Asked at each addition, because the network goes on listing a claimed request until its
  // deletion has gone through.
  IPendingConsumptionAppRequests& appRequestsPendingConsumptionApp;
  std::vector<AppRequest> containedRequests;
};

// Puts the clock behind an interface, so that the cooldowns can be run against a time other than
// the device's.
class ITime {
 public:
  virtual ~ITime() = default;
  virtual DateTime GetCurrentTime() const = 0;
  // A time equal to the present does not count as past.
  bool IsTimeInPast(DateTime time) const { return time < GetCurrentTime(); }
};

class Time final : public ITime {
 public:
  // UTC, to match the timestamps, which Cooldown reads back as UTC; with local time, a change of
  // time zone would shift the cooldowns.
  DateTime GetCurrentTime() const override { return DateTime::UtcNow(); }
};

// One cooldown as it is saved: the kind of request, the friend it went to, and its end.
struct CooldownInfo {
  static void Describe(TypeBuilder<CooldownInfo>& type);
  std::string AppRequestType;
  // The friend who received the request, by the id that the network reported, and not the player
  // who sent it.
  std::string UserId;
  int64_t Timestamp = 0;  // ticks of 100 ns since 0001-01-01, when it ends
};

struct StoredCooldowns {
  static void Describe(TypeBuilder<StoredCooldowns>& type);
  std::vector<CooldownInfo> Cooldowns;
};

class ICooldown {
 public:
  virtual ~ICooldown() = default;
  virtual TimeSpan GetRemaining() const = 0;
  virtual bool IsActive() const = 0;
};

// Adds to the reading side what the sender and the repository need to change a cooldown and to
// save it.
class ICooldownInternal : public ICooldown {
 public:
  // Null for the null cooldown.
  virtual CooldownInfo* Info() = 0;
  // Only ever later.
  virtual void SetDuration(TimeSpan cooldownDuration) = 0;
};

class Cooldown final : public ICooldownInternal {
 public:
  // No cooldown at all.
  static const std::shared_ptr<ICooldownInternal> Null;

  Cooldown(const ITime& time, CooldownInfo info) : time(time), info(std::move(info)) {}
  TimeSpan GetRemaining() const override;
  // At the exact moment of the end the remaining time is zero, and the cooldown is over.
  bool IsActive() const override { return GetRemaining() > TimeSpan(); }
  // Points into this object and is valid as long as it lives. The repository reads the type, the
  // friend and the end through it when it searches and saves.
  CooldownInfo* Info() override { return &info; }
  void SetDuration(TimeSpan cooldownDuration) override;

 private:
  // Has to outlive the cooldown, also one that a screen still holds. The built system keeps the
  // clock among its parts.
  const ITime& time;
  CooldownInfo info;
};

class ICooldownFactory {
 public:
  virtual ~ICooldownFactory() = default;
  // Makes a cooldown that is already over, for a friend not asked before; the other form takes a
  // complete record and so brings a saved end back.
  virtual std::shared_ptr<ICooldownInternal> Create(std::string appRequestType, std::string userId) const = 0;
  virtual std::shared_ptr<ICooldownInternal> Create(CooldownInfo info) const = 0;
};

class CooldownFactory final : public ICooldownFactory {
 public:
  explicit CooldownFactory(const ITime& time) : time(time) {}
  std::shared_ptr<ICooldownInternal> Create(std::string appRequestType, std::string userId) const override;
  std::shared_ptr<ICooldownInternal> Create(CooldownInfo info) const override;

 private:
  const ITime& time;
};

class ICooldownRepository {
 public:
  virtual ~ICooldownRepository() = default;
  // Gives the null cooldown for a pair it does not know, so the result can be used without a
  // check. Whoever was given that one has to ask again after a send, because the new cooldown is
  // another object.
  virtual std::shared_ptr<const ICooldown> GetCooldown(std::string_view appRequestType, std::string_view userId) = 0;
  virtual void Clear() = 0;
};

class ICooldownRepositoryInternal {
 public:
  virtual ~ICooldownRepositoryInternal() = default;
  virtual std::shared_ptr<ICooldownInternal> GetInternalCooldown(std::string_view appRequestType,
                                                                 std::string_view userId) = 0;
  // Takes a cooldown with an Info of its own; the null cooldown must not come here, since
  // searching and saving read Info without a test. Nothing is written until Save.
  virtual void Add(std::shared_ptr<ICooldownInternal> cooldown) = 0;
  virtual void Save() = 0;
};

class CooldownRepository final : public ICooldownRepository, public ICooldownRepositoryInternal {
 public:
  // The factory is used during construction alone, to turn the saved records into cooldowns; no
  // reference to it is kept.
  CooldownRepository(std::shared_ptr<platform::ILocalStorageObject<StoredCooldowns>> cooldownStorage,
                     const ICooldownFactory& cooldownFactory);
  std::shared_ptr<const ICooldown> GetCooldown(std::string_view appRequestType, std::string_view userId) override {
    return GetInternalCooldown(appRequestType, userId);
  }
  void Clear() override;
  std::shared_ptr<ICooldownInternal> GetInternalCooldown(std::string_view appRequestType,
                                                         std::string_view userId) override;
  void Add(std::shared_ptr<ICooldownInternal> cooldown) override;
  void Save() override;

 private:
  std::shared_ptr<platform::ILocalStorageObject<StoredCooldowns>> cooldownStorage;
  // Shared with the callers of GetCooldown, so an end that the sender moves is seen at once by a
  // screen that already shows this cooldown.
  std::vector<std::shared_ptr<ICooldownInternal>> cooldowns;
};

// None stands for a request without a filter, which GetFilters turns into an absent list.
enum class AppRequestReceiverFilterType { AppUsers = 0, AppNonUsers = 1, None = 2 };

// What the sender needs to know of a request. The type is used three ways: in the data, as the key
// of the cooldown, and in the analytics.
class ISendableAppRequest {
 public:
  virtual ~ISendableAppRequest() = default;
  virtual std::string RequestType() const = 0;
  virtual AppRequestPayload Payload() const = 0;
  // Applied to each recipient separately, after the send has succeeded.
  virtual TimeSpan GetCooldownPeriod() const = 0;
};

// What a kind of request says, whom it goes to, and how long it keeps the player from asking again.
struct SendableKind {
  // This and the two texts below are views, and a request copies the views and not the characters.
  // They must point at text that lasts as long as the program, such as literals.
  std::string_view type;
  std::string_view title;
  std::string_view message;
  FacebookActionType action;
  AppRequestReceiverFilterType filter;
  // Zero means that the cooldown is over the moment it is set.
  int cooldownSeconds;
};

// Keeps its own copy of the kind and the user, so a change of the cloud user after its creation
// does not alter who is named as the sender.
class SendableAppRequestBase : public ISendableAppRequest {
 public:
  SendableAppRequestBase(SendableKind kind, cloud::CloudUser sendingUser,
                         std::optional<std::vector<std::string>> receiverFacebookIds)
      : kind(kind), sendingUser(std::move(sendingUser)), receiverFacebookIds(std::move(receiverFacebookIds)) {}

  std::string RequestType() const override { return std::string(kind.type); }
  AppRequestPayload Payload() const override;
  TimeSpan GetCooldownPeriod() const override { return TimeSpan::FromSeconds(kind.cooldownSeconds); }
  std::string GetJsonData() const;
  std::optional<std::vector<std::string>> GetFilters() const;

 private:
  SendableKind kind;
  cloud::CloudUser sendingUser;
  // Passed on to the payload as it is, also when absent.
  std::optional<std::vector<std::string>> receiverFacebookIds;
};

// The seven kinds.
namespace Sendables {
// The extern is needed: a const at namespace scope would otherwise belong to one source file
// alone, and the definitions could not be shared.
extern const SendableKind AskForLife, Life, AskForKey, Key, AskForTournamentLife, TournamentLife, Invite;
}

class ISendableAppRequestFactory {
 public:
  virtual ~ISendableAppRequestFactory() = default;
  // None without a cloud user.
  virtual std::shared_ptr<SendableAppRequestBase> Create(const SendableKind& kind,
                                                         std::optional<std::vector<std::string>> receivers) const = 0;
};

// Asks the cache for the user at each Create, so a request is made in the name of whoever is
// signed in at that moment.
class SendableAppRequestFactory final : public ISendableAppRequestFactory {
 public:
  explicit SendableAppRequestFactory(const cloud::IUserCache& userCache) : userCache(userCache) {}
  std::shared_ptr<SendableAppRequestBase> Create(const SendableKind& kind,
                                                 std::optional<std::vector<std::string>> receivers) const override;

 private:
  const cloud::IUserCache& userCache;
};

class IAnalyticsReporter {
 public:
  virtual ~IAnalyticsReporter() = default;
  virtual void ReportAppRequestSent(const ISendableAppRequest& request, const ISendAppRequestResult& result) = 0;
  // Covers a cancelled dialog as well as an error. A send refused for want of a login is not
  // reported.
  virtual void ReportAppRequestFailed(const ISendableAppRequest& request, const ISendAppRequestResult& result) = 0;
  virtual void ReportAppRequestsReceived(const std::vector<AppRequest>& requests) = 0;
  virtual void ReportAppRequestConsumed(const AppRequest& request) = 0;
};

class AnalyticsReporter final : public IAnalyticsReporter {
 public:
  AnalyticsReporter(const IFacebookCache& facebookCache, IAnalytics& analytics)
      : facebookCache(facebookCache), analytics(analytics) {}
  void ReportAppRequestSent(const ISendableAppRequest& request, const ISendAppRequestResult& result) override;
  void ReportAppRequestFailed(const ISendableAppRequest& request, const ISendAppRequestResult& result) override;
  void ReportAppRequestsReceived(const std::vector<AppRequest>& requests) override;
  void ReportAppRequestConsumed(const AppRequest& request) override;

 private:
  [[maybe_unused]] const IFacebookCache& facebookCache;
  IAnalytics& analytics;
};

using SendResult = EnumeratorResult<std::shared_ptr<ISendAppRequestResult>>;

class IAppRequestSender {
 public:
  virtual ~IAppRequestSender() = default;
  // Sets the result when the outcome is known, for a failure too. The cooldowns and the report
  // follow after that, so code that reads a cooldown should wait for the routine to end and not
  // just for the result. The request must not be null.
  virtual Routine SendRequest(std::shared_ptr<ISendableAppRequest> appRequest, SendResult result) = 0;
};

class AppRequestSender final : public Object, public IAppRequestSender {
 public:
  // The name under which the account knows this network, used to ask whether the player is linked
  // to it.
  static constexpr std::string_view LOGIN_TYPE = "facebook";

  AppRequestSender(IFacebookRequestFactory& requestFactory, ICooldownRepositoryInternal& cooldownRepository,
                   const ICooldownFactory& cooldownFactory, IAnalyticsReporter& analyticsReporter,
                   const accounts::IAccount& account)
      : requestFactory(requestFactory),
        cooldownRepository(cooldownRepository),
        cooldownFactory(cooldownFactory),
        analyticsReporter(analyticsReporter),
        account(account) {}
  Routine SendRequest(std::shared_ptr<ISendableAppRequest> appRequest, SendResult result) override;

 private:
  void SetCooldownForAppRequestAndUsers(const ISendableAppRequest& appRequest,
                                        const std::optional<std::vector<std::string>>& receivers);

  IFacebookRequestFactory& requestFactory;
  ICooldownRepositoryInternal& cooldownRepository;
  const ICooldownFactory& cooldownFactory;
  IAnalyticsReporter& analyticsReporter;
  const accounts::IAccount& account;
};

class IAppRequestSynchronizer {
 public:
  virtual ~IAppRequestSynchronizer() = default;
  // Fetches the pending requests into the repository; ends at once while another fetch runs.
  virtual Routine Synchronize() = 0;
};

// Must be owned by a shared pointer, as the builder makes it, because Synchronize takes one to
// itself.
class AppRequestSynchronizer final : public Object, public IAppRequestSynchronizer {
 public:
  AppRequestSynchronizer(IFacebookRequestFactory& requestFactory, IInternalAppRequestRepository& repository,
                         const IAppRequestParser& requestParser, IAnalyticsReporter& analyticsReporter,
                         const IAppRequestFilter& appRequestFilter)
      : requestFactory(requestFactory),
        internalAppRequestRepository(repository),
        requestParser(requestParser),
        analyticsReporter(analyticsReporter),
        appRequestFilter(appRequestFilter) {}
  Routine Synchronize() override;

 private:
  IFacebookRequestFactory& requestFactory;
  IInternalAppRequestRepository& internalAppRequestRepository;
  const IAppRequestParser& requestParser;
  IAnalyticsReporter& analyticsReporter;
  const IAppRequestFilter& appRequestFilter;
  // Needed beside the fibers of the callers: LifeCycleSynchronization and LoginSynchronizer each
  // check their own fiber, and neither sees the other's fetch.
  bool isSyncing = false;
};

class IAppRequestConsumer {
 public:
  virtual ~IAppRequestConsumer() = default;
  // After the player has received what it brings: pending, out of the inbox, and deleted at the network.
  virtual void ConsumeAppRequest(const AppRequest& request) = 0;
  // Tries again to delete every claimed request that the network has not confirmed.
  virtual void ConsumePending() = 0;
};

class AppRequestConsumer final : public Object, public IAppRequestConsumer {
 public:
  AppRequestConsumer(IFacebookRequestFactory& requestFactory, IFacebookSDK& facebookSdk,
                     IInternalAppRequestRepository& repository, IPendingConsumptionAppRequests& pending,
                     IAnalyticsReporter& analyticsReporter)
      : requestFactory(requestFactory),
        facebookSdk(facebookSdk),
        appRequestRepository(repository),
        appRequestsPendingConsumptionApp(pending),
        analyticsReporter(analyticsReporter) {}
  void ConsumeAppRequest(const AppRequest& request) override;
  void ConsumePending() override;

 private:
  // Both routines take their arguments by value, because they run on after the call has returned,
  // when a reference to the caller's request might no longer hold.
  Routine DoConsumption(AppRequest request);
  Routine ConsumeAll(std::vector<AppRequest> requests);

  IFacebookRequestFactory& requestFactory;
  IFacebookSDK& facebookSdk;
  IInternalAppRequestRepository& appRequestRepository;
  IPendingConsumptionAppRequests& appRequestsPendingConsumptionApp;
  IAnalyticsReporter& analyticsReporter;
  // One fiber for a single deletion and for the retries alike, so the two do not run side by side
  // and delete the same request twice.
  Fiber consumptionFiber;
};

// Fetches and retries when the game starts and on each return to it, after a sign-in to the network and at each
// cloud synchronisation; the inbox empties when the cloud user changes, so that nobody sees another's gifts.
class LifeCycleSynchronization final : public Object, public cloud::ICloudSynchronizable {
 public:
  // How long a cloud run waits for the SDK to start before it fetches, at most.
  static constexpr double kLongestSdkStart = 30;  // seconds

  LifeCycleSynchronization(IApplicationLifeCycleEvents& lifeCycle, IAppRequestSynchronizer& synchronizer,
                           IAppRequestConsumer& consumer, IAppRequestRepository& repository,
                           cloud::IUserEvents& userEvents, const IFacebookSDK& facebookSdk);
  void StartSynchronization();

  // The cloud run serves here as an occasion to fetch from the social network; it needs a cloud
  // user and comes with the cloud's resume runs.
  cloud::AuthenticationMode GetAuthenticationMode() const override { return cloud::AuthenticationMode::User; }
  cloud::SynchronizationFrequency GetSynchronizationFrequency() const override {
    return cloud::SynchronizationFrequency::Resume;
  }
  Routine Synchronize(EnumeratorResult<Any> result) override;
  // Empty because nothing of the requests is kept in the cloud.
  void OnNewData(const Any&) override {}

 private:
  IAppRequestSynchronizer& appRequestSynchronizer;
  IAppRequestConsumer& appRequestConsumer;
  IAppRequestRepository& repository;
  const IFacebookSDK& facebookSdk;
  // Keeps one fetch at a time for this class; a start, a return and a cloud run close together
  // lead to a single fetch.
  Fiber synchronizationFiber;
};

// What a sign-in to the network and a sign-out do to the requests.
class IAccountConnectionSynchronizer {
 public:
  virtual ~IAccountConnectionSynchronizer() = default;
  virtual Routine Synchronize() = 0;
};

// These two add no members. They give sign-in and sign-out types of their own, so that one cannot
// be passed where the other is meant.
class IAccountLoginSynchronizer : public IAccountConnectionSynchronizer {};
class IAccountLogoutSynchronizer : public IAccountConnectionSynchronizer {};

// Starts a fetch on its own fiber, unless one runs, and retries the pending deletions; it waits for neither.
class LoginSynchronizer final : public Object, public IAccountLoginSynchronizer {
 public:
  LoginSynchronizer(IAppRequestSynchronizer& appRequestSynchronizer, IAppRequestConsumer& appRequestConsumer)
      : appRequestSynchronizer(appRequestSynchronizer), appRequestConsumer(appRequestConsumer) {}
  Routine Synchronize() override;

 private:
  IAppRequestSynchronizer& appRequestSynchronizer;
  IAppRequestConsumer& appRequestConsumer;
  Fiber appRequestSyncFiber;
};

// Empties the inbox and leaves the pending deletions and the cooldowns, which are still needed at
// the next sign-in.
class LogoutSynchronizer final : public Object, public IAccountLogoutSynchronizer {
 public:
  explicit LogoutSynchronizer(IAppRequestRepository& appRequestRepository)
      : appRequestRepository(appRequestRepository) {}
  Routine Synchronize() override;

 private:
  IAppRequestRepository& appRequestRepository;
};

// What the rest of the game uses, as interfaces. The builder fills it by position, so a new member
// has to take the same place in both.
struct FacebookAppRequestsSystem {
  std::shared_ptr<IAppRequestSender> appRequestSender;
  std::shared_ptr<ICooldownRepository> cooldownRepository;
  std::shared_ptr<IAppRequestSynchronizer> synchronizer;
  std::shared_ptr<IAppRequestRepository> repository;
  std::shared_ptr<IAppRequestConsumer> consumer;
  // Makes the requests to send from a kind and its receivers; it is not the
  // IFacebookRequestFactory that the builder takes.
  std::shared_ptr<ISendableAppRequestFactory> requestFactory;
  // Owns the helpers that the members above refer to but do not own, such as the clock, the
  // pending list and the reporter. Without it their references would dangle.
  Owned parts;
};

struct FacebookAppRequestsSystemBuilder : ISystemBuilder {
  // The domain and the two keys say where earlier saves lie; with another name, the saved claims
  // and cooldowns would no longer be found.
  static constexpr std::string_view LOCAL_STORAGE_DOMAIN = "FacebookRequests";
  // Whole requests are stored under this key, not just their ids.
  static constexpr std::string_view LOCAL_STORAGE_CONSUME_REQUEST_IDS_KEY = "ConsumeIds";
  static constexpr std::string_view LOCAL_STORAGE_REQUEST_COOLDOWNS_KEY = "RequestCooldowns";

  // The parts keep references to requestFactory, facebookSdk, both caches, analytics and account,
  // which must therefore outlive the system. Calling it twice would set up two subscribers to the
  // same events and two lists over the same stores.
  static FacebookAppRequestsSystem Build(IFacebookRequestFactory& requestFactory, IFacebookSDK& facebookSdk,
                                         IFacebookCache& facebookCache, IAnalytics& analytics,
                                         IApplicationLifeCycleEvents& applicationLifeCycleEvents,
                                         cloud::IUserCache& userCache, cloud::IUserEvents& userEvents,
                                         accounts::IAccount& account, IFacebookSynchronizerEvents& facebookEvents,
                                         cloud::ICloudSynchronizer& cloudSynchronizer);
};

}  // namespace tobrin::social
