/*
 * Runs the analytics client from start-up to upload. The builder gathers the settings,
 * CreateInstance compares the saved user with the current one, and Start opens a session and logs
 * the default events. Events then pass through LogInstance, which decorates, counts and flattens
 * them before a pool fiber stores and uploads the record. Preferences carry the user, the
 * first-session flag, the last session and the last active time from run to run; logging an event
 * overwrites that time, so the order of reads and writes matters.
 */
#include "analytics/client/quorvel_analytics.h"

#include <fmt/format.h>

#include "analytics/client/standard_events.h"
#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "core/files/file_system.h"
#include "engine/storage/preferences.h"
#include "engine/system/application.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/logging/log.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::analytics {
namespace {

constexpr std::string_view kLastUserId = "QuorvelAnalyticsLastUserId";
// Read with a default of true, so a fresh install counts as a first session without anything being
// written.
constexpr std::string_view kIsFirstSession = "QuorvelAnalyticsIsFirstSession";
constexpr std::string_view kLastActiveTimestamp = "QuorvelAnalyticsLastActiveTimestamp";
constexpr std::string_view kLastSessionId = "QuorvelAnalyticsLastSessionId";
// Completed by an environment name, as in "QuorvelAnalyticsEvents_production".
constexpr std::string_view kLegacyEvents = "QuorvelAnalyticsEvents_";

// Weak, so this does not keep the client alive. Once its owner lets go, Instance() throws and
// CreateInstance may be called again.
std::weak_ptr<QuorvelAnalytics>& SingleInstance() {
  static std::weak_ptr<QuorvelAnalytics> instance;
  return instance;
}

std::vector<std::string> WithPath(const std::vector<std::string>& hosts, std::string_view path) {
  std::vector<std::string> urls;
  for (const auto& host : hosts) urls.push_back(host + std::string(path));
  return urls;
}

// Dates become seconds since 1970, the same form as eventTimestamp; other types go into the record
// unchanged.
JsonValue ToRecordValue(const EventValue& value) {
  return std::visit(
      [](const auto& held) -> JsonValue {
        if constexpr (std::is_same_v<std::decay_t<decltype(held)>, DateTime>) {
          return QuorvelAnalytics::DateTimeToUnixEpoch(held);
        } else {
          return held;
        }
      },
      value);
}

// Accepts a decimal comma, so "1700000000,25" reads as 1700000000.25. Missing or unreadable text
// gives 0, which LogDefaultEvents takes to mean that there was no earlier activity.
double ReadLastActiveTime() {
  const std::string text = Replace(QuorvelPlayerPrefs::GetString(kLastActiveTimestamp, "0"), ",", ".");
  return TryParseDouble(text).value_or(0);
}

}  // namespace

void QuorvelAnalyticsConfiguration::Describe(TypeBuilder<QuorvelAnalyticsConfiguration>& type) {
  type.Mark(ConfigProvider{"AnalyticsConfig"})
      .Json("SendToStagingModulo", &QuorvelAnalyticsConfiguration::SendToStagingModulo);
}

// A tick is 100 nanoseconds: 15,000,000 ticks past the epoch times 0.0001 are 1500 milliseconds,
// and divided by 1000 they are 1.5 seconds.
double QuorvelAnalytics::DateTimeToUnixEpoch(DateTime dateTime) {
  return static_cast<double>(dateTime.Ticks() - DateTime::UnixEpoch().Ticks()) * 0.0001 / 1000;
}

// Built once, on the first call: 350 names, numbered from 1 within each prefix, from "i_param1" to
// "s_param100".
const std::vector<std::string>& QuorvelAnalytics::GetValidEventParamNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& [prefix, count] :
         {std::pair{"i_param", 100}, {"f_param", 50}, {"b_param", 50}, {"ts_param", 50}, {"s_param", 100}}) {
      for (int number = 1; number <= count; ++number) all.push_back(fmt::format("{}{}", prefix, number));
    }
    return all;
  }();
  return names;
}

// The reference does not keep the client alive; whoever holds the shared pointer from
// CreateInstance must keep it while the reference is in use.
QuorvelAnalytics& QuorvelAnalytics::Instance() {
  const std::shared_ptr<QuorvelAnalytics> instance = SingleInstance().lock();
  if (!instance) throw InvalidOperationError("There is no analytics client yet.");
  return *instance;
}

