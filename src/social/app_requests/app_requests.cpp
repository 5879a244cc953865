/*
 * Fetches the requests that friends have sent, holds them until the player claims them, and sends
 * new ones with a cooldown per kind and friend. A fetched answer is parsed, checked, filtered and
 * merged into the inbox by id. A claim is saved as pending before it leaves the inbox, and stays
 * saved until the network confirms the deletion, so a fetch in between cannot bring the gift back.
 * Whatever waits for the network is a coroutine on a fiber, and a running fetch or deletion keeps
 * a second one from starting. The end builds these parts and ties them to the start of the game,
 * sign-in, sign-out and cloud runs.
 */
#include "social/app_requests/app_requests.h"

#include <algorithm>
#include <unordered_set>

#include "base/error.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/json_marks.h"
#include "core/json/json_serializer.h"
#include "engine/scene/time.h"
#include "platform/storage/local_storage_string.h"
#include "views/localization/l.h"

namespace tobrin::social {
namespace {

// The limit handed to GetFirstName for the name that travels in a request's data.
constexpr int kFirstNameLength = 20;
constexpr int kHour = 3600;

// Logged for a request that reached at least one friend. The string in EventAttribute is the name
// that the event goes out under, and the field names are those of its parameters.
struct FacebookAppRequestSentEvent : BasicEvent {
  static void Describe(TypeBuilder<FacebookAppRequestSentEvent>& type) {
    using T = FacebookAppRequestSentEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"facebookRequestSent"})
        .Field("RequestType", &T::RequestType)
        .Field("RequestId", &T::RequestId)
        .Field("RequestCount", &T::RequestCount);
  }
  OptionalParam<std::string> RequestType;
  RequiredParam<std::string> RequestId;
  OptionalParam<int> RequestCount;
};

struct FacebookAppRequestFailedEvent : BasicEvent {
  static void Describe(TypeBuilder<FacebookAppRequestFailedEvent>& type) {
    using T = FacebookAppRequestFailedEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"facebookRequestFailed"})
        .Field("RequestType", &T::RequestType)
        .Field("Error", &T::Error);
  }
  OptionalParam<std::string> RequestType;
  RequiredParam<std::string> Error;
};

struct FacebookAppRequestReceivedEvent : BasicEvent {
  static void Describe(TypeBuilder<FacebookAppRequestReceivedEvent>& type) {
    using T = FacebookAppRequestReceivedEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"facebookRequestReceived"})
        .Field("RequestType", &T::RequestType)
        .Field("RequestId", &T::RequestId);
  }
  OptionalParam<std::string> RequestType;
  RequiredParam<std::string> RequestId;
};

// This one goes out as "facebookRequestAccepted" and not as consumed, so look for that name in the
// analytics.
struct FacebookAppRequestConsumedEvent : BasicEvent {
  static void Describe(TypeBuilder<FacebookAppRequestConsumedEvent>& type) {
    using T = FacebookAppRequestConsumedEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"facebookRequestAccepted"})
        .Field("RequestType", &T::RequestType)
        .Field("RequestId", &T::RequestId);
  }
  OptionalParam<std::string> RequestType;
  RequiredParam<std::string> RequestId;
};

// The type that the sender wrote into the data, or an empty string for a request without data. The
// analytics events and the search by type both read it here.
std::string TypeOfRequest(const AppRequest& request) {
  const auto& data = request.Data();
  return data ? data->Type : "";
}

// "+0000" as the network writes a zone, with the colon that the reader expects.
std::string WithZoneColon(std::string text) {
  // In "2014-05-01T10:00:00+0000", 24 characters long, the sign stands at 19, five from the end,
  // and the colon goes in at 22, which gives "+00:00". A text that ends in "+00:00" has a digit at
  // that place and stays as it is, as does one of five characters or fewer.
  const size_t length = text.size();
  if (length > 5 && (text[length - 5] == '+' || text[length - 5] == '-') &&
      text.find(':', length - 5) == std::string::npos) {
    text.insert(length - 2, ":");
  }
  return text;
}

}  // namespace

