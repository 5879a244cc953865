#include "engine/app/game_window.h"

#include <thread>

#include <SDL.h>
#include <fmt/format.h>
#include <malloc.h>

#include "base/diagnostics.h"
#include "base/text.h"
#include "engine/app/first_screen.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/system/application.h"
#include "engine/text/font_face.h"

namespace tobrin::engine {
namespace {

constexpr int kLargestPooledBytes = 1 << 20;
// Until the first screen has shown, larger blocks come from the arenas too: the pictures of that screen as they are
// unpacked, the files read ahead, and what the graphics driver makes as it starts. Each mapping and unmapping of one
// would hold up the window's opening, which maps the driver's libraries meanwhile. What they leave free goes back to
// the system once that screen has shown.
constexpr int kLargestPooledBytesWhileStarting = 32 << 20;
// The allocator hands the free end of an arena back to the system once it is this large, its own default.
constexpr int kLargestKeptFreeBytes = 128 << 10;
// Until the first screen has shown it keeps far more: the start frees and takes again many large blocks, the files read
// ahead, the pictures as they are unpacked and as the graphics driver copies them to the card, and every page that
// went back would be cleared and mapped anew by the next block, on the main thread too.
constexpr int kLargestKeptFreeBytesWhileStarting = 64 << 20;
bool started = false;
// Two arenas of the allocator, which all the threads of the process share: the main thread, the pictures' unpackers,
// the rasteriser's threads, the transfers and the sound. Each arena keeps what is freed in it for its next blocks, and
// with one for each worker that ever ran, as the allocator would make, a week's play kept some five megabytes that
// nobody used.
constexpr int kArenas = 2;
// Between two looks at the pointer while the fatal error waits for the player.
constexpr int kFatalErrorWaitMilliseconds = 50;

KeyCode ToKeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_AC_BACK: return KeyCode::Escape;
    default: return key > 0 && key <= SDLK_DELETE ? static_cast<KeyCode>(key) : KeyCode::None;
  }
}

void PostKey(const SDL_KeyboardEvent& event) {
  const KeyCode key = ToKeyCode(event.keysym.sym);
  const bool down = event.state == SDL_PRESSED;
  if (key != KeyCode::None && !event.repeat) Input::Post(KeyChanged{key, down});
  if (down && key == KeyCode::Backspace) Input::Post(TextTyped{"\b"});
  if (down && key == KeyCode::Return) Input::Post(TextTyped{"\n"});
}

void PostButton(const SDL_MouseButtonEvent& event) {
  constexpr std::array kButtons = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  const auto found = std::ranges::find(kButtons, event.button);
  if (found == kButtons.end()) return;
  Input::Post(PointerButton{static_cast<int>(found - kButtons.begin()), event.state == SDL_PRESSED});
}

// Addresses also come from servers, and the desktop would open a local file or a program just as readily.
void OpenInBrowser(const std::string& url) {
  const bool isWebOrMail = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
  if (!isWebOrMail || SDL_OpenURL(url.c_str()) != 0) ReportInfo(fmt::format("Nothing here opens {}", url));
}

// The system's message box does not wrap, and a message that names a deep folder would run off the screen. A Japanese
// text has no spaces, and breaks at the marks ("\r") that its translation sets.
std::string WrapLines(std::string_view text, size_t width = 72) {
  std::string wrapped;
  size_t column = 0;
  for (const std::string& line : Split(text, '\n')) {
    for (const std::string& word : Split(line, ' ', EmptyPieces::Remove)) {
      bool spaced = true;
      for (const std::string& piece : Split(word, '\r', EmptyPieces::Remove)) {
        if (column > 0 && column + (spaced ? 1 : 0) + piece.size() > width) {
          wrapped += '\n';
          column = 0;
        } else if (column > 0 && spaced) {
          wrapped += ' ';
          ++column;
        }
        wrapped += piece;
        column += piece.size();
        spaced = false;
      }
    }
    wrapped += '\n';
    column = 0;
  }
  if (!wrapped.empty()) wrapped.pop_back();
  return wrapped;
}

void PrintFatalError(const FatalError& error) { fmt::print(stderr, "{}\n", Replace(error.Message(), "\r", "")); }

// Whoever started the game from a terminal has read it already, and a script must not wait for a click.
bool WaitsForTheFatalError() { return !std::getenv("TERM"); }

}  // namespace

// The sound card is looked for while the window opens.
GameWindow::GameWindow(const std::string& title, PixelSize size) : GameWindow(title, size, AudioDevice::OpenAhead()) {}

GameWindow::GameWindow(const std::string& title, PixelSize size, std::future<std::shared_ptr<AudioDevice>> audio)
    : window(GlWindow::Open(title, size)), audio(audio.get()) {
  Screen::SetWindowSize(window.Pixels());
  Screen::dpi *= static_cast<float>(window.Pixels().width) / std::max(window.Points().width, 1);
  DecodeAhead();
  urlOpener = Application::OnOpenURL.Subscribe(OpenInBrowser);
}

GameWindow::~GameWindow() {
  // The device lets go of what it made through the context.
  Guarded([this] { FinishShowingAside(); });
}

