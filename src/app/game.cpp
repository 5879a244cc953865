#include "app/game.h"

#include "app/types.h"
#include "engine/app/application.h"

namespace tobrin::app {

void StartGame(const GameOptions& options) {
  RegisterGameTypes(TypeRegistry::Global());
  Application::OpenDataFolder(options.dataFolder);
  // TODO(boot): start the boot.
}

}  // namespace tobrin::app
