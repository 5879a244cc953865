#pragma once

#include <memory>
#include <string>

namespace tobrin::engine {

// The system's own player, which shows a film over everything and holds the game until it ends. This computer has
// none: a stand-in's sheet says which film would play, and the film ends when the sheet goes.
class FullScreenMovie {
 public:
  // True while it plays.
  static std::shared_ptr<const bool> Play(const std::string& path);
};

}  // namespace tobrin::engine
