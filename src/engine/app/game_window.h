#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "base/event.h"
#include "engine/app/fatal_error_view.h"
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
    std::chrono::system_clock::time_point shown;
  };

  // Throws DisplayError.
  GameWindow(const std::string& title, PixelSize size);
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // From now on pictures are unpacked for the window's device as soon as they are loaded. The window does this, and
  // whatever is loaded before it opens can do it sooner.
  static void DecodeAhead();
  // For a run without a window, before any thread but the main one asks for memory: the allocator as the game has it
  // once its first screen has shown, so that the memory that such a run measures is what the game would hold.
  static void SetUpAllocatorWithoutWindow();
  // After each picture that a window has shown, the game's or the driver's: once the start's first screen is out, large
  // blocks are mapped on their own again and what the start left free goes back to the system; then what only served
  // what may come goes (`GlDevice::AfterShow`).
  static void PictureShown(GlDevice& device);

  // Plays until the game quits or the window is closed.
  void Run(FrameLoop& loop);
  // One round of that: takes the system's events, runs the frames that are due and shows the last, or else waits.
  void Turn(FrameLoop& loop);

  // Shows why the game cannot start, on standard error and, where there is a display, in the system's message box.
  static void ShowFatalError(const std::string& title, const FatalError& error);
  // The same in this window, in the game's looks and fonts, until the player closes it: the system's message box may
  // lack the letters of the player's language. Where the window cannot draw it, the message box shows it.
  void ShowFatalErrorInside(const std::string& title, const FatalError& error);

  // For whoever measures the game: as a turn's picture goes to the screen, while the game is as it drew it; then once
  // it is shown, which the start's first picture may be a few frames later.
  Event<> OnShowing;
  Event<const TurnCost&> OnShown;

 private:
  using Stopwatch = std::chrono::steady_clock;

  GameWindow(const std::string& title, PixelSize size, std::future<std::shared_ptr<AudioDevice>> audio);

  void Handle(const SDL_Event& event);
  void HandleWindow(const SDL_WindowEvent& event);
  void MovePointer(int x, int y) const;
  void Idle(FrameLoop& loop);
  void Show(FrameLoop& loop);
  // The start's first picture, the splash's, is drawn and shown on a worker while the boot's frames run.
  void ShowAside(FrameLoop& loop, TurnCost cost);
  // When it was shown, and the seconds that drawing and showing it took.
  struct ShownAside {
    std::chrono::system_clock::time_point at;
    double seconds = 0;
  };
  ShownAside DrawAndPresent(const DrawList& picture);
  // Waits for that picture to be shown, takes the context back and says that it was shown.
  void FinishShowingAside();
  // Once a picture is shown: `PictureShown`, and the screen saver as the screen asks.
  void AfterShow();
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
  // The start's first picture while a worker shows it: a copy of it, what its frames cost, and the worker's showing of
  // it, none when the worker could not take the context.
  std::optional<DrawList> asidePicture;
  TurnCost asideCost;
  std::future<std::optional<ShownAside>> showingAside;
};

}  // namespace tobrin::engine
