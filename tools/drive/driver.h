#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "base/diagnostics.h"
#include "base/event.h"
#include "base/json.h"
#include "drive/arguments.h"
#include "drive/frame_stats.h"
#include "drive/sight.h"
#include "engine/app/frame_loop.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace tobrin::drive {

struct DriveOptions {
  // The game's folder, and the home of the service and the clock that every device of the run shares.
  std::filesystem::path dataFolder;
  // Plays another device, whose saved game lies apart in devices/NAME of the data folder; empty for the first.
  std::string device;
  PixelSize size = Screen::kDefaultSize;
  int64_t seed = 1;
  bool offline = false;
  // The service runs in a process of its own, as ./play runs the game's, so that what it holds is not the game's; the
  // commands that reach into it are then refused.
  bool serviceProcess = false;
  bool window = false;  // every frame is also rasterised and shown in a real window, and its time measured
  // The app's version as the stand-in phone reports it, as if the player had installed that one; the built-in one
  // when empty.
  std::string appVersion;

  std::filesystem::path GameFolder() const { return device.empty() ? dataFolder : dataFolder / "devices" / device; }
};

// Plays the game on a stepped clock, a command at a time. It knows no command itself: each module of the game adds its
// commands, its keys of `dump` and what it has on the screen from a file of its own (see extensions.h).
class Driver : public Object {
 public:
  static constexpr double kPatience = 30;  // seconds of game time

  using Action = std::function<void(const Arguments&)>;

  // From then on SIGTERM and SIGINT stop the run, with a window or without: the command that runs fails at its next
  // frame, the script stops there, and the game ends as it does after the last line, saving on the way.
  static void StopOnSignals();
  // The signal that stopped the run, or 0.
  static int StoppedBy();

  // Sets the screen, the chance and the clock, which goes on from where the data folder's last run left it.
  Driver(DriveOptions options, std::ostream& output);
  ~Driver() override;

  // The usage starts with the name and decides how many arguments it takes: "until VIEW [SECONDS]", "drag X Y X Y ...".
  void AddCommand(std::string usage, Action action);
  bool HasCommand(std::string_view name) const { return commands.contains(name); }
  void AddDumpKey(std::string key, std::function<JsonValue()> read);
  // Listeners add their texts, and drop the buttons that would not answer.
  Event<Sight&> OnLook;

  // Throws at a failed command, and at any error that the game has reported.
  void Execute(std::string_view line);
  // False, after naming the line on standard error, when a command fails.
  bool Run(std::istream& script, const std::string& scriptName);
  void CheckForErrors();

  // A game that is in the background or has quit runs no frames, but its clock goes on.
  void Step();
  void Wait(double seconds);
  // Fails with "Gave up waiting for <what>".
  void WaitUntil(FunctionRef<bool()> isDone, std::string_view what, double seconds = kPatience);
  void SkipTime(double seconds);
  void SaveClock() const;

  // Real input, over as many frames as a quick finger takes. Points are screen pixels from the bottom-left corner.
  void Tap(Vec2 point);
  void Drag(std::span<const Vec2> points);
  // A drag that keeps the finger down on its last point, until `LetGo`.
  void DragAndHold(std::span<const Vec2> points);
  void LetGo();
  void PressKey(KeyCode key);

  Sight Look() const;
  Hashtable Dump() const;
  JsonValue Dump(const std::string& key) const;
  void SaveScreenshot(const std::filesystem::path& file);
  // Fails when the frame's picture differs from that of its plain drawing by more than one level of a channel.
  void ComparePictures();
  void Print(const JsonValue& value);
  // A line of the script's own, as it stands.
  void Say(std::string_view line);

  const DriveOptions options;
  FrameLoop loop;
  FrameStats stats;
  // Whether the driver's own service holds requests to this URL on purpose: a frame does not wait for those.
  std::function<bool(std::string_view url)> heldRequest;
  // After each move of the clock: a service of another process reads the time from the driver.
  std::function<void()> clockMoved;

 private:
  struct Command {
    std::string usage;
    int fewestArguments = 0, mostArguments = 0;
    Action action;
  };

  struct Window;

  void Post(InputEvent event);
  void Hear(const Diagnostic& diagnostic);
  void Show();

  std::ostream& output;
  std::unique_ptr<Window> window;
  std::map<std::string, Command, std::less<>> commands;
  OrderedMap<std::string, std::function<JsonValue()>> dumpKeys;

  std::mutex errorMutex;
  std::optional<std::string> firstError;
  DiagnosticListener listener{[this](const Diagnostic& diagnostic) { Hear(diagnostic); }};
};

}  // namespace tobrin::drive
