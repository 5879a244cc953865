#include "bake/level_database_baker.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <map>
#include <optional>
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

// The stub of a playable level at `index` of its collection, with the human number `index + 1`.
std::string LevelStubOf(Job& job, const std::filesystem::path& file, int index) {
  const ContentNode level = LoadYaml(job, file);
  const std::string goalType = level.Find("goalType").Text("Points");
  const auto steps = level.Find("tutorialSteps").Items().size();
  const auto stars = StarThresholds(level);
  const std::string path = (file.parent_path().lexically_relative("levels") / file.stem()).string();
  return fmt::format(
      "  - {{metaClassType: QuorvelModules.PuzzleGame.LevelDatabases.NormalLevelMetaData, metaDataAsJson: {}, "
      "assetResourcePath: {}, humanNumber: {}, index: {}, starThresholds: [{}, {}, {}]}}\n",
      Quoted(fmt::format(R"({{"goalType":"{}","numTutorialSteps":{}}})", goalType, steps)),
      Quoted("Assets/[Database]/Resources/Levels/" + path + ".level"), index + 1, index, stars[0], stars[1], stars[2]);
}

// The stub of an entry that is a data asset of its own, such as a group.
std::string EntryStubOf(std::string_view metaClass, std::string_view metaJson, const std::string& resource, int index) {
  return fmt::format(
      "  - {{metaClassType: {}, metaDataAsJson: {}, assetResourcePath: {}, humanNumber: {}, index: {}, "
      "starThresholds: [1, 2, 3]}}\n",
      metaClass, Quoted(metaJson), Quoted("Assets/[Database]/Resources/" + resource + ".data"), index + 1, index);
}

// What a level asks the player to know: its goal, the pieces on its board, and the waffle, belts and coffee that it
// lays over it.
std::set<std::string> DemandsOf(const ContentNode& level) {
  std::set<std::string> demands{"goal " + level.Find("goalType").Text("Points")};
  const auto any = [&](std::string_view picture, std::string_view ignored) {
    const ContentNode node = level.Find(picture);
    if (!node) return false;
    return std::ranges::any_of(node.Text(), [&](char c) {
      return !std::isspace(static_cast<unsigned char>(c)) && ignored.find(c) == std::string_view::npos;
    });
  };
  if (const ContentNode board = level.Find("board")) {
    for (const char c : board.Text()) {
      if (std::isspace(static_cast<unsigned char>(c)) || std::string_view("._#rgbyp").find(c) != std::string_view::npos)
        continue;
      demands.insert(std::string_view("RGBYP").find(c) != std::string_view::npos ? std::string("power piece")
                                                                                 : fmt::format("piece '{}'", c));
    }
  }
  if (any("waffles", ".")) demands.insert("waffle");
  if (any("belts", ".")) demands.insert("belts");
  if (any("traps", ".")) demands.insert("coffee traps");
  return demands;
}

// Everything that the main map's first `levels` levels have shown the player.
std::set<std::string> TaughtByMainLevel(Job& job, int levels) {
  std::set<std::string> taught;
  int human = 0;
  for (const std::filesystem::path& file : job.List("levels/main", ".yaml")) {
    if (file.filename().string().starts_with('_')) continue;
    if (++human > levels) break;
    taught.merge(DemandsOf(LoadYaml(job, file)));
  }
  return taught;
}

