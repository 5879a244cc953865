#include <cstdlib>
#include <thread>

#include <benchmark/benchmark.h>

#include "base/files.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/video/video_player.h"

namespace tobrin {
namespace {

// A shipped clip, or the film that TOBRIN_CLIP names.
std::string Clip() {
  const char* named = std::getenv("TOBRIN_CLIP");
  return ReadFile(named ? std::filesystem::path(named)
                        : Resources::Folder() / "CrossPromotion" / "Crumbkin_portrait.ogv");
}

// Pictures decoded into RGBA on one core. "speed" is how many times faster than it plays.
void DecodeClip(benchmark::State& state) {
  const std::string bytes = Clip();
  int64_t frames = 0;
  double framesPerSecond = 24;
  for (auto _ : state) {
    VideoDecoder film(bytes);
    framesPerSecond = film.Facts().framesPerSecond;
    while (film.NextFrame()) ++frames;
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["speed"] =
      benchmark::Counter(static_cast<double>(frames) / framesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeClip)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a playing film costs the main thread in a frame that shows a new picture, with the worker kept ahead of it (the
// pause between frames is not timed). No window: the copy to the graphics card is not in it.
void PlayingFrame(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "tobrin-bench-clip.ogv").string();
  WriteFile(path, Clip());
  FrameLoop loop;
  const Ref<VideoPlayer> player = SceneObject::Create("Video")->AddComponent<VideoPlayer>();
  player->targetCamera = SceneObject::Create("Camera")->AddComponent<Camera>();
  player->url = path;
  player->isLooping = true;
  VideoPlayer::SetWaitsForFrames(false);
  player->Play();
  int64_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    const int64_t before = player->Frame();
    state.ResumeTiming();
    loop.Step(1 / 24.0);
    shown += player->Frame() != before;
  }
  state.counters["new pictures"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
}
BENCHMARK(PlayingFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace tobrin
