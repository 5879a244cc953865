#pragma once

#include <chrono>
#include <future>
#include <string>

#include "base/event.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_pacer.h"
#include "engine/audio/audio_device.h"
#include "engine/gl/gl_device.h"
#include "engine/gl/gl_window.h"

union SDL_Event;
struct SDL_WindowEvent;

namespace tobrin::engine {

// The game on the player's screen, in real time: the mouse is the finger, and losing the focus is a pause.
class GameWindow {
 public:
  // What a turn that showed a picture cost: its frames, then rasterising and presenting the last of them.
  struct TurnCost {
    int frames = 0;
    double stepSeconds = 0, showSeconds = 0;
    size_t textureBytes = 0;  // on the card, which a driver without one keeps in the process's memory
  };

  // Throws DisplayError.
  GameWindow(const std::string& title, PixelSize size);

  // From now on pictures are unpacked for the window's device as soon as they are loaded. The window does this, and
  // whatever is loaded before it opens can do it sooner.
  static void DecodeAhead();
  // After each picture that a window has shown, the game's or the driver's: once the start's first screen is out, large
  // blocks are mapped on their own again and what the start left free goes back to the system; then what only served
  // what may come goes (`GlDevice::AfterShow`).
  static void PictureShown(GlDevice& device);

  // Plays until the game quits or the window is closed.
  void Run(FrameLoop& loop);
  // One round of that: takes the system's events, runs the frames that are due and shows the last, or else waits.
  void Turn(FrameLoop& loop);

  // Shows why the game cannot start, on standard error and, where there is a display, in a message box.
  static void ShowFatalError(const std::string& title, const std::string& message);

  // After every turn that showed a picture, for whoever measures the game.
  Event<const TurnCost&> OnShown;

 private:
  using Stopwatch = std::chrono::steady_clock;

  GameWindow(const std::string& title, PixelSize size, std::future<std::shared_ptr<AudioDevice>> audio);

  void Handle(const SDL_Event& event);
  void HandleWindow(const SDL_WindowEvent& event);
  void MovePointer(int x, int y) const;
  void Idle(FrameLoop& loop);
  void Show(FrameLoop& loop);
  double TakeElapsedSeconds();

  GlWindow window;
  GlDevice device;
  std::shared_ptr<AudioDevice> audio;
  FramePacer pacer;
  Subscription urlOpener;
  Stopwatch::time_point lastTurn = Stopwatch::now();
  bool unfocused = false;
  bool minimised = false;
  bool exposed = false;      // the system may have lost the picture on the screen
  bool pictureKept = false;  // the last turn's frames left it as it was
  bool pictureOwed = false;  // the last turn's picture waited for a worker that unpacks one of its textures
  int framesNotShown = 0;    // since then
  PixelSize shownSize;
};

}  // namespace tobrin::engine