void GameWindow::DecodeAhead() {
  // Pictures are unpacked on workers and freed here once they are on the card. The allocator would otherwise raise
  // its threshold for mapping memory to their size, and keep all that memory in the workers' arenas ever after.
  mallopt(M_MMAP_THRESHOLD, started ? kLargestPooledBytes : kLargestPooledBytesWhileStarting);
  mallopt(M_TRIM_THRESHOLD, started ? kLargestKeptFreeBytes : kLargestKeptFreeBytesWhileStarting);
  mallopt(M_ARENA_MAX, kArenas);
  Texture::SetDecodesAhead(GlDevice::ReadyForCard);
}

void GameWindow::SetUpAllocatorWithoutWindow() {
  mallopt(M_MMAP_THRESHOLD, kLargestPooledBytes);
  mallopt(M_TRIM_THRESHOLD, kLargestKeptFreeBytes);
  mallopt(M_ARENA_MAX, kArenas);
}

void GameWindow::Run(FrameLoop& loop) {
  TakeElapsedSeconds();
  while (!Application::IsQuitting()) Turn(loop);
}

void GameWindow::Turn(FrameLoop& loop) {
  loop.ShowsAsAWindow();
  if (showingAside.valid() && showingAside.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    FinishShowingAside();
  }
  // The worker that shows the start's first picture talks to the display meanwhile: the system's events wait for it.
  if (!showingAside.valid()) {
    for (SDL_Event event; SDL_PollEvent(&event);) Handle(event);
  }
  if (Application::IsQuitting()) return;
  Application::SetPaused(unfocused || minimised);
  if (Application::IsPaused()) return Idle(loop);

  FramePacer::Due due = pacer.Advance(TakeElapsedSeconds());
  // Frames that show nothing new, such as the boot's behind the splash, need not wait for the display, nor for the
  // worker that shows the splash.
  if (due.steps == 0 && (pictureKept || showingAside.valid())) due = pacer.StepEarly();
  if (due.steps == 0) return std::this_thread::sleep_for(std::chrono::duration<double>(pacer.SecondsUntilDue()));
  Screen::SetWindowSize(window.Pixels());
  const Stopwatch::time_point start = Stopwatch::now();
  int frames = 0;
  bool drewSomethingNew = std::exchange(exposed, false) || pictureOwed;
  while (frames < due.steps && !Application::IsQuitting()) {
    loop.Step(due.secondsEach);
    ++frames;
    drewSomethingNew |= loop.DrewSomethingNew();
    // The first new picture after the same one, such as the first screen after the splash, shows before the steps
    // still due, which may do what waited for it.
    if (pictureKept && loop.DrewSomethingNew()) break;
  }
  pacer.GiveBack(due.steps - frames);
  // Rasterising it again would only show the same.
  pictureKept = !drewSomethingNew && loop.Picture().Size() == shownSize;
  if (pictureKept) return;
  // A picture that a worker still unpacks, such as an atlas page that a popup brings, would hold the turn up: the last
  // picture stays on the screen meanwhile, and the frames go on.
  pictureOwed = loop.PictureWaits();
  if (pictureOwed) {
    framesNotShown += frames;
    return;
  }
  frames += std::exchange(framesNotShown, 0);
  const Stopwatch::time_point stepped = Stopwatch::now();
  const auto seconds = [](Stopwatch::duration span) { return std::chrono::duration<double>(span).count(); };
  TurnCost cost{.frames = frames, .stepSeconds = seconds(stepped - start)};
  OnShowing.Raise();
  // The boot's frames behind the splash run meanwhile, and do not wait for its picture to be drawn.
  if (FirstScreen::IsAwaited() && device.CanDrawFirstAside(loop.Picture())) return ShowAside(loop, cost);
  Show(loop);
  if (!OnShown.HasListeners()) return;
  cost.showSeconds = seconds(Stopwatch::now() - stepped);
  cost.textureBytes = device.TextureBytes();
  cost.shown = std::chrono::system_clock::now();
  OnShown.Raise(cost);
}

void GameWindow::ShowFatalError(const std::string& title, const FatalError& error) {
  PrintFatalError(error);
  if (!WaitsForTheFatalError()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), WrapLines(error.Message()).c_str(), nullptr);
}

void GameWindow::ShowFatalErrorInside(const std::string& title, const FatalError& error) {
  if (!WaitsForTheFatalError() || !FindInstalledFont(Font::kDefaultFace)) return ShowFatalError(title, error);
  PrintFatalError(error);
  try {
    FinishShowingAside();
    // The whole window, whatever shape the game pinned its screen to.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Input::ReleaseAll();
    FatalErrorView view(error);
    DrawList picture;
    bool stale = true, shownHeld = false;
    for (;;) {
      SDL_Event event;
      // The view waits for the player; a press and its release come in frames of their own.
      for (bool any = SDL_WaitEventTimeout(&event, kFatalErrorWaitMilliseconds); any; any = SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return;
        stale |= event.type == SDL_WINDOWEVENT;
        Handle(event);
      }
      Screen::SetWindowSize(window.Pixels());
      Input::BeginFrame({.area = Rect::FromMinMax({}, Screen::Size()), .keyboard = true});
      picture.Reset(Screen::Pixels());
      if (view.Draw(picture)) return;
      if (!stale && view.ButtonHeld() == shownHeld) continue;
      picture.Finish();
      const PixelSize outer = window.Pixels(), inner = picture.Size();
      device.Draw(picture, (outer.width - inner.width) / 2, (outer.height - inner.height) / 2);
      window.Present();
      stale = false;
      shownHeld = view.ButtonHeld();
    }
  } catch (const std::exception&) {
    ReportException();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), WrapLines(error.Message()).c_str(), nullptr);
  }
}

void GameWindow::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return Application::Quit();
    case SDL_WINDOWEVENT: return HandleWindow(event.window);
    case SDL_MOUSEMOTION:
      // Nothing hovers in the background, and the moves would pile up there.
      if (!unfocused) MovePointer(event.motion.x, event.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: MovePointer(event.button.x, event.button.y); return PostButton(event.button);
    case SDL_MOUSEWHEEL:
      if (!unfocused) Input::Post(WheelTurned{event.wheel.preciseY});
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return PostKey(event.key);
    case SDL_TEXTINPUT: return Input::Post(TextTyped{event.text.text});
  }
}

void GameWindow::HandleWindow(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: exposed = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = event.event == SDL_WINDOWEVENT_FOCUS_LOST; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised = event.event == SDL_WINDOWEVENT_MINIMIZED; break;
  }
}

void GameWindow::MovePointer(int x, int y) const {
  const PixelSize points = window.Points(), pixels = window.Pixels();
  const float density = static_cast<float>(pixels.width) / std::max(points.width, 1);
  Input::Post(PointerMoved{Vec2(x + 0.5f, points.height - y - 0.5f) * density - Screen::Origin()});
}

// No frame runs in the background. The last picture is shown again whenever the system may have lost it.
void GameWindow::Idle(FrameLoop& loop) {
  if (!minimised) Show(loop);
  for (SDL_Event event; SDL_WaitEvent(&event);) {
    Handle(event);
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_QUIT) break;
  }
  Time::Skip(TakeElapsedSeconds());
}

void GameWindow::Show(FrameLoop& loop) {
  FinishShowingAside();
  const DrawList& picture = loop.Picture();
  const PixelSize outer = window.Pixels(), inner = picture.Size();
  shownSize = inner;
  device.Draw(picture, (outer.width - inner.width) / 2, (outer.height - inner.height) / 2);
  window.Present();
  loop.PictureShown();
  AfterShow();
}

void GameWindow::PictureShown(GlDevice& device) {
  if (!started && !FirstScreen::IsAwaited()) {
    started = true;
    mallopt(M_MMAP_THRESHOLD, kLargestPooledBytes);
    mallopt(M_TRIM_THRESHOLD, kLargestKeptFreeBytes);
    device.TrimSoon();
  }
  device.AfterShow();
}

void GameWindow::ShowAside(FrameLoop& loop, TurnCost cost) {
  // A copy, for the loop draws the next frames' pictures meanwhile.
  asidePicture = loop.Picture();
  shownSize = asidePicture->Size();
  asideCost = cost;
  window.LetGoOfContext();
  showingAside = std::async(std::launch::async, [this]() -> std::optional<ShownAside> {
    // A driver that keeps the context to the thread that made it leaves the picture to the main thread.
    if (!window.TryTakeContext()) return std::nullopt;
    try {
      const ShownAside shown = DrawAndPresent(*asidePicture);
      window.LetGoOfContext();
      return shown;
    } catch (...) {
      window.LetGoOfContext();
      throw;
    }
  });
  loop.PictureShown();
}

void GameWindow::FinishShowingAside() {
  if (!showingAside.valid()) return;
  showingAside.wait();
  window.TakeContext();
  // What failed there fails here, as it would have had this thread drawn it.
  std::optional<ShownAside> shown = showingAside.get();
  if (!shown) shown = DrawAndPresent(*asidePicture);
  // Its textures go here, where they were made.
  asidePicture.reset();
  AfterShow();
  if (!OnShown.HasListeners()) return;
  asideCost.showSeconds = shown->seconds;
  asideCost.textureBytes = device.TextureBytes();
  asideCost.shown = shown->at;
  OnShown.Raise(asideCost);
}

GameWindow::ShownAside GameWindow::DrawAndPresent(const DrawList& picture) {
  const Stopwatch::time_point start = Stopwatch::now();
  const PixelSize outer = window.Pixels(), inner = picture.Size();
  device.DrawFirst(picture, (outer.width - inner.width) / 2, (outer.height - inner.height) / 2);
  window.Present();
  return {std::chrono::system_clock::now(), std::chrono::duration<double>(Stopwatch::now() - start).count()};
}

void GameWindow::AfterShow() {
  PictureShown(device);
  Screen::sleepTimeout == Screen::kNeverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

double GameWindow::TakeElapsedSeconds() {
  const Stopwatch::time_point before = std::exchange(lastTurn, Stopwatch::now());
  return std::chrono::duration<double>(lastTurn - before).count();
}

}  // namespace tobrin::engine
