#include "app/game.h"

#include "app/types.h"
#include "engine/app/application.h"
#include "platform/constants/local_service.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::app {

void StartGame(const GameOptions& options) {
  RegisterGameTypes(TypeRegistry::Global());
  Application::OpenDataFolder(options.dataFolder);
  sdk::DesktopActivity::Install(Application::DataFolder());
  if (options.servicePort != 0) UseLocalService(options.servicePort, options.dataFolder / "service");
  // TODO(boot): start the boot.
}

}  // namespace tobrin::app
