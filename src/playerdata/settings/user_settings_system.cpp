#include "playerdata/settings/user_settings_system.h"

#include "playerdata/settings/user_settings_client_manager.h"

namespace tobrin::playerdata {

UserSettingsClientManagerSystem UserSettingsClientManagerSystemBuilder::Build(
    std::shared_ptr<cloud::IUserCache> userCache, std::shared_ptr<cloud::IUserEvents> userEvents,
    std::shared_ptr<cloud::IRequestFactory> requestFactory, cloud::ICloudSynchronizer&, IApplicationLifeCycleEvents&,
    const UserSettingsManagerInitializationObject& initialization) {
  // TODO(cloud-save): the compatibility store and handler, the user store, the save-game synchroniser with its
  // request runners and data selector, registered with the cloud synchroniser, the settings status and the logout
  // listener.
  auto store = std::make_shared<UserSettingsClientManager>(0, std::move(userCache), std::move(userEvents),
                                                           std::move(requestFactory), initialization.versionConverter);
  return {.userSettings = store, .userSettingsGetterFactory = std::make_shared<UserSettingsGetterFactory>(store)};
}

}  // namespace tobrin::playerdata
