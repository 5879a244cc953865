// The least that any game with a GL window pays: an SDL window of the game's size with an OpenGL ES 3 context that
// shows black frames. bench/run measures the game's start and memory against it. It prints when it showed its first
// frame (microseconds of the system clock), then keeps showing frames for the seconds asked, and prints the memory that
// it holds in MiB.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 640, kHeight = 1136;  // the game's window

long long MicrosecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

double ResidentMebibytes() {
  double totalPages = 0, residentPages = 0;
  std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
  return residentPages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

int Fail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  const double holdSeconds = argc > 1 ? std::atof(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("No video");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return Fail("No window");
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return Fail("No OpenGL ES 3 context");
  SDL_GL_SetSwapInterval(1);

  const auto showFrame = [&] {
    for (SDL_Event event; SDL_PollEvent(&event);) {
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  };
  showFrame();
  std::printf("shown_us %lld\n", MicrosecondsSinceEpoch());
  std::fflush(stdout);

  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(holdSeconds);
  while (std::chrono::steady_clock::now() < end) {
    showFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  std::printf("rss_mib %.1f\n", ResidentMebibytes());

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return EXIT_SUCCESS;
}
