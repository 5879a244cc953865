#include "app/game.h"

#include "engine/app/application.h"
#include "views/types.h"

namespace tobrin::app {

void StartGame(const GameOptions& options) {
  RegisterViewsTypes(TypeRegistry::Global());
  Application::OpenDataFolder(options.dataFolder);
  // TODO(boot): register the types of the services and of play, and start the boot.
}

}  // namespace tobrin::app
