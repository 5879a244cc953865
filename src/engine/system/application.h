#pragma once

#include <filesystem>
#include <string>

#include "base/event.h"

namespace tobrin::engine {

// The process as the operating system sees it. On the desktop, a window without the focus is an app in the background.
class Application {
 public:
  static constexpr const char* kEngineVersion = "1.0.0";

  // $XDG_DATA_HOME/tobrin-nomwick, or the same under ~/.local/share.
  static std::filesystem::path DefaultDataFolder();
  // Takes the folder for this process and loads the preferences. Throws DataFolderInUseError or IoError.
  static void OpenDataFolder(const std::filesystem::path& folder);
  // Where the player's files are kept. Throws InvalidOperationError until a folder is open.
  static const std::filesystem::path& DataFolder();
  // The memory that the process holds in RAM, in MiB.
  static double ResidentMebibytes();

  // Ends the game after this frame.
  static void Quit();
  static bool IsQuitting();
  static bool IsPaused();

  // Hands an address to whoever listens to `OnOpenURL`: the window passes it on to the system.
  static void OpenURL(const std::string& url) { OnOpenURL.RaiseGuarded(url); }

  // For the window and the driver. Both tell the game and then write the preferences to the disk.
  static void SetPaused(bool paused);
  // Ends the game: it hears of a trip to the background and of the quit, the preferences are written and the scene is
  // emptied. The process stays quitting for good, as its crash reports say.
  static void Shutdown();
  // For a process that starts another game after one has ended, as the tests do: it is in the foreground and quits
  // nothing, as a new process is.
  static void ForgetShutdown();

  // Going to the background raises focus (false) and then pause (true); coming back, pause and then focus.
  static inline Event<bool> OnFocus;
  static inline Event<bool> OnPause;
  // The scene is still whole.
  static inline Event<> OnQuit;
  static inline Event<std::string> OnOpenURL;
};

}  // namespace tobrin::engine
