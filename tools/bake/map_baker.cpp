#include "bake/map_baker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "bake/yaml.h"
#include "base/hash.h"
#include "base/random.h"

namespace tobrin::bake {
namespace {

constexpr float kScreen = 1136;  // the height of a portrait screen at 640 wide
constexpr float kPi = 3.14159265f;

struct Element {
  std::string prefab;
  float x, y, halfHeight;
  float scaleX = 1;
  std::string properties;  // JSON of the template's serialised properties
};

std::string Json(const Element& e) {
  return fmt::format(
      "{{prefabName: '{}', position: [{:.2f}, {:.2f}, 0], topEdge: {:.2f}, bottomEdge: {:.2f}, scale: [{:.2f}, 1, 1], "
      "instantiatorDataAsJSON: '{}', usingAssetBundle: false}}",
      e.prefab, e.x, e.y, e.y + e.halfHeight, e.y - e.halfHeight, e.scaleX, e.properties);
}

int LevelCount(Job& job, const ContentNode& description) {
  const std::string folder = "levels/" + description["levelList"].Text();
  const auto files = job.List(folder, ".yaml");
  const auto listed =
      std::ranges::count_if(files, [](const auto& f) { return !f.filename().string().starts_with("_"); });
  return std::max(static_cast<int>(listed), description.Find("levels").Int(0));
}

}  // namespace

void BakeMap(Job& job) {
  const ContentNode map = LoadYaml(job, job.source);
  map.AllowKeys(
      {"map", "levelList", "levels", "gates", "width", "dotSpacing", "start", "endPiece", "tiles", "way", "chapters"});
  const std::string id = map["map"].Text();
  const int levels = LevelCount(job, map);
  std::vector<int> gates;
  for (const ContentNode& gate : map.Find("gates").Items()) {
    if (gate.Int() <= 0 || gate.Int() >= levels) gate.Fail("a gate comes after a level of the map");
    gates.push_back(gate.Int());
  }
  std::ranges::sort(gates);
  const float width = map["width"].Float();
  const float spacing = map["dotSpacing"].Float();
  const ContentNode way = map["way"];
  const float swing = way["swing"].Float();
  const float perSwing = way["dotsPerSwing"].Float();
  if (spacing <= 0 || perSwing <= 0 || width <= 0) map.Fail("width, dotSpacing and way.dotsPerSwing are above 0");

  // Dots in level order, a gate's dot after its level; the n-th dot element is dot n.
  const int dots = levels + static_cast<int>(gates.size());
  const auto wayX = [&](float step) { return width / 2 + swing * std::sin(step * 2 * kPi / perSwing); };
  std::vector<Element> elements;
  std::vector<std::string> dotPositions;
  std::vector<float> dotY;
  int level = 0;
  for (int dot = 0; dot < dots; ++dot) {
    const float y = map["start"].Float() + spacing * static_cast<float>(dot);
    const float x = wayX(static_cast<float>(dot));
    const bool gate = std::ranges::count(gates, level) > 0 && (dot == 0 || elements.back().prefab != "GateDot");
    if (gate) {
      elements.push_back({"GateDot", x, y, 60, 1, fmt::format("{{\"LevelId\":\"{}\"}}", dot)});
    } else {
      elements.push_back({"LevelDot", x, y, 60, 1, fmt::format("{{\"LevelId\":\"{}\"}}", dot)});
      ++level;
    }
    dotPositions.push_back(fmt::format("[{:.2f}, {:.2f}, 0]", x, y));
    dotY.push_back(y);
  }
  const float top = dotY.back() + map["endPiece"]["visibleHeight"].Float() + spacing;

  // The way between the dots, stamped evenly.
  const float stampEvery = way["stampEvery"].Float();
  std::vector<Element> decorations;
  for (float step = 0; step < static_cast<float>(dots - 1); step += stampEvery / spacing) {
    decorations.push_back({way["stamp"].Text(), wayX(step), map["start"].Float() + step * spacing, 30});
  }

  // Landmarks on the side away from the way, one a screen, taking turns; small things and life at random.
  RandomGenerator random(StringHash(id));
  int firstDot = 0;
  for (const ContentNode& chapter : map["chapters"].Items()) {
    chapter.AllowKeys({"name", "until", "ground", "edge", "landmarks", "scatter", "life"});
    const int until = std::min(chapter["until"].Int(), levels);
    int lastDot = until - 1 + static_cast<int>(std::ranges::count_if(gates, [&](int g) { return g < until; }));
    lastDot = std::min(lastDot, dots - 1);
    if (firstDot > lastDot) break;
    const float from = dotY[static_cast<size_t>(firstDot)] - spacing / 2;
    const float to = dotY[static_cast<size_t>(lastDot)] + spacing / 2;
    const auto& landmarks = chapter["landmarks"].Items();
    size_t turn = 0;
    for (float y = from + kScreen / 4; y < to && !landmarks.empty(); y += kScreen / 3, ++turn) {
      const float wayAt = wayX((y - map["start"].Float()) / spacing);
      const float x = wayAt > width / 2 ? width * 0.22f : width * 0.78f;
      decorations.push_back({landmarks[turn % landmarks.size()].Text(), x, y, 90, random.Value() < 0.5f ? -1.f : 1.f});
    }
    const auto& scatter = chapter["scatter"].Items();
    for (float y = from; y < to && !scatter.empty(); y += spacing / 2) {
      const float side = random.Value() < 0.5f ? -1.f : 1.f;
      const float x = wayX((y - map["start"].Float()) / spacing) + side * random.Range(70.f, 130.f);
      decorations.push_back({scatter[static_cast<size_t>(random.Next(static_cast<int>(scatter.size())))].Text(),
                             std::clamp(x, 24.f, width - 24.f), y, 20, side});
    }
    for (const ContentNode& life : chapter.Find("life").Items()) {
      const int every = life["every"].Int();
      if (every <= 0) life.Fail("every is above 0");
      for (int dot = firstDot; dot <= lastDot; dot += every) {
        const float y = dotY[static_cast<size_t>(dot)] + random.Range(-spacing / 2, spacing / 2);
        decorations.push_back({life["rig"].Text(), random.Range(40.f, width - 40.f), y, 50,
                               random.Value() < 0.5f ? -1.f : 1.f,
                               fmt::format("{{\"Chapter\":\"{}\"}}", chapter["name"].Text())});
      }
    }
    firstDot = lastDot + 1;
  }
  std::ranges::stable_sort(decorations, {}, [](const Element& e) { return e.y - e.halfHeight; });
  for (Element& decoration : decorations) elements.push_back(std::move(decoration));

  std::string setup = "mapIdentifier: " + id + "\n";
  setup += fmt::format("totalContentSize: [{:.2f}, {:.2f}]\n", width, top);
  setup += "dotPositions:\n";
  for (const std::string& position : dotPositions) setup += "  - " + position + "\n";
  setup += "mapElementData:\n";
  for (const Element& element : elements) setup += "  - " + Json(element) + "\n";
  job.Write("Maps/" + id + "MapViewSetup.map", ParseYaml(setup, job.source.string()).Encode());

  const ContentNode tiles = map["tiles"];
  std::string settings = "identifier: " + id + "\n";
  settings += "imageFileBaseName: " + tiles["baseName"].Text() + "\n";
  settings += fmt::format("hasSideTiles: {}\n", tiles.Find("sideTiles").Bool(false));
  settings += "autogenerateMapsegments: true\n";
  settings += "autogeneratedImageFolder: Assets/Resources/Maps/" + id + "/\n";
  settings += fmt::format("endPiecePrefabPath: Assets/Resources/Maps/{}.template\n", map["endPiece"]["sprite"].Text());
  settings += fmt::format("endPieceVisibleHeight: {:.2f}\n", map["endPiece"]["visibleHeight"].Float());
  job.Write("MapSettings/" + id + "mapsettings.map", ParseYaml(settings, job.source.string()).Encode());
}

}  // namespace tobrin::bake