std::shared_ptr<QuorvelAnalytics> QuorvelAnalytics::CreateInstance(const ApplicationData& applicationData,
                                                                   std::string userId,
                                                                   const QuorvelAnalyticsConfiguration& configuration,
                                                                   std::shared_ptr<ICrashReporter> crashReporter,
                                                                   std::shared_ptr<ISystemInfo> systemInfo,
                                                                   CollectorSettings settings) {
  if (!SingleInstance().expired()) throw InvalidOperationError("There is an analytics client already.");
  // Must be read before the new id replaces it below. It is handed on to Start because the
  // preference no longer has it by then.
  const std::string lastUserId = QuorvelPlayerPrefs::GetString(kLastUserId);
  // A change of user makes this a first session again, which is also what lets LogDefaultEvents
  // report the change.
  if (lastUserId != userId && !QuorvelPlayerPrefs::GetBool(kIsFirstSession, true)) {
    QuorvelPlayerPrefs::SetBool(kIsFirstSession, true);
  }
  QuorvelPlayerPrefs::SetString(kLastUserId, userId);

  auto analytics = std::make_shared<QuorvelAnalytics>(applicationData, std::move(userId), std::move(crashReporter),
                                                      std::move(systemInfo), settings);
  // Set before Start, so that Instance() already answers while the default events are being
  // logged.
  SingleInstance() = analytics;
  analytics->Start(configuration, lastUserId);
  return analytics;
}

QuorvelAnalytics::QuorvelAnalytics(const ApplicationData& applicationData, std::string userId,
                                   std::shared_ptr<ICrashReporter> crashReporter,
                                   std::shared_ptr<ISystemInfo> systemInfo, const CollectorSettings& settings)
    : appId(applicationData.AppId),
      versionName(applicationData.VersionName),
      versionCode(applicationData.VersionCode),
      userId(std::move(userId)),
      crashReporter(std::move(crashReporter)),
      systemInfo(std::move(systemInfo)) {
  UpgradeLegacyPreferences();
  // Here and below, this-> is needed for members that share a name with a parameter, because the
  // initializer list has moved those parameters away.
  const CollectorCredentials credentials{.appId = appId,
                                         .secret = settings.secret,
                                         .bundleIdentifier = this->systemInfo->GetPackageName(),
                                         .versionName = versionName,
                                         .versionCode = std::to_string(versionCode)};
  production =
      std::make_shared<EventsUploader>(std::string(productionEnvironmentName), credentials, this->userId,
                                       WithPath(settings.productionHosts, "/collect/v3/"), settings.dataFolder);
  staging = std::make_shared<EventsUploader>(std::string(stagingEnvironmentName), credentials, this->userId,
                                             WithPath(settings.stagingHosts, "/collect/v3/"), settings.dataFolder);
  UpgradeLegacyPreferences();
  // Needs both uploaders to exist, since it stores old events through them, and the renamed keys,
  // since it reads "QuorvelAnalyticsEvents_production" and its staging twin.
  UpgradeLegacyFiles();

  // Set before the loop because each counter is given the platform.
  platform = ToUpper(this->systemInfo->GetDeviceType());
  // Each pass fills one counter member through its pointer. The environment name in the store
  // names keeps the two sets of counts apart, and the load balancer also joins the shared
  // collection so that a return to the game can reset it.
  for (const auto& [environment, hosts, counter] :
       {std::tuple{productionEnvironmentName, &settings.productionHosts, &productionEventCounter},
        {stagingEnvironmentName, &settings.stagingHosts, &stagingEventCounter}}) {
    const auto loadBalancer = std::make_shared<CollectorLoadBalancer>(this->userId, *hosts);
    collectorLoadBalancers.Add(loadBalancer);
    *counter = EventCountLogger::Build(
        loadBalancer, ServicePath{"/count/v1/", appId}, fmt::format("CountsStore{}", environment),
        fmt::format("PackagesStore{}", environment), this->userId, credentials, platform);
  }
}

QuorvelAnalytics::~QuorvelAnalytics() = default;

// The modulo and the session id must be set before LogDefaultEvents, because each record logged
// there depends on them.
void QuorvelAnalytics::Start(const QuorvelAnalyticsConfiguration& configuration, const std::string& lastUserId) {
  sendToStagingModulo = configuration.SendToStagingModulo;
  ActivityManager::OnResumeEvent().Add(this, &QuorvelAnalytics::ApplicationWillEnterForeground);
  // Pausing may be the last thing a run does, so the time is saved here for the next
  // GameEndedEvent.
  Application::OnPause.Add(this, [this](bool paused) {
    if (paused) StoreLastActiveTime();
  });
  StartNewSession();
  LogDefaultEvents(true, lastUserId);
}

