#include "bake/level_database_baker.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <set>

#include <fmt/format.h>

#include "bake/yaml.h"
#include "base/hash.h"

namespace tobrin::bake {
namespace {

// JSON inside single-quoted YAML.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

std::array<int, 3> StarThresholds(const ContentNode& level) {
  const ContentNode node = level.Find("starThresholds");
  if (!node) return {1000, 2000, 3000};  // those of a level that sets none
  if (node.Items().size() != 3) node.Fail("three star thresholds, for one, two and three stars");
  const std::array<int, 3> thresholds{node.Items()[0].Int(), node.Items()[1].Int(), node.Items()[2].Int()};
  if (thresholds[0] <= 0 || !std::ranges::is_sorted(thresholds) || thresholds[1] == thresholds[0] ||
      thresholds[2] == thresholds[1]) {
    node.Fail("star thresholds rise, and the first is above 0");
  }
  return thresholds;
}

// The gates that stand after levels of a map, by the human number of the level before each.
std::map<int, std::string> GatesOf(Job& job, const std::string& map) {
  const std::filesystem::path file = "levels/gates/_gates.yaml";
  std::map<int, std::string> gates;
  if (!job.Exists(file)) return gates;
  const ContentNode document = LoadYaml(job, file);
  document.AllowKeys({"map", "gates"});
  if (document["map"].Text() != map) return gates;
  for (const ContentNode& gate : document.Find("gates").Items()) {
    gate.AllowKeys({"after", "asset"});
    if (!gates.emplace(gate["after"].Int(), gate["asset"].Text()).second) gate.Fail("two gates after one level");
  }
  return gates;
}

}  // namespace

void BakeLevelDatabase(Job& job) {
  const std::filesystem::path databaseFile = job.source / "_database.yaml";
  if (!job.Exists(databaseFile)) return;
  const ContentNode database = LoadYaml(job, databaseFile);
  database.AllowKeys({"map", "hard"});
  const std::string map = database["map"].Text();
  std::set<std::string> hard;
  for (const ContentNode& name : database.Find("hard").Items()) hard.insert(name.Text());

  const std::map<int, std::string> gates = GatesOf(job, map);
  std::string stubs;
  std::string difficulties;
  std::string content;
  int count = 0;    // levels
  int entries = 0;  // levels and gates
  for (const std::filesystem::path& file : job.List(job.source, ".yaml")) {
    const std::string name = file.stem().string();
    if (name.starts_with('_')) continue;
    // A gate, before the level that it holds back, has the human number of the level before it.
    if (const auto gate = gates.find(count); gate != gates.end()) {
      const int gateIndex = static_cast<int>(std::distance(gates.begin(), gate));
      stubs += fmt::format(
          "  - {{metaClassType: QuorvelModules.PuzzleGame.LevelDatabases.GateMetaData, metaDataAsJson: {}, "
          "assetResourcePath: {}, humanNumber: {}, index: {}, starThresholds: [1, 2, 3]}}\n",
          Quoted(fmt::format(R"({{"gateIndex":{},"levelCount":3}})", gateIndex)),
          Quoted("Assets/[Database]/Resources/" + gate->second + ".data"), count, entries);
      difficulties += entries ? ", Normal" : "Normal";
      content += gate->second;
      ++entries;
    }
    const ContentNode level = LoadYaml(job, file);
    const std::string goalType = level.Find("goalType").Text("Points");
    const auto steps = level.Find("tutorialSteps").Items().size();
    const auto stars = StarThresholds(level);
    const bool isHard = hard.erase(name) > 0;
    if (isHard && !level.Find("hardLevelParameters").Find("limit")) {
      level.Fail("a level that can be hard needs a move limit in hardLevelParameters");
    }
    const std::string path = (std::filesystem::path(job.source).lexically_relative("levels") / name).string();
    stubs += fmt::format(
        "  - {{metaClassType: QuorvelModules.PuzzleGame.LevelDatabases.NormalLevelMetaData, metaDataAsJson: {}, "
        "assetResourcePath: {}, humanNumber: {}, index: {}, "
        "starThresholds: [{}, {}, {}]}}\n",
        Quoted(fmt::format(R"({{"goalType":"{}","numTutorialSteps":{}}})", goalType, steps)),
        Quoted("Assets/[Database]/Resources/Levels/" + path + ".level"), count + 1, entries, stars[0], stars[1],
        stars[2]);
    difficulties += fmt::format("{}{}", entries ? ", " : "", isHard ? "Hard" : "Normal");
    content += job.Read(file);
    ++count;
    ++entries;
  }
  if (!hard.empty()) database["hard"].Fail("no level named " + *hard.begin());
  if (count == 0) database.Fail("a database needs at least one level");

  // Every level is released to a game that plays offline, and none loops. Only the main map counts what is released.
  const std::string released =
      map == "Main" ? fmt::format("weekOneMaxAvailableHumanLevel: {}\nmaxSupportedHumanLevel: {}\n", count, count) : "";
  const std::string text = fmt::format(
      "class: {}LevelDatabase\n{}loopingStartIndex: 0\n"
      "loopingEndIndex: {}\ngatesQuant: 0\nnumberOfEntries: {}\ncontentHash: {}\nlevelDifficultyList: [{}]\n"
      "levelStubs:\n{}",
      map, released, entries - 1, entries, ToHex(Md5(content)), difficulties, stubs);
  job.Write("LevelDatabases/" + map + "leveldatabase.data", ParseYaml(text, databaseFile.string()).Encode());
}

}  // namespace tobrin::bake
