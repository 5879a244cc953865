/*
 * Times instantiating a template of linked components and destroying the result. Chain builds the
 * content tree in memory, with entry names that match the fields ChainLink describes, and the
 * benchmark makes one Template from it before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "base/type_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/scene.h"

namespace tobrin {
namespace {

struct ChainLink : Component {
  static void Describe(TypeBuilder<ChainLink>& type) {
    type.Base<Component>().Field("text", &ChainLink::text).Field("previous", &ChainLink::previous);
  }

  std::string text;
  Ref<ChainLink> previous;
};

// Objects with one component each, which refers to the one before.
ContentNode Chain(int length) {
  const ContentNode at = ContentNode::NullAt(std::make_shared<std::string>("Chain.yaml"), 1, 1);
  std::vector<ContentNode::Entry> children;
  for (int i = 0; i < length; ++i) {
    // The reference is written as the index of the child before: link 5 names 4, and the clamp
    // makes link 0 name itself.
    const ContentNode fields =
        at.WithEntries({{at.WithText("text"), at.WithText("Link")},
                        {at.WithText("previous"), at.WithText(std::to_string(std::max(i - 1, 0)))}});
    children.push_back({at.WithText(std::to_string(i)), at.WithEntries({{at.WithText("ChainLink"), fields}})});
  }
  return at.WithEntries({{at.WithText("children"), at.WithEntries(std::move(children))}});
}

void InstantiateAndDestroy(benchmark::State& state) {
  TypeRegistry::Global().Add<ChainLink>();
  const Template chain(Chain(state.range(0)), Resources::Library().shared_from_this());
  for (auto _ : state) {
    chain.Instantiate()->Destroy();
    // The scene's step after the destruction is part of the measured time.
    Scene::Current().Step();
  }
  // Counts links, not rounds: 50 rounds of a 100-link chain are 5000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InstantiateAndDestroy)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tobrin
