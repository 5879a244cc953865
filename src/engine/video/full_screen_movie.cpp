/*
 * Stands in for a film by showing a sheet with the file's name, and hands the caller a flag that
 * the sheet's answer turns to false.
 */
#include "engine/video/full_screen_movie.h"

#include <filesystem>

#include "engine/overlay/system_overlay.h"
#include "engine/system/system_language.h"

namespace tobrin::engine {

std::shared_ptr<const bool> FullScreenMovie::Play(const std::string& path) {
  // Shared by the caller and onAnswer, so either may let go first.
  const auto playing = std::make_shared<bool>(true);
  SystemOverlay::Show({.title = SystemText("A full-screen movie would play"),
                       .message = std::filesystem::path(path).filename().string(),
                       .buttons = {SystemText("OK")},
                       .standInNote = SystemText("No movie plays on this computer."),
                       .onAnswer = [playing](std::optional<int>) { *playing = false; }});
  return playing;
}

}  // namespace tobrin::engine
