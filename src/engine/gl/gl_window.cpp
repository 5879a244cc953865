#include "engine/gl/gl_window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <fmt/format.h>

#include "base/player_text.h"
#include "engine/gl/driver_scope.h"

namespace tobrin::engine {
namespace {

constexpr int kSmallestSide = 240;
constexpr float kDesktopShare = 0.92f;  // leaves room for the title bar

PixelSize FitToDesktop(PixelSize size) {
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return size;
  const float scale = std::min({1.f, kDesktopShare * desktop.w / size.width, kDesktopShare * desktop.h / size.height});
  return {RoundToInt(size.width * scale), RoundToInt(size.height * scale)};
}

// Without a display SDL falls back on a driver that shows nothing, and the game would seem to hang.
bool FellBackOnInvisibleDriver() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return (driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER");
}

[[noreturn]] void ThrowNoDisplay() {
  throw WithPlayerText<DisplayError>(PlayerText{{PlayerTextSource("There is no display to show the game on."), {}}});
}

// Wayland's client library finds its socket in the runtime folder and, with none, complains on the terminal before the
// game can say that there is no display. Without that folder and without a socket named by its path, no Wayland
// display can be reached, so SDL need not look for one.
bool WaylandIsOutOfReach() {
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return !(socket && socket[0] == '/') && !(runtime && *runtime);
}

}  // namespace

GlWindow GlWindow::Open(const std::string& title, PixelSize size) {
  const DriverScope scope;
  GlWindow opened;
  opened.StartVideo(nullptr);
  if (FellBackOnInvisibleDriver()) ThrowNoDisplay();
  opened.Create(title, FitToDesktop(size), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_SetWindowMinimumSize(opened.Handle(), kSmallestSide, kSmallestSide);
  SDL_GL_SetSwapInterval(1);
  return opened;
}

GlWindow GlWindow::Offscreen() {
  const DriverScope scope;
  GlWindow opened;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  opened.StartVideo("offscreen");
  opened.Create("", {1, 1}, SDL_WINDOW_HIDDEN);
  return opened;
}

PixelSize GlWindow::Pixels() const {
  PixelSize size;
  SDL_GL_GetDrawableSize(Handle(), &size.width, &size.height);
  return size;
}

PixelSize GlWindow::Points() const {
  PixelSize size;
  SDL_GetWindowSize(Handle(), &size.width, &size.height);
  return size;
}

void GlWindow::Present() const { SDL_GL_SwapWindow(Handle()); }

// SDL keeps a small record of the current context for each thread, which a thread that it did not start never frees.
void GlWindow::LetGoOfContext() const {
  const DriverScope scope;
  SDL_GL_MakeCurrent(Handle(), nullptr);
}

void GlWindow::TakeContext() const {
  if (!TryTakeContext()) {
    throw WithPlayerText<DisplayError>(
        {{PlayerTextSource("The game lost its OpenGL ES 3 context ({0})."), {SDL_GetError()}}});
  }
}

bool GlWindow::TryTakeContext() const {
  const DriverScope scope;
  return SDL_GL_MakeCurrent(Handle(), context.get()) == 0;
}

void GlWindow::DropEvents() const {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void GlWindow::StartVideo(const char* driver) {
  const bool x11Alone = !driver && !std::getenv("SDL_VIDEODRIVER") && WaylandIsOutOfReach();
  if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (x11Alone) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (x11Alone && !std::getenv("DISPLAY")) ThrowNoDisplay();
    throw WithPlayerText<DisplayError>(
        PlayerText{{PlayerTextSource("There is no display to show the game on ({0})."), {SDL_GetError()}}});
  }
  video = {nullptr, [](void*) { SDL_Quit(); }};
}

void GlWindow::Create(const std::string& title, PixelSize size, unsigned flags) {
  const auto fail = [] {
    throw WithPlayerText<DisplayError>(
        PlayerText{{PlayerTextSource("The game needs OpenGL ES 3 ({0})."), {SDL_GetError()}}});
  };
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  for (const auto channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) SDL_GL_SetAttribute(channel, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  SDL_Window* created = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                         size.height, SDL_WINDOW_OPENGL | flags);
  if (!created) fail();
  window = {created, SDL_DestroyWindow};

  SDL_GLContext made = SDL_GL_CreateContext(created);
  if (!made) fail();
  context = {made, SDL_GL_DeleteContext};
}

}  // namespace tobrin::engine
