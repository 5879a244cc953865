/*
 * Declares the one call that assembles the save game system and the bundle it returns, through
 * which callers reach the settings and keep the objects behind them alive.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "cloud/request/cloud_request.h"
#include "cloud/sync/cloud_synchronizable.h"
#include "cloud/user/cloud_user.h"
#include "platform/analytics/analytics.h"
#include "platform/device/system_info.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "playerdata/settings/user_settings.h"
#include "playerdata/settings/user_settings_upgrader.h"
#include "playerdata/sync/compatibility.h"
#include "playerdata/sync/user_settings_provider.h"

namespace tobrin::playerdata {

struct UserSettingsClientManagerSystem {
  // The store itself, seen through its interface; the getter factory is built on the same object.
  std::shared_ptr<IUserSettings> userSettings;
  std::shared_ptr<IUserSettingsGetterFactory> userSettingsGetterFactory;
  std::shared_ptr<IUserSettingsStatus> userSettingsStatus;
  // Must be kept as long as the settings are used, since the store refers to objects in here
  // without owning them.
  Owned parts;
};

struct UserSettingsClientManagerSystemBuilder : ISystemBuilder {
  // The gift is kept by reference in the store's cloud paths, so the caller must let it outlive
  // the store.
  static UserSettingsClientManagerSystem Build(
      std::shared_ptr<cloud::IUserCache> userCache, std::shared_ptr<cloud::IUserEvents> userEvents,
      std::shared_ptr<cloud::IRequestFactory> requestFactory, cloud::ICloudSynchronizer& cloudSynchronizer,
      IApplicationLifeCycleEvents& lifeCycleEvents, const UserSettingsManagerInitializationObject& initialization,
      accounts::IAccount& account, ISystemInfo& systemInfo, IAnalytics& analytics, IUserSettingsProvider& provider,
      INewUserSettingsGift& gift);
};

}  // namespace tobrin::playerdata
