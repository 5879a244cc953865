#pragma once

#include <memory>
#include <string>

#include "base/error.h"
#include "engine/render/image.h"

struct SDL_Window;

namespace tobrin::engine {

// There is no display, or it cannot do OpenGL ES 3. The message is meant for the player.
struct DisplayError : Error {
  using Error::Error;
};

// A system window with its OpenGL ES 3 context, current for as long as it lives. One at a time.
class GlWindow {
 public:
  // On the player's screen, shrunk to fit it. Throws DisplayError.
  static GlWindow Open(const std::string& title, PixelSize size);
  // Just a context, which needs no display. Throws DisplayError.
  static GlWindow Offscreen();

  // In pixels, of which a high-density display has more than `Points`.
  PixelSize Pixels() const;
  PixelSize Points() const;
  void Present() const;
  // The context is current on one thread at a time: this one lets go of it, and another takes it. Take throws
  // DisplayError; TryTake says whether it could, for a driver may keep a context to the thread that made it.
  void LetGoOfContext() const;
  void TakeContext() const;
  bool TryTakeContext() const;
  // Takes the system's events for the window and ignores them, for a window that a script plays.
  void DropEvents() const;
  SDL_Window* Handle() const { return window.get(); }

 private:
  GlWindow() = default;

  void StartVideo(const char* driver);
  void Create(const std::string& title, PixelSize size, unsigned flags);

  std::shared_ptr<void> video;
  std::shared_ptr<SDL_Window> window;
  std::shared_ptr<void> context;
};

}  // namespace tobrin::engine
