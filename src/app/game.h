#pragma once

#include <filesystem>

#include "base/namespaces.h"

namespace tobrin::app {

inline constexpr const char* kGameTitle = "Tobrin Nomwick";

struct GameOptions {
  std::filesystem::path dataFolder;
  int servicePort = 0;  // of the local service, when one runs on this data folder
};

// Everything that comes before the first frame, for the window and the driver alike. Throws an Error whose message is
// meant for the player.
void StartGame(const GameOptions& options);

}  // namespace tobrin::app
