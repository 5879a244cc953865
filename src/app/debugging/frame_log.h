#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/game_window.h"

namespace tobrin::app {

// One line for every picture that the window shows: when it was shown, what its frames and their rasterising cost, its
// draw calls, the view on top, whether the player could touch it, the memory that the game holds and the part of it
// that its textures take on the card. The benchmarks read it while the game runs; the player never sees it.
class FrameLog {
 public:
  // Throws IoError.
  FrameLog(const std::filesystem::path& file, GameWindow& window, const FrameLoop& loop);

 private:
  // What the picture shows, as it goes to the screen.
  void Describe();
  void Write(const GameWindow::TurnCost& cost);

  std::ofstream out;
  const FrameLoop& loop;
  // Of the pictures on their way, the oldest first.
  std::deque<std::string> described;
  Subscription describing, writing;
};

}  // namespace tobrin::app