// GetJsonData writes these one-letter names and AppRequest::Data reads them on the friend's
// device, so a new name would make requests already under way invalid.
void AppRequestData::Describe(TypeBuilder<AppRequestData>& type) {
  type.Json("c", &AppRequestData::SenderCloudId, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("t", &AppRequestData::Type, NullOmissionOption::DefaultBehavior, core::kOutsideId)
      .Json("s", &AppRequestData::FromName, NullOmissionOption::DefaultBehavior, core::kOutsideName);
}

std::string AppRequestData::ToString() const {
  return "AppRequestData of type '" + Type + "' sent from '" + FromName + "' (ID: '" + SenderCloudId + "').";
}

// The same names read the network's answer and write the pending claims to local storage, so a
// change here touches both. "data" stays a string at this stage: it holds JSON of its own, which
// Data decodes later.
void AppRequest::Describe(TypeBuilder<AppRequest>& type) {
  type.Json("id", &AppRequest::Id)
      .Json("created_time", &AppRequest::CreatedTime)
      // The game's own data is a few ids and a first name: one that is longer is nobody's request of the game's.
      .Json("data", &AppRequest::RawAppRequestData, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("from", &AppRequest::From)
      .Json("message", &AppRequest::Message, NullOmissionOption::DefaultBehavior, core::kOutsideMessage)
      .Json("to", &AppRequest::To);
}

const std::optional<AppRequestData>& AppRequest::Data() const {
  // Without raw text there is nothing to decode, and the result stays empty; once decoded, the
  // kept value is returned.
  if (data || RawAppRequestData.empty()) return data;
  std::shared_ptr<AppRequestData> decoded;
  try {
    // The text comes from another player's device, so a decoding error is an ordinary case and
    // must not break the fetch that reads it.
    decoded = JsonSerializer::Decode<AppRequestData>(RawAppRequestData);
  } catch (const Error&) {
    decoded = nullptr;
  }
  // A failure is kept as an empty record and not as none. IsValid then refuses it, and the next
  // call returns it without decoding the same text again.
  data = decoded ? *decoded : AppRequestData{};
  return data;
}

// Tries a written date first and then whole unix seconds: "1400000000", once refused as a date,
// becomes 2014-05-13 16:53:20 UTC. A number too large for a date falls through to the same
// FormatError as plain nonsense, so a caller has one error to catch for a bad time.
DateTime AppRequest::TimeOfCreation() const {
  try {
    return DateTime::Parse(WithZoneColon(CreatedTime));
  } catch (const FormatError&) {
    if (const auto seconds = TryParseLong(CreatedTime)) {
      try {
        return DateTime::FromUnixSeconds(static_cast<double>(*seconds));
      } catch (const OverflowError&) {
        // Seconds beyond any span of time.
      } catch (const ArgumentError&) {
        // Seconds beyond any date that the calendar holds.
      }
    }
  }
  throw FormatError("Incoming value cannot be parsed to DateTime!");
}

void StoredAppRequests::Describe(TypeBuilder<StoredAppRequests>& type) {
  type.Json("Requests", &StoredAppRequests::Requests);
}

// Takes the list under "data" and keeps the elements that make a usable request. An absent answer
// or a missing list gives an empty result, and a bad element is skipped alone, so that one broken
// request does not cost the player the others.
std::vector<AppRequest> AppRequestParser::Parse(const std::optional<Hashtable>& jsonResult) const {
  std::vector<AppRequest> requests;
  if (!jsonResult) return requests;
  const std::optional<ArrayList> data = (*jsonResult)["data"].TryList();
  if (!data) return requests;
  for (const JsonValue& element : *data) {
    if (!element.IsMap()) continue;
    std::shared_ptr<AppRequest> request;
    try {
      request = JsonSerializer::HashtableToObject<AppRequest>(element);
    } catch (const InvalidCastError&) {
      continue;  // wrongly typed members make no request
    } catch (const OverflowError&) {
      continue;  // nor do numbers out of their range
    }
    // An id that could change the address of its deletion is no request of the network's.
    if (!request || !IsSafeFacebookId(request->Id) || !request->Data() || !request->Data()->IsValid()) continue;
    // By now Data has been decoded for the check, and the decoded value moves along with the
    // request, so the repository and the analytics read it without decoding again.
    requests.push_back(std::move(*request));
  }
  return requests;
}

// Works on its own copy of the list and keeps the order of what remains.
std::vector<AppRequest> AppRequestFilter::GetFilteredRequests(std::vector<AppRequest> requests) const {
  std::erase_if(requests, [](const AppRequest& request) { return !request.From; });
  return requests;
}

// The parameter has been moved into the member of the same name by the time of the load, so the
// load has to go through this->storage; the bare name would be the emptied pointer.
PendingConsumptionAppRequests::PendingConsumptionAppRequests(
    std::shared_ptr<platform::ILocalStorageObject<StoredAppRequests>> storage)
    : storage(std::move(storage)), storedAppRequests(this->storage->Load()) {}

// A request claimed twice is kept once and causes no second write. The write happens at once, so
// the claim outlasts a game that is closed before the network has answered.
void PendingConsumptionAppRequests::Add(const AppRequest& request) {
  if (Contains(request)) return;
  storedAppRequests.Requests.push_back(request);
  storage->Save(storedAppRequests);
}

// Finds the entry by id, so a copy of the request will do. An id that is not in the list leaves
// the store unwritten.
void PendingConsumptionAppRequests::Remove(const AppRequest& request) {
  const auto found = std::ranges::find(storedAppRequests.Requests, request);
  if (found == storedAppRequests.Requests.end()) return;
  storedAppRequests.Requests.erase(found);
  storage->Save(storedAppRequests);
}

bool PendingConsumptionAppRequests::Contains(const AppRequest& request) const {
  return std::ranges::find(storedAppRequests.Requests, request) != storedAppRequests.Requests.end();
}

// Compares the type exactly, upper and lower case included, and returns copies, which stay valid
// when the inbox changes.
std::vector<AppRequest> AppRequestRepository::GetAllAppRequestsOfType(std::string_view type) const {
  std::vector<AppRequest> ofType;
  for (const AppRequest& request : containedRequests) {
    if (TypeOfRequest(request) == type) ofType.push_back(request);
  }
  return ofType;
}

// Raises the event even when the inbox was empty already, so listeners must cope with an empty
// list that is no news.
void AppRequestRepository::Clear() {
  containedRequests.clear();
  AppRequestsUpdated.Raise(containedRequests);
}

// Merges a fetch into the inbox. With A held and D pending, an answer of A, C, C, D adds one C: A
// is known, the second C was noted by the first, and D is claimed. Requests that are missing from
// the answer stay in the inbox.
void AppRequestRepository::AddRequests(const std::vector<AppRequest>& requests) {
  // By id, so that a long answer costs its length and not its square.
  std::unordered_set<std::string> known;
  for (const AppRequest& request : containedRequests) known.insert(request.Id);
  bool added = false;
  for (const AppRequest& request : requests) {
    // The pending check stands first, so that a claimed request is skipped before its id is noted.
    // The insert both tests and records the id, which also catches duplicates within the answer
    // itself.
    if (appRequestsPendingConsumptionApp.Contains(request) || !known.insert(request.Id).second) continue;
    containedRequests.push_back(request);
    added = true;
  }
  // One event after the loop, not one per request; a fetch without news raises none.
  if (added) AppRequestsUpdated.Raise(containedRequests);
}

// Raises the event when something was removed, and stays silent for an id that the inbox does not
// hold.
void AppRequestRepository::RemoveRequest(const AppRequest& request) {
  const auto found = std::ranges::find(containedRequests, request);
  if (found == containedRequests.end()) return;
  containedRequests.erase(found);
  AppRequestsUpdated.Raise(containedRequests);
}

// The names of the saved cooldowns. An entry saved under other names would lose its type, friend
// or end.
void CooldownInfo::Describe(TypeBuilder<CooldownInfo>& type) {
  type.Json("appRequestType", &CooldownInfo::AppRequestType)
      .Json("userId", &CooldownInfo::UserId)
      .Json("timestamp", &CooldownInfo::Timestamp);
}

void StoredCooldowns::Describe(TypeBuilder<StoredCooldowns>& type) {
  type.Json("cooldowns", &StoredCooldowns::Cooldowns);
}

namespace {

// Stands in for a friend who has no cooldown of a kind, so that a reader can ask for the remaining
// time without a null check. It holds no state, and setting a duration on it does nothing, which
// is why the sender swaps it for a real one first.
class NullCooldown final : public ICooldownInternal {
 public:
  TimeSpan GetRemaining() const override { return {}; }
  bool IsActive() const override { return false; }
  CooldownInfo* Info() override { return nullptr; }
  void SetDuration(TimeSpan) override {}
};

}  // namespace

// The one shared instance. Code recognises it by comparing pointers, as
// SetCooldownForAppRequestAndUsers does, so a second NullCooldown would not be taken for it.
const std::shared_ptr<ICooldownInternal> Cooldown::Null = std::make_shared<NullCooldown>();

// Zero once the end has passed, so the result is not negative. A new cooldown with timestamp 0
// therefore counts as over; one that ends 40 minutes from now gives 40 minutes.
TimeSpan Cooldown::GetRemaining() const {
  const DateTime end(info.Timestamp, DateTimeKind::Utc);
  const DateTime now = time.GetCurrentTime();
  if (end.Ticks() < now.Ticks()) return {};
  return end - now;
}

// Counts from now and keeps the later end. An hour set at 10:00 ends at 11:00; a duration of zero
// set at 10:30 would end at 10:30 and changes nothing. This matters for invitations, which share
// the type of an ask for lives but have no cooldown: they leave a running hour untouched.
void Cooldown::SetDuration(TimeSpan cooldownDuration) {
  const int64_t end = (time.GetCurrentTime() + cooldownDuration).Ticks();
  if (end > info.Timestamp) info.Timestamp = end;
}

// Timestamp 0 lies before any end that SetDuration works out from the present, so the first
// duration set takes effect.
std::shared_ptr<ICooldownInternal> CooldownFactory::Create(std::string appRequestType, std::string userId) const {
  return Create(CooldownInfo{std::move(appRequestType), std::move(userId), 0});
}

std::shared_ptr<ICooldownInternal> CooldownFactory::Create(CooldownInfo info) const {
  return std::make_shared<Cooldown>(time, std::move(info));
}

CooldownRepository::CooldownRepository(std::shared_ptr<platform::ILocalStorageObject<StoredCooldowns>> cooldownStorage,
                                       const ICooldownFactory& cooldownFactory)
    : cooldownStorage(std::move(cooldownStorage)) {
  for (CooldownInfo& info : this->cooldownStorage->Load().Cooldowns) cooldowns.push_back(cooldownFactory.Create(info));
}

// Empties both the store and the memory; with the list alone cleared, the old cooldowns would
// return at the next start. A cooldown that someone still holds lives on but is no longer saved.
void CooldownRepository::Clear() {
  cooldownStorage->Delete();
  cooldowns.clear();
}

// Searches by type and friend and falls back to Cooldown::Null, so the result can be used without
// a check. Info() is read without a null test, which holds as long as the null cooldown is not put
// into the list.
std::shared_ptr<ICooldownInternal> CooldownRepository::GetInternalCooldown(std::string_view appRequestType,
                                                                           std::string_view userId) {
  for (const auto& cooldown : cooldowns) {
    if (cooldown->Info()->AppRequestType == appRequestType && cooldown->Info()->UserId == userId) return cooldown;
  }
  return Cooldown::Null;
}

// Refuses the same object twice, but does not compare type and friend: the caller looks the pair
// up first, as the sender does, or two entries for it would stand side by side and the earlier one
// would be found.
void CooldownRepository::Add(std::shared_ptr<ICooldownInternal> cooldown) {
  if (std::ranges::find(cooldowns, cooldown) == cooldowns.end()) cooldowns.push_back(std::move(cooldown));
}

// Writes the whole list anew. Neither Add nor SetDuration saves, so a change is lost at the next
// start unless this follows.
void CooldownRepository::Save() {
  StoredCooldowns stored;
  for (const auto& cooldown : cooldowns) stored.Cooldowns.push_back(*cooldown->Info());
  cooldownStorage->Save(stored);
}

namespace Sendables {
using enum AppRequestReceiverFilterType;
// The asks carry a cooldown of an hour, so that a friend is not asked for the same thing again and
// again. The texts here are the sources; Payload puts them through L::Get when the request is
// built.
const SendableKind AskForLife{AppRequestTypes::AskForLives,
                              L::Source("Ask for Lives"),
                              L::Source("I'm out of lives, could you please send me one?"),
                              FacebookActionType::AskFor,
                              None,
                              kHour};
// The gifts have a cooldown of zero seconds, which is over as soon as it is set, so sending one
// does not hold back the next.
const SendableKind Life{AppRequestTypes::Life,
                        L::Source("Send a Life"),
                        L::Source("Here's a life! Have a great day!"),
                        FacebookActionType::Send,
                        None,
                        0};
const SendableKind AskForKey{AppRequestTypes::AskForKey,
                             L::Source("Ask for Keys"),
                             L::Source("I'm stuck at a gate. Could you please send me a key?"),
                             FacebookActionType::AskFor,
                             None,
                             kHour};
const SendableKind Key{AppRequestTypes::Key,
                       L::Source("Send a Key"),
                       L::Source("Here's a key! Have a great day!"),
                       FacebookActionType::Send,
                       None,
                       0};
const SendableKind AskForTournamentLife{AppRequestTypes::AskForTournamentLives,
                                        L::Source("Ask for tournament lives"),
                                        L::Source("I'm out of tournament lives, could you please send me one?"),
                                        FacebookActionType::AskFor,
                                        None,
                                        kHour};
const SendableKind TournamentLife{AppRequestTypes::TournamentLife,
                                  L::Source("Send a tournament life"),
                                  L::Source("Here's a tournament life! Have a great day!"),
                                  FacebookActionType::Send,
                                  None,
                                  0};
// An invitation arrives as an ask for lives. Its title tells of the game in one line, and its message names it.
const SendableKind Invite{AppRequestTypes::AskForLives,
                          L::Source("Chain snacks on the beach, beat your friends' scores and share your lives"),
                          L::Source("Invite friends to play Tobrin Nomwick"),
                          FacebookActionType::Send,
                          AppNonUsers,
                          0};
}  // namespace Sendables

// Puts together what the network's dialog needs. The texts are looked up at this moment, so they
// follow the language in use at the time of sending.
AppRequestPayload SendableAppRequestBase::Payload() const {
  return {.Message = L::Plain(L::Get(kind.message)),
          .ActionType = kind.action,
          .Receivers = receiverFacebookIds,
          .Data = GetJsonData(),
          .Title = L::Plain(L::Get(kind.title)),
          .Filters = GetFilters()};
}

// Fills the record by position, in the order of AppRequestData's members: cloud id, type, name.
// Members that change places there would silently swap the strings here. The receiving game
// decodes this text in AppRequest::Data.
std::string SendableAppRequestBase::GetJsonData() const {
  return JsonSerializer::Encode(
      AppRequestData{sendingUser.CloudId, std::string(kind.type), sendingUser.GetFirstName(kFirstNameLength)});
}

// Translates the filter into the network's own words. For None the result is absent, which is not
// the same as an empty list of filters.
std::optional<std::vector<std::string>> SendableAppRequestBase::GetFilters() const {
  switch (kind.filter) {
    case AppRequestReceiverFilterType::AppUsers: return std::vector<std::string>{"app_users"};
    case AppRequestReceiverFilterType::AppNonUsers: return std::vector<std::string>{"app_non_users"};
    case AppRequestReceiverFilterType::None: break;
  }
  return std::nullopt;
}

// Copies the cloud user into the request, since the data has to name its sender. Without a user
// the result is null, and the caller must test it before SendRequest, which uses the request
// without a check.
std::shared_ptr<SendableAppRequestBase> SendableAppRequestFactory::Create(
    const SendableKind& kind, std::optional<std::vector<std::string>> receivers) const {
  const std::optional<cloud::CloudUser> user = userCache.GetUser();
  if (!user) return nullptr;
  return std::make_shared<SendableAppRequestBase>(kind, *user, std::move(receivers));
}

// A response can come back without an error and still have no id or no recipient; such a one is
// not logged as sent. RequestCount is the number of recipients: one request to three friends logs
// 3.
void AnalyticsReporter::ReportAppRequestSent(const ISendableAppRequest& request, const ISendAppRequestResult& result) {
  const auto& sent = result.AppRequestResult();
  if (!sent || sent->requestId.empty() || sent->to.empty()) return;
  analytics.LogEvent(FacebookAppRequestSentEvent{.RequestType = request.RequestType(),
                                                 .RequestId = sent->requestId,
                                                 .RequestCount = static_cast<int>(sent->to.size())});
}

// A cancelled dialog gets a fixed text, whatever error the result carries; otherwise the error is
// used, or an empty string where there is none, because the event requires a value.
void AnalyticsReporter::ReportAppRequestFailed(const ISendableAppRequest& request,
                                               const ISendAppRequestResult& result) {
  const std::string error = result.WasCancelled() ? "User cancelled request." : result.Error().value_or("");
  analytics.LogEvent(FacebookAppRequestFailedEvent{.RequestType = request.RequestType(), .Error = error});
}

void AnalyticsReporter::ReportAppRequestsReceived(const std::vector<AppRequest>& requests) {
  for (const AppRequest& request : requests) {
    analytics.LogEvent(FacebookAppRequestReceivedEvent{.RequestType = TypeOfRequest(request), .RequestId = request.Id});
  }
}

void AnalyticsReporter::ReportAppRequestConsumed(const AppRequest& request) {
  analytics.LogEvent(FacebookAppRequestConsumedEvent{.RequestType = TypeOfRequest(request), .RequestId = request.Id});
}

// Sends one request and waits for the outcome. Both the user's session and the link to the network
// must be there; without them the caller gets an error result, and neither the network nor the
// analytics hears of it.
Routine AppRequestSender::SendRequest(std::shared_ptr<ISendableAppRequest> appRequest, SendResult result) {
  if (!account.IsUserLoggedIn() || !account.IsLoggedInToPlatform(LOGIN_TYPE)) {
    result.Set(std::make_shared<SendAppRequestResult>(std::nullopt, false, "User not logged in to Facebook."));
    co_return;
  }
  const auto request = requestFactory.CreateAppRequest(appRequest->Payload());
  co_yield request->Execute();
  const std::shared_ptr<ISendAppRequestResult> response = request->GetResponse();
  // The result is handed over before the branch, so the caller receives it for a failure as well
  // as for a success.
  result.Set(response);
  if (!response->DidCompleteWithoutError()) {
    analyticsReporter.ReportAppRequestFailed(*appRequest, *response);
    co_return;
  }
  const auto& sent = response->AppRequestResult();
  // The cooldown goes to the recipients that the network reports, not to those that the payload
  // proposed. A failed send has returned above and leaves the cooldowns as they were.
  SetCooldownForAppRequestAndUsers(*appRequest, sent ? std::optional(sent->to) : std::nullopt);
  analyticsReporter.ReportAppRequestSent(*appRequest, *response);
}

// Finds or creates the cooldown for this type and friend and moves its end. Without a recipient
// list nothing changes and nothing is saved.
void AppRequestSender::SetCooldownForAppRequestAndUsers(const ISendableAppRequest& appRequest,
                                                        const std::optional<std::vector<std::string>>& receivers) {
  if (!receivers) return;
  for (const std::string& id : *receivers) {
    std::shared_ptr<ICooldownInternal> cooldown = cooldownRepository.GetInternalCooldown(appRequest.RequestType(), id);
    // The null cooldown would swallow the duration, so a real one takes its place and enters the
    // repository before the duration is set.
    if (cooldown == Cooldown::Null) {
      cooldown = cooldownFactory.Create(appRequest.RequestType(), id);
      cooldownRepository.Add(cooldown);
    }
    cooldown->SetDuration(appRequest.GetCooldownPeriod());
  }
  // Once after the loop, because each save writes the complete list.
  cooldownRepository.Save();
}

// Fetches, parses, filters and stores in that order. A fetch that fails leaves the inbox as it
// was.
Routine AppRequestSynchronizer::Synchronize() {
  if (isSyncing) co_return;
  // Set before the first wait, so that a second call in the meantime ends at once. The exit action
  // below clears it, which covers the early return after a failed fetch too; its pointer keeps the
  // synchronizer alive until then.
  isSyncing = true;
  co_yield Fiber::OnExit{
      [self = std::static_pointer_cast<AppRequestSynchronizer>(shared_from_this())] { self->isSyncing = false; }};
  const auto fetch = requestFactory.CreateFetchAppRequest();
  co_yield fetch->Execute();
  const auto response = fetch->GetResponse();
  if (!response->DidCompleteWithoutError()) co_return;
  const std::vector<AppRequest> received =
      appRequestFilter.GetFilteredRequests(requestParser.Parse(response->RequestsAsJson()));
  internalAppRequestRepository.AddRequests(received);
  analyticsReporter.ReportAppRequestsReceived(received);
}

// Pending comes first: the claim is on disk before the request leaves the inbox, and a listener
// that reacts to the removal already finds it pending. While another deletion runs, no fiber is
// started, and the request waits in the pending list for a later ConsumePending.
void AppRequestConsumer::ConsumeAppRequest(const AppRequest& request) {
  appRequestsPendingConsumptionApp.Add(request);
  appRequestRepository.RemoveRequest(request);
  analyticsReporter.ReportAppRequestConsumed(request);
  if (consumptionFiber.IsTerminated()) consumptionFiber.Start(DoConsumption(request));
}

// Works through a copy of the list as it stands now, because each confirmed deletion removes an
// entry from the original. A request claimed after this point waits for the next round.
void AppRequestConsumer::ConsumePending() {
  if (consumptionFiber.IsTerminated()) consumptionFiber.Start(ConsumeAll(appRequestsPendingConsumptionApp.GetAll()));
}

// Without a session the deletion would only carry an empty token: it waits for the next chance.
Routine AppRequestConsumer::DoConsumption(AppRequest request) {
  if (!facebookSdk.IsSessionValid()) co_return;
  const auto consume = requestFactory.CreateConsumeAppRequest(request.Id);
  co_yield consume->Execute();
  // Without the network's confirmation the request stays pending and is tried again later, at the
  // next start, return or sign-in for instance.
  if (consume->GetResponse()->IsRequestConsumed()) appRequestsPendingConsumptionApp.Remove(request);
}

// One deletion after the other: the next begins when the one before it has ended, confirmed or
// not, so a failure does not hold up the rest.
Routine AppRequestConsumer::ConsumeAll(std::vector<AppRequest> requests) {
  for (AppRequest& request : requests) co_yield DoConsumption(std::move(request));
}

LifeCycleSynchronization::LifeCycleSynchronization(IApplicationLifeCycleEvents& lifeCycle,
                                                   IAppRequestSynchronizer& synchronizer, IAppRequestConsumer& consumer,
                                                   IAppRequestRepository& repository, cloud::IUserEvents& userEvents,
                                                   const IFacebookSDK& facebookSdk)
    : appRequestSynchronizer(synchronizer),
      appRequestConsumer(consumer),
      repository(repository),
      facebookSdk(facebookSdk) {
  lifeCycle.BootCompleted.Add(this, [this] { StartSynchronization(); });
  lifeCycle.ApplicationWillEnterForeground.Add(this, [this] { StartSynchronization(); });
  // The lambda needs this->repository, since the plain name would mean the constructor's
  // parameter, which is not captured. Clearing affects the inbox; pending deletions and cooldowns
  // remain.
  userEvents.UserChanged.Add(this, [this](const std::optional<cloud::CloudUser>&) { this->repository.Clear(); });
}

// Starts the fetch and the deletions on fibers of their own and returns without waiting. The
// deletions are retried even when a fetch is still running.
void LifeCycleSynchronization::StartSynchronization() {
  if (synchronizationFiber.IsTerminated()) synchronizationFiber.Start(appRequestSynchronizer.Synchronize());
  appRequestConsumer.ConsumePending();
}

// The game's first cloud run comes before the SDK has started, when the network would not know who asks: the fetch
// waits for the start, as the cache's refresh does, but no longer than an SDK that never answers may take.
Routine LifeCycleSynchronization::Synchronize(EnumeratorResult<Any>) {
  // Holds the object for as long as the routine waits, which may be many frames.
  const auto self = shared_from_this();
  // Real time, so the limit of 30 seconds does not depend on the speed of the game's own clock.
  // When it runs out, the fetch starts all the same.
  const double started = engine::Time::RealtimeSinceStartup();
  while (!facebookSdk.IsInitialized() && engine::Time::RealtimeSinceStartup() - started < kLongestSdkStart) {
    co_yield kNextFrame;
  }
  StartSynchronization();
}

Routine LoginSynchronizer::Synchronize() {
  if (appRequestSyncFiber.IsTerminated()) appRequestSyncFiber.Start(appRequestSynchronizer.Synchronize());
  appRequestConsumer.ConsumePending();
  co_return;
}

// Empties the inbox at once and then lets one frame pass before it ends.
Routine LogoutSynchronizer::Synchronize() {
  appRequestRepository.Clear();
  co_yield kNextFrame;
}

// Builds the parts from the inside out, since each takes references to those made before it, and
// returns them together so that they stay alive together.
FacebookAppRequestsSystem FacebookAppRequestsSystemBuilder::Build(
    IFacebookRequestFactory& requestFactory, IFacebookSDK& facebookSdk, IFacebookCache& facebookCache,
    IAnalytics& analytics, IApplicationLifeCycleEvents& applicationLifeCycleEvents, cloud::IUserCache& userCache,
    cloud::IUserEvents& userEvents, accounts::IAccount& account, IFacebookSynchronizerEvents& facebookEvents,
    cloud::ICloudSynchronizer& cloudSynchronizer) {
  // Both stores share one domain and differ in their key. The claims and the cooldowns pass
  // through a signed string, because they decide what the player may receive or ask for.
  const auto signedStore = [](std::string_view key) {
    return platform::PlayerPrefsSignedString(std::string(LOCAL_STORAGE_DOMAIN), std::string(key));
  };
  auto reporter = std::make_shared<AnalyticsReporter>(facebookCache, analytics);
  auto time = std::make_shared<Time>();
  auto cooldownFactory = std::make_shared<CooldownFactory>(*time);
  // One object in two roles: the sender changes it through the internal interface, while the
  // returned system shows it to readers as ICooldownRepository.
  auto cooldowns =
      std::make_shared<CooldownRepository>(std::make_shared<platform::LocalStorageJSONObject<StoredCooldowns>>(
                                               signedStore(LOCAL_STORAGE_REQUEST_COOLDOWNS_KEY)),
                                           *cooldownFactory);
  auto sender = std::make_shared<AppRequestSender>(requestFactory, *cooldowns, *cooldownFactory, *reporter, account);
  auto pending = std::make_shared<PendingConsumptionAppRequests>(
      std::make_shared<platform::LocalStorageJSONObject<StoredAppRequests>>(
          signedStore(LOCAL_STORAGE_CONSUME_REQUEST_IDS_KEY)));
  // The repository and the consumer must share the same pending list; with two lists, a fetch
  // would bring claimed requests back.
  auto repository = std::make_shared<AppRequestRepository>(*pending);
  auto consumer = std::make_shared<AppRequestConsumer>(requestFactory, facebookSdk, *repository, *pending, *reporter);
  auto parser = std::make_shared<AppRequestParser>();
  auto filter = std::make_shared<AppRequestFilter>();
  auto synchronizer =
      std::make_shared<AppRequestSynchronizer>(requestFactory, *repository, *parser, *reporter, *filter);
  auto sendables = std::make_shared<SendableAppRequestFactory>(userCache);
  auto lifeCycle = std::make_shared<LifeCycleSynchronization>(applicationLifeCycleEvents, *synchronizer, *consumer,
                                                              *repository, userEvents, facebookSdk);
  // From here on the cloud's runs reach LifeCycleSynchronization::Synchronize as well, beside the
  // events that its constructor has subscribed to.
  cloudSynchronizer.RegisterCloudSynchronizable(lifeCycle, 0);
  // A sign-in to the network fetches at once; a sign-out empties the inbox.
  auto loginSynchronizer = std::make_shared<LoginSynchronizer>(*synchronizer, *consumer);
  auto logoutSynchronizer = std::make_shared<LogoutSynchronizer>(*repository);
  // The handler holds a plain pointer, so the synchronizer has to live as long as the event can
  // fire; the returned parts own it. The pool runs the routine, since an event handler cannot
  // wait.
  facebookEvents.LoggedIn.Add(loginSynchronizer.get(),
                              [login = loginSynchronizer.get()] { FiberCtrl::Pool().Run(login->Synchronize()); });
  facebookEvents.LoggedOut.Add(logoutSynchronizer.get(),
                               [logout = logoutSynchronizer.get()] { FiberCtrl::Pool().Run(logout->Synchronize()); });
  // Filled by position: the order must match the members of FacebookAppRequestsSystem. The last
  // group is for objects that the others know by reference alone.
  return {sender,
          cooldowns,
          synchronizer,
          repository,
          consumer,
          sendables,
          {reporter, time, cooldownFactory, pending, parser, filter, lifeCycle, loginSynchronizer, logoutSynchronizer}};
}

}  // namespace tobrin::social
