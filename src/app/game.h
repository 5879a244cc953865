#pragma once

#include <filesystem>
#include <future>
#include <string>

#include "app/boot/boot_base.h"

namespace tobrin::app {

inline constexpr const char* kGameTitle = "Tobrin Nomwick";

struct GameOptions {
  std::filesystem::path dataFolder;
  int servicePort = 0;  // of the local service, when one runs on this data folder
  std::filesystem::path
      serviceFolder;  // where that service keeps its certificate; service/ of the data folder if empty
  std::filesystem::path constantsFile;
  std::string openUrl;     // a link to deliver once the game is up
  std::string deviceSeed;  // makes the identifiers of a new device repeatable
  bool verbose = false;
  bool developer = false;  // the settings offer the developer view, as in the debug build
};

// Before the window opens, which takes a while: on a worker, starts unpacking the splash's picture for the screen that
// the window is most likely to give, opens the data folder, which StartGame then finds open, and runs LoadAhead. Until
// the future is ready the caller touches no types, assets or preferences.
std::future<void> LoadAheadWhileTheWindowOpens(std::filesystem::path dataFolder);

// Most of what the boot reads needs no screen, and can be read while the window opens: the types, the sound and data
// tables, and the first screen, which the title and the story share, so that its pictures start unpacking. The game
// runs it on a worker beside the window's opening, while nothing else touches the types or the assets; StartGame runs
// it when nothing did. What fails here is read again by the boot, which reports it.
void LoadAhead();

// Everything that comes before the first frame, for the window and the driver alike. Throws an Error whose message is
// meant for the player. The boot itself takes the first four frames, and quits the game if it fails.
Ref<BootBase> StartGame(const GameOptions& options);

}  // namespace tobrin::app
