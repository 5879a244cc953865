/*
 * Carries the tracking question from the consent walk to the stored and reported answer.
 * AppTrackingPlayerConsent checks device and configuration, then has the requester ask the
 * platform. When the platform calls back, the requester reads the status and, if it is a real
 * answer, blocks further requests, logs the event and raises the change, which TrackingStatus
 * passes on. The builder gives the requester and the consent the same state cache, so a stored
 * answer stops the consent from showing again.
 */
#include "analytics/privacy/app_tracking.h"

#include "base/enum_name.h"
#include "base/type_builder.h"
#include "platform/logging/log.h"

namespace tobrin::analytics::AppTracking {
namespace {

// Reports the answer under the enumerator's name, not its number.
struct TrackingAuthorizationCompletedEvent : BasicEvent {
  static void Describe(TypeBuilder<TrackingAuthorizationCompletedEvent>& type) {
    type.FullName("QuorvelModules.AppTracking.Analytics.TrackingAuthorizationCompletedEvent")
        .Base<BasicEvent>()
        .Mark(EventAttribute{"trackingAuthorizationCompleted"})
        .Field("TrackingAuthorizationStatus", &TrackingAuthorizationCompletedEvent::TrackingAuthorizationStatus);
  }
  RequiredParam<std::string> TrackingAuthorizationStatus;
};

}  // namespace

// A missing callback becomes a function that does nothing, because calling an empty std::function
// throws. A second request replaces the callback of the first.
void AppTrackingAuthorization::RequestAppTrackingAuthorization(std::function<void()> authorizationCompleted) {
  // Kept for the prompt of a platform that has one; on this game's platforms nothing ever calls it.
  appTrackingAuthorizationCompleted = authorizationCompleted ? std::move(authorizationCompleted) : [] {};
}

namespace AdvertisementIdAccess {

void PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.FullName("QuorvelModules.AppTracking.AdvertisementIdAccess.PersistableState")
      .Json("isRequestAllowed", &PersistableState::IsRequestAllowed);
}

// Load runs on the member, not the parameter, which has already been moved from; this relies on
// localStorageObject being declared before persistableState.
PersistableStateCache::PersistableStateCache(std::shared_ptr<platform::ILocalStorageObject<PersistableState>> storage)
    : localStorageObject(std::move(storage)), persistableState(localStorageObject->Load()) {}

void PersistableStateCache::DoNotAllowMoreRequests() {
  // The copy in memory changes first, so IsRequestAllowed already says no within this session.
  persistableState.IsRequestAllowed = false;
  localStorageObject->Save(persistableState);
}

void AdvertisementIdAccessRequester::Request() {
  // The authorization keeps this callback and the requester owns the authorization, so a strong
  // pointer here would make a cycle that never frees either. If the requester is gone, the answer
  // is dropped.
  appTrackingAuthorization->RequestAppTrackingAuthorization([weak = weak_from_this()] {
    if (const auto requester = std::static_pointer_cast<AdvertisementIdAccessRequester>(weak.lock())) {
      requester->OnAuthorizationCompleted();
    }
  });
}

void AdvertisementIdAccessRequester::OnAuthorizationCompleted() {
  const TrackingAuthorizationStatus status = appTrackingAuthorization->GetAppTrackingAuthorizationStatus();
  // Without a real answer nothing is stored or logged, so the question may be asked again later.
  if (!IsStatusValid(status)) {
    Log::Info("AppTracking", "TrackingAuthorizationStatus={} is not valid.", EnumName(status));
    return;
  }
  // The block is saved before anyone is told, so listeners to the change already find further
  // requests disallowed.
  persistableState->DoNotAllowMoreRequests();
  TrackingAuthorizationCompletedEvent event;
  event.TrackingAuthorizationStatus = EnumName(status);
  analytics.LogEvent(std::move(event));
  TrackingAuthorizationStatusChanged.Raise(status);
}

TrackingStatus::TrackingStatus(AdvertisementIdAccessRequester& requester,
                               std::shared_ptr<IAppTrackingAuthorization> appTrackingAuthorization)
    : appTrackingAuthorization(std::move(appTrackingAuthorization)) {
  // Forwards the requester's event, so listeners need only know ITrackingStatus.
  requester.TrackingAuthorizationStatusChanged.Add(
      this, [this](TrackingAuthorizationStatus status) { OnStatusChanged.Raise(status); });
}

}  // namespace AdvertisementIdAccess

void AppTrackingConfig::Describe(TypeBuilder<AppTrackingConfig>& type) {
  type.FullName("QuorvelModules.AppTracking.PlayerConsent.AppTrackingConfig")
      .Mark(ConfigProvider{"AppTracking"})
      .Json("EnableFromIOSVersion", &AppTrackingConfig::EnableFromIOSVersion);
}

// Needs an iOS device, a loaded record and a version in it. The comparison is inclusive: with
// "14.5" configured, a device on 14.5 qualifies.
bool AppTrackingPlayerConsent::Enabled() const {
  if (!systemInfo || systemInfo->GetDeviceType() != "iOS") return false;
  const std::shared_ptr<const AppTrackingConfig> config = configGetter.Get();
  if (!config || config->EnableFromIOSVersion.empty()) return false;
  return operatingSystemVersion >= VersionName(config->EnableFromIOSVersion);
}

Routine AppTrackingPlayerConsent::Show() {
  advertisementIdAccessRequester->Request();
  co_return;
}

AppTrackingSystem AppTrackingSystemBuilder::Build(IAnalytics& analytics, std::shared_ptr<ISystemInfo> systemInfo,
                                                  IConfigurationManager& configurationManager,
                                                  PlayerConsent::IPlayerConsentRegistry& playerConsentRegistry) {
  using namespace AdvertisementIdAccess;
  // One cache for both the requester, which writes it, and the consent, which reads it; two would
  // let the consent miss an answer given in this session.
  const auto cache = std::make_shared<PersistableStateCache>(
      std::make_shared<platform::LocalStorageJSONObject<PersistableState>>(platform::PlayerPrefsSignedString(
          "QuorvelModules.AppTracking.AdvertisementIdAccess", "IsMoreRequestsAllowed")));
  const auto authorization = std::make_shared<AppTrackingAuthorization>();
  const auto requester = std::make_shared<AdvertisementIdAccessRequester>(authorization, cache, analytics);
  // Read once here, so systemInfo must not be null even though Enabled checks for it.
  VersionName version = systemInfo->GetOperatingSystemVersion();
  playerConsentRegistry.AddConsent(std::make_shared<AppTrackingPlayerConsent>(
      requester, ConfigGetter<AppTrackingConfig>(configurationManager), std::move(version), systemInfo, cache));
  const auto status = std::make_shared<TrackingStatus>(*requester, authorization);
  return {status, {requester}};
}

}  // namespace tobrin::analytics::AppTracking
