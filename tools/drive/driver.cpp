#include "drive/driver.h"

#include <climits>
#include <csignal>
#include <iostream>

#include <fmt/format.h>
#include <pthread.h>

#include "base/background_work.h"
#include "base/date_time.h"
#include "base/files.h"
#include "base/text.h"
#include "core/random/random_helper.h"
#include "engine/app/game_window.h"
#include "engine/gl/gl_device.h"
#include "engine/gl/gl_window.h"
#include "engine/net/web_request.h"
#include "engine/render/texture.h"
#include "engine/scene/random.h"
#include "engine/system/application.h"
#include "engine/video/video_player.h"

namespace tobrin::drive {
namespace {

constexpr const char* kClockFile = "drive-clock";
constexpr std::chrono::seconds kLongestRequest(20);
constexpr float kDragPixelsPerFrame = 24;
constexpr int kFramesPressed = 3;

DateTime StartOfTheClock(const std::filesystem::path& dataFolder) {
  const std::optional<int64_t> ticks = TryParseLong(TryReadFile(dataFolder / kClockFile).value_or(""));
  return DateTime(ticks.value_or(DateTime(2027, 1, 4, 10).Ticks()), DateTimeKind::Utc);
}

void AdvanceWallClock(double seconds) { WallClock::Advance({std::llround(seconds * TimeSpan::kTicksPerSecond)}); }

int FramesIn(double seconds) { return RoundToInt(seconds / Time::kFrame); }

volatile std::sig_atomic_t stopSignal = 0;
pthread_t mainThread;

// Whichever thread the signal finds, the main thread hears of it too, so that a script read from a terminal stops
// waiting for its next line.
void OnStopSignal(int signal) {
  stopSignal = signal;
  if (!pthread_equal(pthread_self(), mainThread)) pthread_kill(mainThread, signal);
}

const char* StopSignalName() { return stopSignal == SIGINT ? "SIGINT" : "SIGTERM"; }

void ThrowIfStopped() {
  if (stopSignal) throw CommandError(fmt::format("Stopped by {}.", StopSignalName()));
}

}  // namespace

void Driver::StopOnSignals() {
  mainThread = pthread_self();
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, so that a read of the script returns.
  action.sa_flags = 0;
  for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int Driver::StoppedBy() { return stopSignal; }

// A real window that shows every frame, as the game's own does, for measuring what rasterising costs.
struct Driver::Window {
  GlWindow window;
  GlDevice device;

  // The allocator is set up before the driver's threads are there, as the game sets it up before its own: it takes its
  // settings for its arenas when the first thread besides the main one asks it for memory.
  explicit Window(PixelSize size)
      : window((GameWindow::DecodeAhead(), GlWindow::Open("Tobrin Nomwick, driven", size))) {}
};

Driver::Driver(DriveOptions options, std::ostream& output) : options(std::move(options)), output(output) {
  if (this->options.window) {
    window = std::make_unique<Window>(this->options.size);
  } else {
    GameWindow::SetUpAllocatorWithoutWindow();
  }
  Screen::SetWindowSize(this->options.size);
  Random::Generator().Seed(this->options.seed);
  RandomHelper::SetMainSeed(static_cast<int>(this->options.seed));
  // What a flow hands a worker, the reading of a long answer say, is waited for in the step that looks at it: a flow
  // goes on in the same frame every run, and a frame's time is still only the main thread's own.
  BackgroundWork::SetWaitsForWorkers(true);
  // A film is read in the frame that prepares it, however long that really takes, as a web answer is: else a stepped
  // clock that outruns the worker times out a preparation that would take a moment on a device.
  engine::VideoPlayer::SetWaitsForPreparation(true);
  // And a picture that a worker unpacks shows in the frame after it was asked for.
  engine::TextureLoad::SetWaitsForWorkers(true);
  WallClock::Set(StartOfTheClock(this->options.dataFolder));
  WallClock::SetUtcOffset({});
}

Driver::~Driver() = default;

void Driver::AddCommand(std::string usage, Action action) {
  const std::vector<std::string> words = Split(usage, ' ');
  const std::string& name = words.front();
  const auto isRequired = [](const std::string& word) { return word != "..." && !word.starts_with('['); };
  Command command{.usage = usage,
                  .fewestArguments = static_cast<int>(std::ranges::count_if(words, isRequired)) - 1,
                  .mostArguments = usage.ends_with("...") ? INT_MAX : static_cast<int>(words.size()) - 1,
                  .action = std::move(action)};
  if (!commands.emplace(name, std::move(command)).second) throw ArgumentError("There are two commands named " + name);
}

void Driver::AddDumpKey(std::string key, std::function<JsonValue()> read) {
  dumpKeys.Set(std::move(key), std::move(read));
}

void Driver::Execute(std::string_view line) {
  Arguments arguments(line);
  if (arguments.Count() == 0) return;
  const std::string name = arguments.TakeFirst();
  const auto found = commands.find(name);
  if (found == commands.end()) {
    throw CommandError(fmt::format("There is no command {}, only: {}.", name, Join(std::views::keys(commands), ", ")));
  }
  const Command& command = found->second;
  if (arguments.Count() < command.fewestArguments || arguments.Count() > command.mostArguments) {
    throw CommandError("Usage: " + command.usage);
  }
  command.action(arguments);
  CheckForErrors();
}

bool Driver::Run(std::istream& script, const std::string& scriptName) {
  std::string line;
  int number = 1;
  for (; !stopSignal && std::getline(script, line); ++number) {
    try {
      Execute(line);
    } catch (const std::exception& error) {
      fmt::print(stderr, "{}:{}: {}\n  {}\n", scriptName, number, line, error.what());
      return false;
    }
  }
  if (!stopSignal) return true;
  fmt::print(stderr, "{}:{}: stopped by {} before the line was read\n", scriptName, number, StopSignalName());
  return false;
}

void Driver::CheckForErrors() {
  const std::scoped_lock lock(errorMutex);
  if (const auto error = std::exchange(firstError, {})) throw CommandError("The game reported an error: " + *error);
}

void Driver::Step() {
  ThrowIfStopped();
  if (Application::IsPaused() || Application::IsQuitting()) return SkipTime(Time::kFrame);
  AdvanceWallClock(Time::kFrame);
  if (clockMoved) clockMoved();
  stats.MeasureStep(loop);
  if (window) Show();
  // Every answer takes one frame, however long it really takes.
  if (!Network::WaitUntilIdle(kLongestRequest, heldRequest)) throw CommandError("A web request got no answer.");
  CheckForErrors();
}

void Driver::Wait(double seconds) {
  for (int frames = FramesIn(seconds); frames > 0; --frames) Step();
}

void Driver::WaitUntil(FunctionRef<bool()> isDone, std::string_view what, double seconds) {
  for (int frames = FramesIn(seconds); !isDone(); --frames) {
    if (frames <= 0) throw CommandError(fmt::format("Gave up waiting for {}. {}", what, WriteJson(Dump())));
    Step();
  }
}

void Driver::SkipTime(double seconds) {
  AdvanceWallClock(seconds);
  if (clockMoved) clockMoved();
  if (seconds > 0) Time::Skip(seconds);
}

void Driver::SaveClock() const {
  WriteFile(options.dataFolder / kClockFile, ToText(DateTime::UtcNow().Ticks()), Durability::SurvivesCrash);
}

void Driver::Tap(Vec2 point) { Drag({&point, 1}); }

void Driver::Drag(std::span<const Vec2> points) {
  DragAndHold(points);
  LetGo();
}

void Driver::DragAndHold(std::span<const Vec2> points) {
  Post(PointerMoved{points.front()});
  Post(PointerButton{.down = true});
  for (size_t i = 1; i < points.size(); ++i) {
    const int moves = std::max(1, CeilToInt(distance(points[i - 1], points[i]) / kDragPixelsPerFrame));
    for (int move = 1; move <= moves; ++move) {
      Post(PointerMoved{Lerp(points[i - 1], points[i], static_cast<float>(move) / moves)});
    }
  }
  for (int frame = 1; frame < kFramesPressed; ++frame) Step();
}

void Driver::LetGo() {
  Post(PointerButton{.down = false});
  Step();
}

void Driver::PressKey(KeyCode key) {
  Post(KeyChanged{key, true});
  Post(KeyChanged{key, false});
}

Sight Driver::Look() const {
  Sight sight;
  sight.AddColliders();
  OnLook.Raise(sight);
  sight.AddSystemOverlay();
  return sight;
}

Hashtable Driver::Dump() const {
  Hashtable dump;
  for (const auto& [key, read] : dumpKeys) dump.Set(key, read());
  return dump;
}

JsonValue Driver::Dump(const std::string& key) const {
  if (const auto* read = dumpKeys.Find(key)) return (*read)();
  throw CommandError(fmt::format("The dump has no key {}, only: {}.", key, Join(Dump().Keys(), ", ")));
}

void Driver::SaveScreenshot(const std::filesystem::path& file) {
  if (loop.Picture().Size() != Screen::Pixels()) Step();
  const Image shot = window ? window->device.Capture(loop.Picture()) : loop.Screenshot();
  WriteFile(file, shot.EncodePng(), Durability::SurvivesCrash);
}

void Driver::ComparePictures() {
  if (loop.Picture().Size() != Screen::Pixels()) Step();
  const Image lean = window ? window->device.Capture(loop.Picture()) : loop.Screenshot();
  const Image plain = window ? window->device.Capture(loop.DrawPlainly()) : loop.PlainScreenshot();
  int differing = 0;
  std::optional<std::pair<int, int>> first;
  for (int y = 0; y < lean.Height(); ++y) {
    for (int x = 0; x < lean.Width(); ++x) {
      const Color32 a = lean.At(x, y), b = plain.At(x, y);
      const auto apart = [](uint8_t p, uint8_t q) { return std::abs(int{p} - int{q}) > 1; };
      if (!apart(a.r, b.r) && !apart(a.g, b.g) && !apart(a.b, b.b)) continue;
      ++differing;
      if (!first) first = {x, y};
    }
  }
  if (differing == 0) return;
  const Color32 a = lean.At(first->first, first->second), b = plain.At(first->first, first->second);
  throw CommandError(
      fmt::format("{} pixels differ from the plain drawing's, the first at {}, {} from the top: {:02X}{:02X}{:02X} "
                  "instead of {:02X}{:02X}{:02X}.",
                  differing, first->first, first->second, a.r, a.g, a.b, b.r, b.g, b.b));
}

// Rasterised and presented, the time that the game's frame log calls the show. What the window's system says is
// dropped: the script alone plays.
void Driver::Show() {
  const bool held = loop.Picture().WaitsForAWorker();
  const auto start = std::chrono::steady_clock::now();
  const PixelSize outer = window->window.Pixels(), inner = loop.Picture().Size();
  window->device.Draw(loop.Picture(), (outer.width - inner.width) / 2, (outer.height - inner.height) / 2);
  window->window.Present();
  GameWindow::PictureShown(window->device);
  stats.MeasureShow(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), held);
  window->window.DropEvents();
}

void Driver::Print(const JsonValue& value) { output << WriteJson(value) << std::endl; }

void Driver::Say(std::string_view line) { output << line << std::endl; }

void Driver::Post(InputEvent event) {
  if (Application::IsPaused()) throw CommandError("The game is in the background and takes no input.");
  Input::Post(std::move(event));
  Step();
}

void Driver::Hear(const Diagnostic& diagnostic) {
  if (diagnostic.severity < Severity::Error) return;
  const std::scoped_lock lock(errorMutex);
  if (!firstError) firstError = diagnostic.message;
}

}  // namespace tobrin::drive
