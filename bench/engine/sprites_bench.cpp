#include <benchmark/benchmark.h>

#include "engine/app/frame_loop.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/random.h"
#include "engine/scene/scene.h"
#include "fixtures/allocation_counter.h"

namespace tobrin {
namespace {

class Orbit : public Component {
  void OnUpdate() override {
    const float angle = phase + Time::Elapsed();
    Owner().SetLocalPosition(center + Vec3(std::cos(angle), std::sin(angle), 0));
  }

  const Vec3 center{Random::Range(-1.5f, 1.5f), Random::Range(-4.f, 4.f), Random::Range(1.f, 100.f)};
  const float phase = Random::Range(0.f, 6.f);
};

// Whole frames of sprites that move, from two atlases mixed in depth. It fails when they take more than three draw
// calls or allocate.
void MovingSprites(benchmark::State& state) {
  Random::Generator().Seed(1);
  SceneObject::Create("Camera")->AddComponent<Camera>();
  constexpr int kCellsAcross = 8;  // each atlas holds this many sprites in a row, and as many rows
  constexpr float kCell = 1.f / kCellsAcross;
  std::array<std::shared_ptr<Material>, 2> atlases;
  for (auto& atlas : atlases) {
    const auto texture = std::make_shared<Texture>(Image({512, 512}, {255, 255, 255, 255}));
    atlas = std::make_shared<Material>(Shader::TransparentColored, texture);
  }
  for (int i = 0; i < state.range(0); ++i) {
    const Ref<SceneObject> sprite = SceneObject::Create("Sprite");
    const Ref<MeshRenderer> renderer = sprite->AddComponent<MeshRenderer>();
    const int cell = i / 2 % (kCellsAcross * kCellsAcross);
    const Rect uv{static_cast<float>(cell % kCellsAcross) * kCell, static_cast<float>(cell / kCellsAcross) * kCell,
                  kCell, kCell};
    renderer->mesh.AddQuad(Rect::FromCenter({}, {0.5f, 0.5f}), uv);
    renderer->SetSharedMaterial(atlases[i % 2]);
    sprite->AddComponent<Orbit>();
  }
  FrameLoop loop;
  for (int warmUp = 0; warmUp < 3; ++warmUp) loop.Step();

  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    loop.Step();
    allocations += AllocationCount() - before;
  }
  state.counters["draw_calls"] = loop.Picture().DrawCalls();
  state.counters["allocations"] = allocations;
  if (loop.Picture().DrawCalls() > 3 || allocations > 0) state.SkipWithError("too many draw calls or allocations");
  Scene::Current().Clear();
}

// On a shared machine the fastest of several repetitions (--benchmark_repetitions) shows the cost of the frames alone.
BENCHMARK(MovingSprites)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& times) { return std::ranges::min(times); });

}  // namespace
}  // namespace tobrin