void QuorvelAnalytics::StartNewSession() { sessionId = ToLower(NewGuid()); }

// With a modulo of 10, a magnitude of 120 goes to staging and 123 does not; with 1, every user
// does. The choice is steady for a user until the modulo changes. Testing for at least 1 first
// also keeps the remainder from dividing by zero.
bool QuorvelAnalytics::SendToStagingEnvironment() const {
  return sendToStagingModulo >= 1 && UserIdHashMagnitude(userId) % static_cast<uint32_t>(sendToStagingModulo) == 0;
}

// Takes effect with the next event; records already handed to the pool keep the choice made for
// them.
void QuorvelAnalytics::ConfigurationUpdated(const QuorvelAnalyticsConfiguration& configuration) {
  sendToStagingModulo = configuration.SendToStagingModulo;
}

// Null is refused here because LogInstance calls each decorator without checking it.
void QuorvelAnalytics::RegisterDecorator(std::shared_ptr<IEventDecorator> decorator) {
  if (!decorator) throw ArgumentError("Unable to register event decorator.");
  decorators.push_back(std::move(decorator));
}

void QuorvelAnalytics::StoreLastActiveTime() const {
  QuorvelPlayerPrefs::SetString(kLastActiveTimestamp, ToText(GetCurrentTimestamp()));
}

// The overrides let an event belong to an earlier time and session, as GameEndedEvent does;
// without them it gets the current ones.
void QuorvelAnalytics::LogInstance(const base::Instance& eventObject, std::optional<double> overrideEventTimestamp,
                                   std::optional<std::string> overrideSessionId) {
  // Loops over a copy, so a decorator that registers another one does not disturb the iteration.
  // Decorating comes first because the parameters are read from the event further down.
  for (const auto& decorator : std::vector(decorators)) decorator->DecorateIfMatching(eventObject);
  StoreLastActiveTime();
  const EventDefinition& definition = EventDefinition::Of(*eventObject.type);
  const std::string eventName(definition.EventAttribute.EventName);
  const double timestamp = overrideEventTimestamp.value_or(GetCurrentTimestamp());

  // Decided once per event, so that the staging count and the staging file agree.
  const bool toStaging = SendToStagingEnvironment();
  productionEventCounter->LogEvent(definition.SchemaHash, eventName, timestamp);
  if (toStaging) stagingEventCounter->LogEvent(definition.SchemaHash, eventName, timestamp);

  Hashtable record{{"eventName", eventName},    {"eventTimestamp", timestamp},
                   {"userId", userId},          {"sessionId", overrideSessionId.value_or(sessionId)},
                   {"platform", platform},      {"versionName", versionName},
                   {"versionCode", versionCode}};
  // Together with the loop below this holds the record to exactly the names in
  // kDefaultEventParamNames: adding a default key in one place and not the other throws on the
  // first event.
  if (record.size() != kDefaultEventParamNames.size()) {
    throw InvalidOperationError(fmt::format("Unexpected number of default event parameter names. Expected={}, Found={}",
                                            kDefaultEventParamNames.size(), record.size()));
  }
  for (const std::string& key : record.Keys()) {
    if (std::ranges::find(kDefaultEventParamNames, key) == kDefaultEventParamNames.end()) {
      throw InvalidOperationError("Unexpected default event parameter name. DefaultEventParamName=" + key);
    }
  }

  // Stops endless recursion: a report that itself lacks a required parameter must not lead to
  // another report.
  const bool isMissingReport = eventObject.type == &TypeOf<RequiredParamMissing>();
  for (const EventParamDefinition& param : definition.EventParams) {
    const std::optional<EventValue> value = param.GetValue(eventObject);
    if (!value) {
      // The report is a separate event, logged by a nested call before this one is handed to the
      // pool. The original event still goes out, only without the missing parameter; an absent
      // optional one is skipped silently.
      if (param.Required && !isMissingReport) {
        LogEvent(RequiredParamMissing{.MissingEventName = eventName,
                                      .MissingEventType = eventObject.type->fullName,
                                      .MissingParamName = param.MemberName});
      }
      continue;
    }
    record.Set(param.ParamName, ToRecordValue(*value));
  }
  // Added after the check above because the hash is not one of the default keys.
  record.Set("eventSchemaHash", definition.SchemaHash);

  FiberCtrl::Pool().Run(StoreAndUpload(production, staging, record, toStaging), true);
  if (EventLogged.HasListeners()) EventLogged.Raise(eventName, definition, record);
}

