/*
 * Measures with Google Benchmark what a scene step costs in time and allocations, for a still
 * screen and for a list scrolled on each frame. Each benchmark builds its scene, then hands
 * MeasureFrames a callback to run before every step. The fills count is shared: CountingQuad
 * raises it, MeasureFrames zeroes it after the warm-up, and SteadyFrame reads it once
 * MeasureFrames has returned.
 */
#include <benchmark/benchmark.h>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"
#include "fixtures/allocation_counter.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "ui/scrolling/list_panels.h"
#include "ui/scrolling/ui_virtual_list_panel.h"
#include "ui/types.h"
#include "ui/widgets/quads.h"

namespace tobrin {
namespace {

// Counts how often widgets refill their meshes.
int64_t fills = 0;

class CountingQuad : public UITextureQuad {
 protected:
  void OnFill(MeshData& data) override {
    ++fills;
    UITextureQuad::OnFill(data);
  }
};

// Times frames after a warm-up, and counts what they allocate. The count of fills starts after the warm-up too.
void MeasureFrames(benchmark::State& state, FunctionRef<void()> beforeEach) {
  const auto frame = [&] {
    beforeEach();
    Scene::Current().Step();
  };
  // These 200 frames also take ScrollVirtualList through one whole sweep of its positions before
  // anything is counted.
  for (int i = 0; i < 200; ++i) frame();
  int64_t allocations = 0;
  fills = 0;
  for (auto _ : state) {
    // Subtracting before and adding after sums up only what falls inside frame(), beforeEach
    // included: 500 before and 503 after add 3.
    allocations -= AllocationCount();
    frame();
    allocations += AllocationCount();
  }
  state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
  // Google Benchmark may call a benchmark function several times while it settles on an iteration
  // count, so each run clears its objects before the next builds its own.
  Scene::Current().Clear();
}

Ref<UIElement> AddWidget(SceneObject& parent) {
  const Ref<SceneObject> object = SceneObject::Create("Widget", parent);
  object->AddComponent<BoxCollider>();
  object->AddComponent<CountingQuad>();
  object->AddComponent<UIButton>();
  return object->AddComponent<UIElement>(Vec2(50));
}

// A screen of buttons, and a list of them that has come to rest.
void SteadyFrame(benchmark::State& state) {
  const Ref<SceneObject> root = SceneObject::Create("Screen");
  root->AddComponent<Camera>();
  root->AddComponent<UICamera>();
  root->AddComponent<UIElement>(Vec2(640, 1136));
  for (int i = 0; i < state.range(0); ++i) AddWidget(*root);

  const Ref<SceneObject> panel = SceneObject::Create("List", root);
  panel->AddComponent<BoxCollider>();
  panel->AddComponent<UIElement>(Vec2(600, 500));
  UIListPanel& list = *panel->AddComponent<UIListPanel>();
  list.scrollAxis = UIScrollablePanel::ScrollAxis::Vertical;
  list.BeginAdding();
  for (int i = 0; i < 50; ++i) list.AddToContent(AddWidget(*panel));
  list.EndAdding();
  list.SetScroll({0, -1200});

  MeasureFrames(state, [] {});
  state.counters["fills"] = benchmark::Counter(fills, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SteadyFrame)->Arg(100)->Arg(10000);

class Rows : public Component, public IVirtualListDataProvider {
  void FillCellWithData(int index, SceneObject& cell) override {
    // Neighbouring rows get different alphas, repeating every seven: row 9 gets 2 / 7, about 0.29.
    cell.GetComponent<UIWidget>()->SetAlpha(index % 7 / 7.f);
  }
};

void ScrollVirtualList(benchmark::State& state) {
  RegisterUiTypes(TypeRegistry::Global());
  const ContentNode at = ContentNode::NullAt(std::make_shared<std::string>("Row.yaml"), 1, 1);
  const Template row(
      at.WithEntries({{at.WithText("UIElement"), at.WithEntries({{at.WithText("size"), at.WithText("60")}})},
                      {at.WithText("UITextureQuad"), at.WithEntries({})}}),
      Resources::Library().shared_from_this());
  const Ref<SceneObject> root = SceneObject::Create("List");
  root->AddComponent<UIElement>(Vec2(600, 900));
  UIVirtualListPanel& list = *root->AddComponent<UIVirtualListPanel>();
  list.InitializeList(row, state.range(0), root->AddComponent<Rows>());

  int frame = 0;
  // Moves by 40 a frame, back and forth between -5000 and -1000: frame 1 gives -4960, frame 100
  // gives -1000, frame 200 gives -5000.
  MeasureFrames(state, [&] { list.SetScroll({0, -1000 - 40 * std::abs(++frame % 200 - 100)}); });
}
BENCHMARK(ScrollVirtualList)->Arg(100)->Arg(10000);

}  // namespace
}  // namespace tobrin