// A nested database: the one-life challenge's groups of levels, or the treasure hunt's tiers of groups, each group a
// folder of levels beside `_database.yaml` that ends with the chest. Every group is as long as the first, and no level
// holds what the main map has not shown by the feature's `LevelRequired`.
void BakeNestedDatabase(Job& job, const ContentNode& database, const std::string& map) {
  const bool tiered = static_cast<bool>(database.Find("tiers"));
  if (tiered == static_cast<bool>(database.Find("groups"))) database.Fail("a nested database has tiers or groups");
  const ContentNode config = database["config"];
  const ContentNode levelRequired = LoadYaml(job, "configuration/" + config.Text() + ".yaml")["LevelRequired"];
  const std::set<std::string> taught = TaughtByMainLevel(job, levelRequired.Int());
  const std::string folder = std::filesystem::path(job.source).lexically_relative("levels").string();
  const std::string chest = "Levels/" + folder + "/Chest";
  if (tiered) job.Write(chest + ".data", ParseYaml("class: RewardLevelAsset\n", chest).Encode());

  std::optional<int> firstLength;
  std::string content;
  // One group: its stubs, in the order of the file names, and the chest after them on a treasure map.
  const auto bakeGroup = [&](const ContentNode& name) {
    std::string stubs;
    int index = 0;
    for (const std::filesystem::path& file : job.List(job.source / name.Text(), ".yaml")) {
      if (file.filename().string().starts_with('_')) continue;
      const ContentNode level = LoadYaml(job, file);
      if (level.Find("tutorialSteps")) level["tutorialSteps"].Fail("a feature's level has no tutorial");
      for (const std::string& demand : DemandsOf(level)) {
        if (!taught.contains(demand)) {
          level.Fail(fmt::format("the main map has not shown the {} by level {}, which {} requires", demand,
                                 levelRequired.Int(), config.Text()));
        }
      }
      stubs += LevelStubOf(job, file, index++);
      content += job.Read(file);
    }
    if (index == 0) name.Fail("a group needs at least one level");
    if (tiered)
      stubs += EntryStubOf("QuorvelModules.PuzzleGame.LevelDatabases.RewardLevelMetaData", "{}", chest, index++);
    if (!firstLength) firstLength = index;
    if (index != *firstLength) {
      name.Fail(fmt::format("every group has as many entries as the first, {}; this one has {}", *firstLength, index));
    }
    return stubs;
  };
  // A group asset of its own, at `resource`.
  const auto writeGroup = [&](const std::string& resource, std::string_view asset, const std::string& stubs) {
    job.Write(resource + ".data",
              ParseYaml(fmt::format("class: {}\nlevelStubs:\n{}", asset, stubs), database.File()).Encode());
  };

  std::string stubs;
  std::string difficulties;
  int entries = 0;
  if (tiered) {
    for (const ContentNode& tier : database["tiers"].Items()) {
      if (tier.Items().empty()) tier.Fail("a tier needs at least one group");
      const std::string tierResource = fmt::format("Levels/{}/tier_{}", folder, entries);
      std::string groupStubs;
      int group = 0;
      for (const ContentNode& name : tier.Items()) {
        const std::string groupResource = fmt::format("Levels/{}/{}", folder, name.Text());
        writeGroup(groupResource, "TreasureHuntLevelGroup", bakeGroup(name));
        groupStubs += EntryStubOf(
            "QuorvelModules.PuzzleGame.TreasureHunt.TreasureHuntLevelGroup."
            "TreasureHuntLevelGroupMetaData",
            "{}", groupResource, group++);
      }
      writeGroup(tierResource, "LevelSequenceAsset", groupStubs);
      stubs += EntryStubOf("QuorvelModules.PuzzleGame.LevelDatabases.DummyLevelMetaData", "{}", tierResource, entries);
      difficulties += entries++ ? ", Normal" : "Normal";
    }
  } else {
    const auto& groups = database["groups"].Items();
    if (groups.empty()) database["groups"].Fail("a database of groups needs at least one");
    for (const ContentNode& name : groups) {
      const std::string groupResource = fmt::format("Levels/{}/{}", folder, name.Text());
      writeGroup(groupResource, "LevelSequenceAsset", bakeGroup(name));
      // The first entry says how long every group is.
      const std::string meta =
          entries == 0 ? fmt::format(R"({{"gateIndex":0,"levelCount":{}}})", *firstLength) : std::string("{}");
      stubs += EntryStubOf(entries == 0 ? "QuorvelModules.PuzzleGame.LevelDatabases.GateMetaData"
                                        : "QuorvelModules.PuzzleGame.LevelDatabases.DummyLevelMetaData",
                           meta, groupResource, entries);
      difficulties += entries++ ? ", Normal" : "Normal";
    }
  }
  const std::string text = fmt::format(
      "class: {}LevelDatabase\nloopingStartIndex: 0\nloopingEndIndex: {}\ngatesQuant: 0\nnumberOfEntries: {}\n"
      "contentHash: {}\nlevelDifficultyList: [{}]\nlevelStubs:\n{}",
      map, entries - 1, entries, ToHex(Md5(content)), difficulties, stubs);
  job.Write("LevelDatabases/" + map + "leveldatabase.data", ParseYaml(text, database.File()).Encode());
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
  database.AllowKeys({"map", "hard", "config", "tiers", "groups"});
  const std::string map = database["map"].Text();
  if (database.Find("config")) return BakeNestedDatabase(job, database, map);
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
