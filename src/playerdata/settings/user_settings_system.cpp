/*
 * Builds the save game store and the objects that exchange it with the cloud, then joins them into
 * one working system. Build goes from the bottom up: stored records first, then the store, the
 * selector and the synchroniser that work on it. The store and the synchroniser need each other,
 * so the store is made without its cloud paths and gets them once the synchroniser exists.
 * Registration with the cloud synchroniser and the logout listener come last, when the pieces they
 * reach are connected.
 */
#include "playerdata/settings/user_settings_system.h"

#include "core/tools/engine_wrappers.h"
#include "platform/storage/local_storage_string.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/sync/cloud_synchronizer.h"

namespace tobrin::playerdata {

UserSettingsClientManagerSystem UserSettingsClientManagerSystemBuilder::Build(
    std::shared_ptr<cloud::IUserCache> userCache, std::shared_ptr<cloud::IUserEvents> userEvents,
    std::shared_ptr<cloud::IRequestFactory> requestFactory, cloud::ICloudSynchronizer& cloudSynchronizer,
    IApplicationLifeCycleEvents& lifeCycleEvents, const UserSettingsManagerInitializationObject& initialization,
    accounts::IAccount& account, ISystemInfo& systemInfo, IAnalytics& analytics, IUserSettingsProvider& provider,
    INewUserSettingsGift& gift) {
  // The three stored records made here share their first string and differ in the second, which
  // must stay distinct to keep them apart.
  const auto compatibilityStore =
      std::make_shared<CompatabilityStore>(std::make_shared<LocalStorageJSONObject<CompatabilityData>>(
          PlayerPrefsSignedString("UserSettings", "CompatibilityStore")));
  const auto compatibility =
      std::make_shared<CompatibilityHandler>(provider, *compatibilityStore, systemInfo, lifeCycleEvents);
  // Works on the same compatibility store as the handler above, so both see one state.
  const auto blocker = std::make_shared<SynchronizationBlocker>(*compatibilityStore);
  const auto userStore = std::make_shared<UserStore>(
      std::make_shared<LocalStorageJSONObject<UserStore::Data>>(PlayerPrefsSignedString("UserSettings", "Store")));
  const auto pendingWrites =
      std::make_shared<PendingWrites>(std::make_shared<LocalStorageJSONObject<PendingWrites::Write>>(
          PlayerPrefsSignedString("UserSettings", "PendingWrite")));

  // requestFactory is copied while the other two pointers are moved, because the synchroniser
  // below still dereferences it; moving it here would leave that a null pointer.
  auto store = std::make_shared<UserSettingsClientManager>(0, std::move(userCache), std::move(userEvents),
                                                           requestFactory, initialization.versionConverter);
  // The store stands in for both the local and the cloud data. The quit callback owns its
  // application object through the capture, so it does not depend on this function's locals.
  const auto selector = std::make_shared<UserSettingsSelector>(UserSettingsSelector::Parts{
      .localData = *store,
      .account = account,
      .cloudData = *store,
      .userStore = *userStore,
      .provider = provider,
      .quit = [application = std::make_shared<core::EngineApplication>()] { application->Quit(); }});
  // The synchroniser is given this wrapper, not the plain selector, so its selections pass through
  // the analytics.
  const auto reportedSelector = std::make_shared<UserSettingsSelectorAnalyticsDecorator>(*selector, analytics);
  // The store and the synchroniser must receive this same guard; CloudPaths holds it by value, so
  // the store's copy survives this function.
  const SaveGameSyncGuard guard;
  const auto synchronizer = std::make_shared<UserSettingsCloudSynchronizer>(
      UserSettingsCloudSynchronizer::Parts{.requests = *requestFactory,
                                           .changes = *store,
                                           .cloudData = *store,
                                           .localData = *store,
                                           .merger = *store,
                                           .blocker = *blocker,
                                           .compatibility = *compatibility,
                                           .userStore = *userStore,
                                           .selector = *reportedSelector,
                                           .pendingWrites = *pendingWrites,
                                           .guard = guard},
      lifeCycleEvents);
  // CloudPaths keeps references, which is why the objects behind them are handed out in parts
  // below.
  store->ConnectCloudPaths({.guard = guard,
                            .blocker = *blocker,
                            .compatibility = *compatibility,
                            .userStore = *userStore,
                            .pendingWrites = *pendingWrites,
                            .gift = gift,
                            .synchronizer = *synchronizer});
  cloudSynchronizer.RegisterCloudSynchronizable(std::make_shared<UserSettingsSynchronizer>(*synchronizer), 0);
  const auto logoutListener = std::make_shared<LogoutListener>(*compatibility, account);
  logoutListener->ListenForLogout();
  // The local pointers end here, so parts has to list each object that others know only by
  // reference.
  return {.userSettings = store,
          .userSettingsGetterFactory = std::make_shared<UserSettingsGetterFactory>(store),
          .userSettingsStatus = std::make_shared<UserSettingsStatus>(*compatibility),
          .parts = {compatibility, compatibilityStore, blocker, userStore, pendingWrites, selector, reportedSelector,
                    synchronizer, logoutListener}};
}

}  // namespace tobrin::playerdata
