#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/app/frame_loop.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "events/types.h"
#include "fixtures/allocation_counter.h"
#include "level/types.h"
#include "map/streaming/map_streamer.h"
#include "map/types.h"
#include "platform/analytics/analytics.h"
#include "progression/types.h"
#include "puzzle/types.h"
#include "ui/elements/ui_element.h"
#include "views/types.h"

namespace tobrin::map {
namespace {

// The main map's settings and content template, with a set-up of any number of dots laid as the bake lays the
// main map: a dot every 160 on a winding way, a landmark a third of a screen, small things every 80, a gull every
// seventh dot. Tile pictures loop over the shipped ones.
class GeneratedMaps : public IMapStreamerCollection {
 public:
  explicit GeneratedMaps(int dots) {
    const auto shipped = engine::Resources::Require<MapSettingsFile>("MapSettings/Mainmapsettings");
    settings = std::make_shared<MapSettings>(*shipped->settings);
    settings->mapSegmentsLoopStart = 1;
    settings->mapSegmentsLoopEnd = 24;
    setup = std::make_shared<MapViewSetup>();
    setup->totalContentSize = {640, 320 + 160.f * static_cast<float>(dots) + 380};
    const auto wayX = [](float step) { return 320 + 190 * std::sin(step * 2 * 3.14159265f / 9); };
    const auto add = [&](std::string prefab, float x, float y, float half, std::string json) {
      setup->mapElementData.push_back({.prefabName = std::move(prefab),
                                       .position = {x, y, 0},
                                       .topEdge = y + half,
                                       .bottomEdge = y - half,
                                       .instantiatorDataAsJSON = std::move(json)});
    };
    for (int i = 0; i < dots; ++i) {
      const float y = 320 + 160.f * static_cast<float>(i), x = wayX(static_cast<float>(i));
      setup->dotPositions.emplace_back(x, y, 0);
      add("Decoration", x, y, 45, R"({"Sprite":"DotLocked","Width":96,"Height":84})");
      add("Decoration", x > 320 ? 130 : 510, y + 40, 20, R"({"Sprite":"Shell","Width":26,"Height":26})");
      add("Decoration", x > 320 ? 150 : 490, y - 40, 20, R"({"Sprite":"Starfish","Width":26,"Height":26})");
      if (i % 2 == 0) add("Decoration", x > 320 ? 130 : 510, y, 75, R"({"Sprite":"Palm","Width":136,"Height":146})");
      if (i % 7 == 0) add("Gull", x > 320 ? 100 : 540, y + 60, 30, "");
    }
  }

  std::shared_ptr<MapViewSetup> GetMapViewSetupFromMapIdentifier(const MapIdentifier&) override { return setup; }
  std::shared_ptr<MapSettings> GetMapSettingsFromMapIdentifier(const MapIdentifier&) override { return settings; }
  std::shared_ptr<engine::Template> GetMapRuntimeRoot(const MapIdentifier&) override {
    return engine::Resources::Require<engine::Template>("Map/MainMapRoot");
  }
  void RegisterLevelDatabaseListener(const std::string&) override {}
  void AddThemeAssetBundle(const MapIdentifier&, const MapIdentifier&, std::shared_ptr<engine::AssetBundle>) override {}
  void RemoveThemeAssetBundle(const MapIdentifier&) override {}
  void UpdateLevelDatabasesIfAvailable() override {}
  void ConsumeLevelDatabaseBundleIfAvailable(const std::string&) override {}

  std::shared_ptr<MapSettings> settings;
  std::shared_ptr<MapViewSetup> setup;
};

void RegisterOnce() {
  static const bool registered = [] {
    TypeRegistry& types = TypeRegistry::Global();
    views::RegisterViewsTypes(types);
    types.BeginModule(TypeRegistry::kMainModule);
    progression::RegisterProgressionTypes(types);
    puzzle::RegisterPuzzleTypes(types);
    level::RegisterLevelTypes(types);
    RegisterMapTypes(types);
    events::RegisterEventsTypes(types);
    return true;
  }();
  (void)registered;
}

// Whole frames of a fling over the real streamer, its tiles and its spawned objects: the panel (640 by 1136) moves
// 24 units a frame over the same 14000 units around the middle of the map, back and forth. The second argument is
// the number of level rush presents that stand on dots in the middle of the map, as a rush places them.
void ScrollGeneratedMap(benchmark::State& state) {
  RegisterOnce();
  const int dots = static_cast<int>(state.range(0));
  const int presents = static_cast<int>(state.range(1));
  GeneratedMaps maps(dots);
  engine::FrameLoop loop;
  const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
  camera->Owner().SetLocalPosition({320, 568, -500});
  camera->orthographicSize = 568;
  const Ref<SceneObject> object = SceneObject::CreateInactive("Map");
  object->AddComponent<ui::UIElement>(Vec2(640, 1136));
  object->SetLocalPosition({320, 568, 0});
  const Ref<ui::UIScrollablePanel> panel = object->AddComponent<ui::UIScrollablePanel>();
  panel->scrollAxis = ui::UIScrollablePanel::ScrollAxis::Vertical;
  const Ref<MapStreamer> streamer = object->AddComponent<MapStreamer>();
  object->SetActive(true);
  streamer->Initialize(MapIdentifier::Main, maps);
  const auto present = engine::Resources::Require<engine::Template>("LevelRush/LevelRushPresent");
  for (int i = 0; i < presents; ++i) {
    Vec3 at;
    if (!streamer->TryGetDotPosition(dots / 2 + 3 * i, at)) continue;
    const Ref<SceneObject> placed = present->Instantiate(Ref(&panel->ScrollRoot()));
    placed->SetLayerRecursively(object->Layer());
    placed->SetLocalPosition(at + Vec3{0, 0, -25});
  }

  const float middle = maps.setup->totalContentSize.y / 2;
  const float reach = 7000;
  float y = middle, step = 24;
  const auto frame = [&] {
    y += step;
    if (y > middle + reach || y < middle - reach) step = -step;
    panel->SetActualScrollOffset({panel->ActualScrollOffset().x, -y});
    loop.Step();
  };
  for (int i = 0; i < 1200; ++i) frame();  // once over the whole stretch, so that every pool has filled

  int64_t frames = 0, liveSum = 0, liveMax = 0;
  const int64_t allocationsBefore = AllocationCount();
  for (auto _ : state) {
    frame();
    ++frames;
    const int64_t live = Scene::Current().ObjectCount();
    liveSum += live;
    liveMax = std::max(liveMax, live);
  }
  state.counters["objects_mean"] = static_cast<double>(liveSum) / static_cast<double>(frames);
  state.counters["objects_max"] = static_cast<double>(liveMax);
  state.counters["elements_alive"] = static_cast<double>(streamer->SpawnedCount());
  state.counters["tiles_alive"] = static_cast<double>(streamer->ShownTileCount());
  state.counters["allocations_per_frame"] =
      static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(frames);
  object->DestroyImmediate();
  camera->Owner().DestroyImmediate();
  Scene::Current().Clear();
}
BENCHMARK(ScrollGeneratedMap)
    ->Args({100, 0})
    ->Args({100, 3})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2);

}  // namespace
}  // namespace tobrin::map
