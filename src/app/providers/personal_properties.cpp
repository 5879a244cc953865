/*
 * Funnels four kinds of change into the single AnyValueUpdated event, so a listener needs one
 * subscription and then reads the values again. The event does not say which value changed, and it
 * can be raised when none did. The builder returns the finished object behind its interface.
 */
#include "app/providers/personal_properties.h"

namespace tobrin::app {

PersonalProperties::PersonalProperties(
    accounts::IAccount& account, std::shared_ptr<ISystemInfo> systemInfo, social::IFacebookCache& facebookCache,
    std::shared_ptr<analytics::ICrashReporterPlugin> crashReporterPlugin,
    std::shared_ptr<analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus> trackingStatus)
    : account(account),
      systemInfo(std::move(systemInfo)),
      facebookCache(facebookCache),
      crashReporterPlugin(std::move(crashReporterPlugin)),
      trackingStatus(std::move(trackingStatus)) {
  account.LoggedIn.Add(this, [this] { AnyValueUpdated.Raise(); });
  account.LoggedOut.Add(this, [this] { AnyValueUpdated.Raise(); });
  account.ProfileSynced.Add(this, [this] { AnyValueUpdated.Raise(); });
  // The member is named through this-> because the parameter of the same name was moved from above
  // and is empty now.
  if (this->trackingStatus) {
    this->trackingStatus->OnStatusChanged.Add(this, [this](auto) { AnyValueUpdated.Raise(); });
  }
}

PersonalPropertiesProviderSystem PersonalPropertiesProviderSystemBuilder::Build(
    accounts::IAccount& account, std::shared_ptr<ISystemInfo> systemInfo, social::IFacebookCache& facebookCache,
    std::shared_ptr<analytics::ICrashReporterPlugin> crashReporterPlugin,
    std::shared_ptr<analytics::AppTracking::AdvertisementIdAccess::ITrackingStatus> trackingStatus) {
  return {std::make_shared<PersonalProperties>(account, std::move(systemInfo), facebookCache,
                                               std::move(crashReporterPlugin), std::move(trackingStatus))};
}

}  // namespace tobrin::app