// Storing comes before uploading, so that the upload can find this record in the files. The
// parameters are taken by value because the routine runs on after LogInstance has returned.
Routine QuorvelAnalytics::StoreAndUpload(std::shared_ptr<EventsUploader> production,
                                         std::shared_ptr<EventsUploader> staging, Hashtable record, bool toStaging) {
  co_yield production->DoStoreEvent(record);
  if (toStaging) co_yield staging->DoStoreEvent(record);
  co_yield kNextFrame;
  co_yield Upload(production, staging);
}

// Staging is uploaded even for a user outside its share, so events stored under an earlier modulo
// can still leave.
Routine QuorvelAnalytics::Upload(std::shared_ptr<EventsUploader> production, std::shared_ptr<EventsUploader> staging) {
  co_yield FiberHelper::RunParallel(production->UploadEvents(), staging->UploadEvents());
}

void QuorvelAnalytics::LogDefaultEvents(bool coldBooted, const std::string& lastUserId) {
  // This time and the session id below must be read before the first LogEvent, which stores a new
  // active time.
  const double lastActive = ReadLastActiveTime();
  const std::string lastSessionId = QuorvelPlayerPrefs::GetString(kLastSessionId);
  // Closes the previous session after the fact. If it was last active at 1000.5 in session "a",
  // the event carries 1000.5 and "a", not the present time and the new session. A time of 0 means
  // there is nothing to close.
  if (lastActive > 0) LogEvent(GameEndedEvent{}, lastActive, lastSessionId);
  // Only a cold start follows the run that crashed.
  if (coldBooted && crashReporter->DidCrashInLastSession()) {
    LogEvent(GameCrashedLastSessionEvent{.CrashedSessionId = lastSessionId});
  }

  const bool isFirstSession = QuorvelPlayerPrefs::GetBool(kIsFirstSession, true);
  if (isFirstSession) {
    // The default of 1 makes a device without the old SDK's data a new player. A stored 0 with the
    // same user id means already registered; a stored 0 with another id is again a new player.
    const int oldSdkFirstRun = Preferences::Instance().GetInt("DDSDK_FIRST_RUN", 1);
    const std::string oldSdkUserId = Preferences::Instance().GetString("DDSDK_USER_ID");
    if (oldSdkFirstRun > 0 || userId != oldSdkUserId) {
      LogEvent(NewPlayerEvent::Of(*systemInfo));
    } else {
      LogEvent(NewPlayerAlreadyRegisteredDDNAEvent{.DDNASdkFirstRun = oldSdkFirstRun, .DDNASdkUserId = oldSdkUserId});
    }
    // Reached after a change of user because CreateInstance has turned the first-session flag back
    // on. A return to the game passes an empty id and so reports no change.
    if (!lastUserId.empty() && lastUserId != userId) LogEvent(UserIdChangedEvent{.LastUserId = lastUserId});
    // Cleared now, so that a return to the game within this same run is no longer a first session.
    QuorvelPlayerPrefs::SetBool(kIsFirstSession, false);
    QuorvelPlayerPrefs::Save();
  }
  // Uses the local copy of the flag, as the preference may just have been cleared.
  LogEvent(GameStartedEvent::Of(*systemInfo, isFirstSession, coldBooted));
  LogEvent(ClientDeviceEvent::Of(*systemInfo));
  StoreLastActiveTime();
  // Written only after the old id has been used above; the next session will close this one by it.
  QuorvelPlayerPrefs::SetString(kLastSessionId, sessionId);
  // Also sends what earlier runs left in the files.
  FiberCtrl::Pool().Run(Upload(production, staging), true);
}

// The collectors are reset first, so that uploads of the new session's events start from the fresh
// choice. The new session id must exist before the default events are logged, and false keeps an
// old crash from being reported again.
void QuorvelAnalytics::ApplicationWillEnterForeground() {
  collectorLoadBalancers.Reset();
  production->ResetCollectUrl(userId);
  staging->ResetCollectUrl(userId);
  StartNewSession();
  LogDefaultEvents(false, {});
}

