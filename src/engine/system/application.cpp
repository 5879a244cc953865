/*
 * Holds the process's data folder and its background and quitting states, and tells listeners when
 * it pauses, returns or ends. The data folder is recorded only after the preferences have opened
 * it. A change between foreground and background raises its events first and flushes the
 * preferences after them, so what the listeners write there is stored too. Shutdown takes that
 * same path before it raises the quit and empties the scene.
 */
#include "engine/system/application.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "base/player_text.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/storage/preferences.h"

namespace tobrin::engine {
namespace {

std::filesystem::path dataFolder;
bool quitting = false;
bool inBackground = false;

std::optional<std::filesystem::path> FolderInVariable(const char* name) {
  const char* value = std::getenv(name);
  // A relative or empty value counts as unset, so the folder does not depend on the working
  // directory.
  if (!value || *value != '/') return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path Application::DefaultDataFolder() {
  if (const auto data = FolderInVariable("XDG_DATA_HOME")) return *data / "tobrin-nomwick";
  if (const auto home = FolderInVariable("HOME")) return *home / ".local/share/tobrin-nomwick";
  throw WithPlayerText<IoError>(PlayerText{
      {PlayerTextSource("There is no home folder to keep the saved game in. Name a folder with --data."), {}}});
}

void Application::OpenDataFolder(const std::filesystem::path& folder) {
  Preferences::Instance().Open(folder);
  // Set last, so that a throw from the preferences leaves the earlier folder in place.
  dataFolder = std::filesystem::absolute(folder);
}

const std::filesystem::path& Application::DataFolder() {
  if (dataFolder.empty()) throw InvalidOperationError("No data folder is open.");
  return dataFolder;
}

double Application::ResidentMebibytes() {
  double totalPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  // 25600 pages of 4096 bytes give 100 MiB.
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void Application::Quit() { quitting = true; }
bool Application::IsQuitting() { return quitting; }
bool Application::IsPaused() { return inBackground; }

void Application::SetPaused(bool paused) {
  // A repeated state raises nothing and writes nothing.
  if (std::exchange(inBackground, paused) == paused) return;
  if (paused) {
    Input::ReleaseAll();
    OnFocus.RaiseGuarded(false);
    OnPause.RaiseGuarded(true);
  } else {
    OnPause.RaiseGuarded(false);
    OnFocus.RaiseGuarded(true);
  }
  Preferences::Instance().Flush();
}

void Application::Shutdown() {
  // A phone's app goes to the background before it ends, and that is when the game saves.
  SetPaused(true);
  quitting = true;
  OnQuit.RaiseGuarded();
  Preferences::Instance().Flush();
  Scene::Current().Clear();
  // Closing flushes again, which stores what clearing the scene may still have written.
  Preferences::Instance().Close();
}

void Application::ForgetShutdown() {
  quitting = false;
  inBackground = false;
}

}  // namespace tobrin::engine
