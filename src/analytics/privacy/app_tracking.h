/*
 * Declares the parts that ask for tracking permission, remember that it was answered and publish
 * the status. The consent holds the requester, the requester holds the authorization and the state
 * cache, and the status object listens to the requester. Interfaces stand between them and the
 * platform prompt and storage, so either can be replaced without touching the flow. The status is
 * read from the platform on demand; only the permission to ask again is persisted.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "analytics/privacy/player_consents.h"
#include "base/event.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/device/system_info.h"
#include "platform/device/system_info_helper.h"
#include "platform/device/version_name.h"
#include "platform/storage/local_storage_object.h"

// The system's question whether the game may track the player across apps, asked once on the devices that have it.
// This game's platforms have none: the consent never shows and the status is NotSupported.
namespace tobrin::analytics::AppTracking {

// The callback carries no status: whoever gets it must read the status from
// GetAppTrackingAuthorizationStatus.
class IAppTrackingAuthorization {
 public:
  virtual ~IAppTrackingAuthorization() = default;
  virtual void RequestAppTrackingAuthorization(std::function<void()> authorizationCompleted) = 0;
  virtual TrackingAuthorizationStatus GetAppTrackingAuthorizationStatus() const = 0;
};

// The platform's prompt. The desktop and Android have none, so a request is never answered.
class AppTrackingAuthorization final : public IAppTrackingAuthorization {
 public:
  void RequestAppTrackingAuthorization(std::function<void()> authorizationCompleted) override;
  // Asks the system each time and keeps no copy, so the result does not depend on a request having
  // been made.
  TrackingAuthorizationStatus GetAppTrackingAuthorizationStatus() const override {
    return SystemInfoHelper::GetTrackingAuthorizationStatus();
  }

 private:
  // Starts as a function that does nothing, so it is callable even before the first request.
  std::function<void()> appTrackingAuthorizationCompleted = [] {};
};

namespace AdvertisementIdAccess {

// The part that outlives a session: whether the question may still be put, not what the answer
// was.
struct PersistableState {
  static void Describe(TypeBuilder<PersistableState>& type);
  // True by default, so a fresh state lets the question be asked.
  bool IsRequestAllowed = true;
};

// Goes one way: requests can be forbidden here but not allowed again.
class IPersistableStateCache {
 public:
  virtual ~IPersistableStateCache() = default;
  virtual bool IsRequestAllowed() const = 0;
  virtual void DoNotAllowMoreRequests() = 0;
};

// Reads storage once, at construction, and answers from memory afterwards; a change made to the
// stored object elsewhere goes unseen.
class PersistableStateCache final : public IPersistableStateCache {
 public:
  explicit PersistableStateCache(std::shared_ptr<platform::ILocalStorageObject<PersistableState>> localStorageObject);
  bool IsRequestAllowed() const override { return persistableState.IsRequestAllowed; }
  void DoNotAllowMoreRequests() override;

 private:
  // Must stay declared before persistableState, whose initializer loads through it.
  std::shared_ptr<platform::ILocalStorageObject<PersistableState>> localStorageObject;
  PersistableState persistableState;
};

// Restricted, denied and authorized are answers; not determined and not supported are not.
inline bool IsStatusValid(TrackingAuthorizationStatus status) {
  return status == TrackingAuthorizationStatus::Restricted || status == TrackingAuthorizationStatus::Denied ||
         status == TrackingAuthorizationStatus::Authorized;
}

// Must be owned by a shared_ptr, since Request hands out a weak pointer to itself that has to lock
// when the answer comes.
class AdvertisementIdAccessRequester final : public Object {
 public:
  AdvertisementIdAccessRequester(std::shared_ptr<IAppTrackingAuthorization> appTrackingAuthorization,
                                 std::shared_ptr<IPersistableStateCache> persistableState, IAnalytics& analytics)
      : appTrackingAuthorization(std::move(appTrackingAuthorization)),
        persistableState(std::move(persistableState)),
        analytics(analytics) {}
  // Does not check IsRequestAllowed; that is up to the caller, as AppTrackingPlayerConsent does in
  // ShouldShow.
  void Request();
  // The system's answer arrived.
  void OnAuthorizationCompleted();

  // Raised only for statuses that IsStatusValid accepts, after the block on further requests is
  // saved.
  Event<TrackingAuthorizationStatus> TrackingAuthorizationStatusChanged;

 private:
  std::shared_ptr<IAppTrackingAuthorization> appTrackingAuthorization;
  std::shared_ptr<IPersistableStateCache> persistableState;
  // Not owned, so the analytics must outlive the requester.
  IAnalytics& analytics;
};

class ITrackingStatus {
 public:
  virtual ~ITrackingStatus() = default;
  virtual TrackingAuthorizationStatus GetTrackingAuthorizationStatus() const = 0;
  // Brings the new status along, so a listener need not ask for it again.
  Event<TrackingAuthorizationStatus> OnStatusChanged;
};

// Takes the requester only to subscribe to it and keeps no reference; current values come straight
// from the authorization.
class TrackingStatus final : public ITrackingStatus, public Object {
 public:
  TrackingStatus(AdvertisementIdAccessRequester& requester,
                 std::shared_ptr<IAppTrackingAuthorization> appTrackingAuthorization);
  TrackingAuthorizationStatus GetTrackingAuthorizationStatus() const override {
    return appTrackingAuthorization->GetAppTrackingAuthorizationStatus();
  }

 private:
  std::shared_ptr<IAppTrackingAuthorization> appTrackingAuthorization;
};

}  // namespace AdvertisementIdAccess

// The record "AppTracking": the system version from which the question is asked; empty never asks.
struct AppTrackingConfig {
  static void Describe(TypeBuilder<AppTrackingConfig>& type);
  // Compared as a version, not as text, with the device's system version.
  std::string EnableFromIOSVersion;
};

// Joins the consent walk only while Enabled holds and no answer has been stored. Show itself does
// not block a repeat: until an answer is stored, ShouldShow stays true on each walk.
class AppTrackingPlayerConsent final : public PlayerConsent::IPlayerConsent {
 public:
  AppTrackingPlayerConsent(std::shared_ptr<AdvertisementIdAccess::AdvertisementIdAccessRequester> requester,
                           ConfigGetter<AppTrackingConfig> configGetter, VersionName operatingSystemVersion,
                           std::shared_ptr<ISystemInfo> systemInfo,
                           std::shared_ptr<AdvertisementIdAccess::IPersistableStateCache> persistableState)
      : advertisementIdAccessRequester(std::move(requester)),
        operatingSystemVersion(std::move(operatingSystemVersion)),
        systemInfo(std::move(systemInfo)),
        persistableState(std::move(persistableState)),
        configGetter(configGetter) {}
  // The registry sorts higher priorities first, so consents above 0 come before this one.
  int GetPriority() const override { return 0; }
  // Device and configuration are checked first; the cache is consulted only if they pass.
  bool ShouldShow() override { return Enabled() && persistableState->IsRequestAllowed(); }
  // Asks, and goes on without waiting for the answer.
  Routine Show() override;

  bool Enabled() const;

 private:
  std::shared_ptr<AdvertisementIdAccess::AdvertisementIdAccessRequester> advertisementIdAccessRequester;
  // Fixed at construction, while the configured minimum is fetched anew at each check.
  VersionName operatingSystemVersion;
  std::shared_ptr<ISystemInfo> systemInfo;
  std::shared_ptr<AdvertisementIdAccess::IPersistableStateCache> persistableState;
  ConfigGetter<AppTrackingConfig> configGetter;
};

// The status is what other code uses; owned holds the requester, whose event feeds it.
struct AppTrackingSystem {
  std::shared_ptr<AdvertisementIdAccess::ITrackingStatus> trackingStatus;
  Owned owned;
};

struct AppTrackingSystemBuilder : ISystemBuilder {
  static AppTrackingSystem Build(IAnalytics& analytics, std::shared_ptr<ISystemInfo> systemInfo,
                                 IConfigurationManager& configurationManager,
                                 PlayerConsent::IPlayerConsentRegistry& playerConsentRegistry);
};

}  // namespace tobrin::analytics::AppTracking
