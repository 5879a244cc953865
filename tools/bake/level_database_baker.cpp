#include "bake/level_database_baker.h"

#include <algorithm>
#include <array>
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

}  // namespace

void BakeLevelDatabase(Job& job) {
  const std::filesystem::path databaseFile = job.source / "_database.yaml";
  if (!job.Exists(databaseFile)) return;
  const ContentNode database = LoadYaml(job, databaseFile);
  database.AllowKeys({"map", "hard"});
  const std::string map = database["map"].Text();
  std::set<std::string> hard;
  for (const ContentNode& name : database.Find("hard").Items()) hard.insert(name.Text());

  std::string stubs;
  std::string difficulties;
  std::string content;
  int count = 0;
  for (const std::filesystem::path& file : job.List(job.source, ".yaml")) {
    const std::string name = file.stem().string();
    if (name.starts_with('_')) continue;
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
        Quoted("Assets/[Database]/Resources/Levels/" + path + ".level"), count + 1, count, stars[0], stars[1],
        stars[2]);
    difficulties += fmt::format("{}{}", count ? ", " : "", isHard ? "Hard" : "Normal");
    content += job.Read(file);
    ++count;
  }
  if (!hard.empty()) database["hard"].Fail("no level named " + *hard.begin());
  if (count == 0) database.Fail("a database needs at least one level");

  // Every level is released to a game that plays offline, and none loops.
  const std::string text = fmt::format(
      "class: {}LevelDatabase\nweekOneMaxAvailableHumanLevel: {}\nmaxSupportedHumanLevel: {}\nloopingStartIndex: 0\n"
      "loopingEndIndex: {}\ngatesQuant: 0\nnumberOfEntries: {}\ncontentHash: {}\nlevelDifficultyList: [{}]\n"
      "levelStubs:\n{}",
      map, count, count, count - 1, count, ToHex(Md5(content)), difficulties, stubs);
  job.Write("LevelDatabases/" + map + "leveldatabase.data", ParseYaml(text, databaseFile.string()).Encode());
}

}  // namespace tobrin::bake
