#include <benchmark/benchmark.h>

#include "engine/assets/resources.h"
#include "engine/gl/gl_device.h"
#include "engine/render/texture.h"

namespace tobrin {
namespace {

// How long a worker takes to unpack one of the large baked pictures for a window's device, alone on its core: read,
// decoded, premultiplied, turned over and mipmapped. A window that shows a screen with such a picture for the first
// time keeps its last picture for about this long.
void UnpackForTheCard(benchmark::State& state, const char* file) {
  for (auto _ : state) {
    const std::shared_ptr<Texture> texture = Texture::FromFile(Resources::Folder() / file);
    if (!texture) return state.SkipWithError("the picture is not there");
    benchmark::DoNotOptimize(texture->TakeLevels(GlDevice::ReadyForCard));
  }
}
BENCHMARK_CAPTURE(UnpackForTheCard, ScreensPage, "UI.1.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackForTheCard, Board, "Board.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnpackForTheCard, MapChapterPage, "Map.1.png")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrin
