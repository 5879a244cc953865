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

// The stub of one level file, which lists it by its goal, its tutorial's length and its stars.
std::string NormalStub(const std::filesystem::path& file, const ContentNode& level, int humanNumber, int index) {
  const std::string goalType = level.Find("goalType").Text("Points");
  const auto steps = level.Find("tutorialSteps").Items().size();
  const auto stars = StarThresholds(level);
  const std::filesystem::path relative = std::filesystem::path(file).lexically_relative("levels").replace_extension();
  return fmt::format(
      "  - {{metaClassType: QuorvelModules.PuzzleGame.LevelDatabases.NormalLevelMetaData, metaDataAsJson: {}, "
      "assetResourcePath: {}, humanNumber: {}, index: {}, "
      "starThresholds: [{}, {}, {}]}}\n",
      Quoted(fmt::format(R"({{"goalType":"{}","numTutorialSteps":{}}})", goalType, steps)),
      Quoted("Assets/[Database]/Resources/Levels/" + relative.string() + ".level"), humanNumber, index, stars[0],
      stars[1], stars[2]);
}

// A database of groups: each folder that `groups` lists, in that order, is one entry whose levels are alternatives of
// each other. The group is baked as a data asset of its own, which the entry's stub points at.
void BakeGroupDatabase(Job& job, const ContentNode& groupList, const std::string& map) {
  if (groupList.Items().empty()) groupList.Fail("a database of groups needs at least one group");
  std::string stubs;
  std::string difficulties;
  std::string content;
  int entries = 0;
  for (const ContentNode& name : groupList.Items()) {
    const std::filesystem::path folder = job.source / name.Text();
    const std::vector<std::filesystem::path> files = job.List(folder, ".yaml");
    if (files.empty()) name.Fail("a group holds at least one level");
    std::string levels;
    int alternative = 0;
    for (const std::filesystem::path& file : files) {
      const ContentNode level = LoadYaml(job, file);
      levels += NormalStub(file, level, alternative + 1, alternative);
      content += job.Read(file);
      ++alternative;
    }
    const std::string resource =
        "Levels/" + std::filesystem::path(folder).lexically_relative("levels").generic_string();
    job.Write(resource + ".data",
              ParseYaml("class: LevelGroupAsset\nlevelStubs:\n" + levels, folder.string()).Encode());
    stubs += fmt::format(
        "  - {{metaClassType: '', metaDataAsJson: '', assetResourcePath: {}, humanNumber: {}, index: {}, "
        "starThresholds: [1, 2, 3]}}\n",
        Quoted("Assets/[Database]/Resources/" + resource + ".data"), entries + 1, entries);
    difficulties += entries ? ", Normal" : "Normal";
    ++entries;
  }
  const std::string text = fmt::format(
      "class: {}LevelDatabase\nloopingStartIndex: 0\nloopingEndIndex: {}\ngatesQuant: 0\nnumberOfEntries: {}\n"
      "contentHash: {}\nlevelDifficultyList: [{}]\nlevelStubs:\n{}",
      map, entries - 1, entries, ToHex(Md5(content)), difficulties, stubs);
  job.Write("LevelDatabases/" + map + "leveldatabase.data",
            ParseYaml(text, (job.source / "_database.yaml").string()).Encode());
}

}  // namespace

void BakeLevelDatabase(Job& job) {
  const std::filesystem::path databaseFile = job.source / "_database.yaml";
  if (!job.Exists(databaseFile)) return;
  const ContentNode database = LoadYaml(job, databaseFile);
  database.AllowKeys({"map", "hard", "groups"});
  const std::string map = database["map"].Text();
  if (const ContentNode groupList = database.Find("groups")) {
    if (database.Find("hard")) database["hard"].Fail("a database of groups has no hard levels");
    BakeGroupDatabase(job, groupList, map);
    return;
  }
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
    const bool isHard = hard.erase(name) > 0;
    if (isHard && !level.Find("hardLevelParameters").Find("limit")) {
      level.Fail("a level that can be hard needs a move limit in hardLevelParameters");
    }
    stubs += NormalStub(file, level, count + 1, entries);
    difficulties += fmt::format("{}{}", entries ? ", " : "", isHard ? "Hard" : "Normal");
    content += job.Read(file);
    ++count;
    ++entries;
  }
  if (!hard.empty()) database["hard"].Fail("no level named " + *hard.begin());
  if (count == 0) database.Fail("a database needs at least one level");

  // Every level is released to a game that plays offline, and none loops.
  const std::string text = fmt::format(
      "class: {}LevelDatabase\nweekOneMaxAvailableHumanLevel: {}\nmaxSupportedHumanLevel: {}\nloopingStartIndex: 0\n"
      "loopingEndIndex: {}\ngatesQuant: 0\nnumberOfEntries: {}\ncontentHash: {}\nlevelDifficultyList: [{}]\n"
      "levelStubs:\n{}",
      map, count, count, entries - 1, entries, ToHex(Md5(content)), difficulties, stubs);
  job.Write("LevelDatabases/" + map + "leveldatabase.data", ParseYaml(text, databaseFile.string()).Encode());
}

}  // namespace tobrin::bake
