/*
 * Gathers personal values from the account, the Facebook cache, the system information and the
 * crash reporter, and caches none of them: each getter asks its source again. Listeners wait for
 * the inherited update event, which the constructor ties to account and tracking changes, and then
 * call the getters anew. The builder at the end hands the object out as its interface.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "accounts/account/account.h"
#include "analytics/crashes/crash_capture.h"
#include "analytics/privacy/app_tracking.h"
#include "analytics/privacy/personal_data.h"
#include "boot/composition/system_builder.h"
#include "platform/device/system_info.h"
#include "social/facebook/facebook_cache.h"

namespace tobrin::app {

// The player's personal data, each value read from the service that owns it at the moment of asking. A sign-in, a
// sign-out, a profile synchronisation and a change of the tracking permission may change some of them.
class PersonalProperties final : public Object, public analytics::IPersonalProperties {
 public:
  // systemInfo must not be null, since the getters use it unchecked; crashReporterPlugin and
  // trackingStatus may be null.
  PersonalProperties(accounts::IAccount& account, std::shared_ptr<ISystemInfo> systemInfo,
                     social::IFacebookCache& facebookCache,
                     std::shared_ptr<analytics::ICrashReporterPlugin> crashReporterPlugin,
                     std::shared_ptr<analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus> trackingStatus);

  // The profile is dereferenced unchecked, here and in ProfileCountry, so the account has to
  // supply one whenever these are called.
  std::optional<std::string> ProfileName() const override { return account.GetProfile()->Name(); }
  std::optional<std::string> ProfileCountry() const override { return account.GetProfile()->Country(); }
  std::optional<std::string> ExternalId() const override { return External(&cloud::ExternalUser::Id); }
  std::optional<std::string> Email() const override { return External(&cloud::ExternalUser::Email); }
  std::optional<std::string> FirstName() const override { return External(&cloud::ExternalUser::FirstName); }
  // Comes from the Facebook cache, unlike the first name, which is read from the external user. An
  // empty string there becomes an empty optional.
  std::optional<std::string> LastName() const override {
    std::string lastName = facebookCache.GetFacebookUser().LastName;
    return lastName.empty() ? std::nullopt : std::optional(std::move(lastName));
  }
  std::optional<std::string> DisplayName() const override { return External(&cloud::ExternalUser::DisplayName); }
  std::optional<std::string> AccountType() const override { return External(&cloud::ExternalUser::AccountType); }
  std::optional<std::string> AdvertisingId() const override { return systemInfo->GetAdvertisingId(); }
  std::optional<std::string> AdvertisingIdType() const override { return systemInfo->GetAdvertisingIdType(); }
  std::optional<std::string> DeviceId() const override { return systemInfo->GetDeviceId(); }
  std::optional<std::string> IdentifierForVendor() const override { return systemInfo->GetIfv(); }
  std::optional<std::string> AppSetId() const override { return systemInfo->GetAppSetId(); }
  std::optional<std::string> AndroidId() const override { return systemInfo->GetAndroidId(); }
  std::optional<std::string> AppCenterCrashesInstallId() const override {
    return crashReporterPlugin ? std::optional(crashReporterPlugin->GetInstallId()) : std::nullopt;
  }

 private:
  // Reads one string field, chosen by a member pointer, from the external user. Without such a
  // user the result is an empty optional, but an empty field of an existing user comes back as an
  // empty string.
  std::optional<std::string> External(std::string cloud::ExternalUser::* field) const {
    const std::optional<cloud::ExternalUser> user = account.GetExternalUser();
    // Parsed as (*user).*field. The string is copied, since user is gone once the method returns.
    return user ? std::optional(*user.*field) : std::nullopt;
  }

  // Held by reference, as is facebookCache: both must outlive this object.
  accounts::IAccount& account;
  std::shared_ptr<ISystemInfo> systemInfo;
  social::IFacebookCache& facebookCache;
  std::shared_ptr<analytics::ICrashReporterPlugin> crashReporterPlugin;
  // No getter reads it; holding it keeps the status object alive, and with it the subscription
  // made in the constructor.
  std::shared_ptr<analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus> trackingStatus;
};

struct PersonalPropertiesProviderSystem {
  std::shared_ptr<analytics::IPersonalProperties> personalProperties;
};

struct PersonalPropertiesProviderSystemBuilder : ISystemBuilder {
  static PersonalPropertiesProviderSystem Build(
      accounts::IAccount& account, std::shared_ptr<ISystemInfo> systemInfo, social::IFacebookCache& facebookCache,
      std::shared_ptr<analytics::ICrashReporterPlugin> crashReporterPlugin,
      std::shared_ptr<analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus> trackingStatus);
};

}  // namespace tobrin::app