void QuorvelAnalytics::UpgradePersistedEventStorage() {
  UpgradeLegacyPreferences();
  UpgradeLegacyFiles();
}

// Moves the unsuffixed keys to names with an environment. A key already moved is gone, so repeated
// calls do nothing more. The copy is written before the old key is deleted, so a stop between the
// two loses nothing.
void QuorvelAnalytics::UpgradeLegacyPreferences() const {
  for (const auto& [from, to] :
       {std::pair{"QuorvelAnalyticsEvents", "QuorvelAnalyticsEvents_production"},
        {"QuorvelAnalyticsUploadingEvents", "QuorvelAnalyticsUploadingEvents_production"},
        {"QuorvelAnalyticsEventsStaging", "QuorvelAnalyticsEvents_staging"},
        {"QuorvelAnalyticsUploadingEventsStaging", "QuorvelAnalyticsUploadingEvents_staging"}}) {
    if (!QuorvelPlayerPrefs::HasKey(from)) continue;
    QuorvelPlayerPrefs::SetSecuredString(to, QuorvelPlayerPrefs::GetSecuredString(from));
    QuorvelPlayerPrefs::DeleteKey(from);
  }
}

void QuorvelAnalytics::UpgradeLegacyFiles() {
  for (const auto& [environment, uploader] :
       {std::pair{productionEnvironmentName, production}, {stagingEnvironmentName, staging}}) {
    const std::string key = fmt::format("{}{}", kLegacyEvents, environment);
    const std::string stored = QuorvelPlayerPrefs::GetSecuredString(key);
    if (stored.empty()) continue;
    // Text that is not a list yields no events, and entries that are not maps are skipped.
    for (const JsonValue& record : ParseJson(stored).TryList().value_or(ArrayList())) {
      if (record.IsMap()) uploader->StoreEvent(record.AsMap());
    }
    // Deleted only after the whole list has been stored, so a run that stops midway still has it
    // next time.
    QuorvelPlayerPrefs::DeleteKey(key);
  }
}

QuorvelAnalyticsSystem QuorvelAnalyticsSystemBuilder::Build(std::shared_ptr<ISystemInfo> systemInfo,
                                                            IConfigurationGetterFactory& configurationGetterFactory,
                                                            std::shared_ptr<ICrashReporter> crashReporter,
                                                            boot::IConstantsProvider& constantsProvider) {
  const std::string versionCodeText = systemInfo->GetVersionCode();
  const std::optional<int> versionCode = TryParseInt(versionCodeText);
  // "412" becomes 412, while "4.1b" throws here, before a client exists.
  if (!versionCode) throw FormatError(fmt::format("The version code \"{}\" is no number.", versionCodeText));
  const ConfigGetter<QuorvelAnalyticsConfiguration> configuration =
      configurationGetterFactory.GetConfiguration<QuorvelAnalyticsConfiguration>();
  const std::shared_ptr<const QuorvelAnalyticsConfiguration> current = configuration.Get();
  const ApplicationData applicationData{.AppId = constantsProvider.GetConstantValue("QUORVEL_ANALYTICS_APP_ID"),
                                        .VersionName = systemInfo->GetVersionName(),
                                        .VersionCode = *versionCode};
  // Read into a local, like the version data above, because systemInfo is moved into
  // CreateInstance at the end.
  const std::string userId = systemInfo->GetDeviceId();
  CollectorSettings settings{.productionHosts = {constantsProvider.GetConstantValue("QUORVEL_ANALYTICS_HOST"),
                                                 constantsProvider.GetConstantValue("QUORVEL_ANALYTICS_EU_HOST")},
                             .stagingHosts = {constantsProvider.GetConstantValue("QUORVEL_ANALYTICS_STAGING_HOST")},
                             .secret = constantsProvider.GetConstantValue("QUORVEL_ANALYTICS_SECRET"),
                             .dataFolder = core::FileSystem().PersistentDataPath()};
  // Without a configuration the default modulo of 0 applies, so no event goes to staging. The
  // returned system must be kept, as it holds the client's owning pointer.
  return {QuorvelAnalytics::CreateInstance(applicationData, userId,
                                           current ? *current : QuorvelAnalyticsConfiguration{},
                                           std::move(crashReporter), std::move(systemInfo), std::move(settings))};
}

}  // namespace tobrin::analytics
