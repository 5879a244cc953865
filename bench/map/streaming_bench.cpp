#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "fixtures/allocation_counter.h"
#include "map/streaming/map_element_window.h"

namespace tobrin::map {
namespace {

// Counts what is alive, as the map's pool of spawned objects would.
class CountingHost : public IMapElementHost {
 public:
  void Spawn(size_t, const MapElementData&) override { ++alive; }
  void Despawn(size_t, const MapElementData&) override { --alive; }
  int64_t alive = 0;
};

// A winding way of `dots` level dots 150 apart, with a decoration every third dot and a gull every fifth: about the
// density of the main map.
MapViewSetup GeneratedMap(int dots) {
  MapViewSetup setup{.totalContentSize = {640, 150.f * static_cast<float>(dots) + 600}};
  setup.mapElementData.reserve(static_cast<size_t>(dots) * 2);
  for (int i = 0; i < dots; ++i) {
    const float y = 300 + 150.f * static_cast<float>(i);
    const Vec3 dot(320 + 180 * std::sin(static_cast<float>(i) * 0.4f), y, 0);
    setup.dotPositions.push_back(dot);
    setup.mapElementData.push_back({.prefabName = "Dot", .position = dot, .topEdge = y + 60, .bottomEdge = y - 60});
    if (i % 3 == 0) {
      setup.mapElementData.push_back({.prefabName = "Palm", .topEdge = y + 180, .bottomEdge = y - 20});
    }
    if (i % 5 == 0) setup.mapElementData.push_back({.prefabName = "Gull", .topEdge = y + 40, .bottomEdge = y});
  }
  return setup;
}

// One frame of a fling: the panel (1136 high, preloaded 300 each way) moves 24 units a frame over twenty screens
// around the middle of the map, back and forth.
void ScrollFrames(benchmark::State& state) {
  const int dots = static_cast<int>(state.range(0));
  const MapViewSetup setup = GeneratedMap(dots);
  CountingHost host;
  MapElementWindow window(setup, host, [](const MapElementData& data) { return data.prefabName == "Dot"; }, dots - 1);
  const float middle = setup.totalContentSize.y / 2;
  const float reach = 7000;  // the same distance on both maps
  float y = middle, step = 24;
  const auto frame = [&] {
    y += step;
    if (y > middle + reach || y < middle - reach) step = -step;
    window.Update(-y, 1136, 300);
  };
  for (int i = 0; i < 2000; ++i) frame();  // the first window and a warm-up

  int64_t frames = 0, liveSum = 0, liveMax = 0;
  const int64_t allocationsBefore = AllocationCount();
  for (auto _ : state) {
    frame();
    ++frames;
    liveSum += host.alive;
    liveMax = std::max(liveMax, host.alive);
  }
  state.counters["live_mean"] = static_cast<double>(liveSum) / static_cast<double>(frames);
  state.counters["live_max"] = static_cast<double>(liveMax);
  state.counters["allocations_per_frame"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(frames);
}
BENCHMARK(ScrollFrames)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace tobrin::map
