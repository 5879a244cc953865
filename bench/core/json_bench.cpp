#include <chrono>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/json/json_serializer.h"

namespace tobrin {
namespace {

constexpr int kLevelCount = 2000;

struct LevelResult {
  static void Describe(TypeBuilder<LevelResult>& type) {
    type.Json("Points", &LevelResult::points).Json("Stars", &LevelResult::stars).Json("Tries", &LevelResult::tries);
  }

  int points = 0, stars = 0, tries = 0;
};

struct Save {
  static void Describe(TypeBuilder<Save>& type) { type.Json("ByKey", &Save::byKey).Json("InOrder", &Save::inOrder); }

  OrderedMap<std::string, std::shared_ptr<LevelResult>> byKey;
  std::vector<std::shared_ptr<LevelResult>> inOrder;
};

Save MakeSave(bool keyed) {
  Save save;
  for (int level = 0; level < kLevelCount; ++level) {
    auto result = std::make_shared<LevelResult>(LevelResult{10'000 + level * 37, 1 + level % 3, level % 11});
    if (keyed) {
      save.byKey.Set(fmt::format("Level{}", level), result);
    } else {
      save.inOrder.push_back(result);
    }
  }
  return save;
}

double SecondsFor(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(work());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `ratio` is record to text to record, over a general JSON library's parsing and dumping of that text. It should stay
// below 1 for results kept by key, as the game keeps them; the plain list is the other library's best case. Each side
// counts with its best round, so that a busy machine does not decide.
void SaveRoundTrip(benchmark::State& state) {
  const Save save = MakeSave(state.range(0));
  const std::string text = JsonSerializer::Encode(save);
  double ours = INFINITY, reference = INFINITY;
  for (auto _ : state) {
    ours = std::min(ours, SecondsFor([&] { return JsonSerializer::Decode<Save>(JsonSerializer::Encode(save)); }));
    reference = std::min(reference, SecondsFor([&] { return nlohmann::ordered_json::parse(text).dump(); }));
  }
  state.counters["ms"] = ours * 1000;
  state.counters["ratio"] = ours / reference;
}
BENCHMARK(SaveRoundTrip)->ArgName("keyed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrin
