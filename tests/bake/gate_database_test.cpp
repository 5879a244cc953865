/*
 * Bakes maps of plain levels together with a list of gates and checks in the written databases
 * where a gate appears. A gate belongs to the map that its list names and shows up only when a
 * level follows it. The tests read the output as text, so the checks for a missing word are paired
 * with checks that find it elsewhere.
 */
#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/scratch_content.h"
#include "base/files.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::HasSubstr;
using testing::Not;

class GateDatabaseTest : public testing::Test, protected ScratchContent {
 protected:
  // Starts from level 1 on each call, so a later call with a greater count rewrites the same
  // levels and adds the new ones after them.
  void PutLevels(int count) {
    Put("levels/main/_database.yaml", "map: Main\n");
    for (int level = 1; level <= count; ++level) {
      Put(fmt::format("levels/main/level_{:03}.yaml", level),
          "goalType: Points\ngoalAmount: 100\nstarThresholds: [100, 200, 300]\n");
    }
  }
  std::string Database() const { return ReadFile(options.output / "LevelDatabases/Mainleveldatabase.data"); }
};

TEST_F(GateDatabaseTest, AGateStandsAfterItsLevelOnceTheMapHasIt) {
  Put("levels/gates/_gates.yaml", "map: Main\ngates:\n  - {after: 2, asset: Levels/gates/Gate1}\n");
  PutLevels(2);
  Bake(options);
  EXPECT_THAT(Database(), Not(HasSubstr("GateMetaData")));  // nothing follows the second level yet

  // The third level gives the gate after level 2 something to stand before. The gate list is
  // unchanged, so the database must be baked again for the new level alone.
  PutLevels(3);
  Bake(options);
  const std::string database = Database();
  EXPECT_THAT(database, HasSubstr("GateMetaData"));
  EXPECT_THAT(database, HasSubstr(R"({"gateIndex":0,"levelCount":3})"));
  EXPECT_THAT(database, HasSubstr("Resources/Levels/gates/Gate1.data"));
}

TEST_F(GateDatabaseTest, AnotherMapsFolderBakesItsOwnDatabaseWithoutTheMainMapsGates) {
  Put("levels/gates/_gates.yaml", "map: Main\ngates:\n  - {after: 1, asset: Levels/gates/Gate1}\n");
  PutLevels(2);
  Put("levels/daily/_database.yaml", "map: Daily\n");
  // Levels of another map need not be called level_NNN; the file's name carries over into the path
  // of the baked level.
  for (const char* name : {"daily_01", "daily_02", "daily_03"}) {
    Put(fmt::format("levels/daily/{}.yaml", name),
        "goalType: Points\ngoalAmount: 100\nstarThresholds: [100, 200, 300]\n");
  }
  Bake(options);
  const std::string daily = ReadFile(options.output / "LevelDatabases/Dailyleveldatabase.data");
  EXPECT_THAT(daily, HasSubstr("DailyLevelDatabase"));
  EXPECT_THAT(daily, HasSubstr("Resources/Levels/daily/daily_03.level"));
  EXPECT_THAT(daily, Not(HasSubstr("GateMetaData")));
  // What the main map releases is no field of another map's database.
  EXPECT_THAT(daily, Not(HasSubstr("maxSupportedHumanLevel")));
  // Both words do occur in the main map's database, so their absence above is not merely a matter
  // of spelling.
  EXPECT_THAT(Database(), HasSubstr("maxSupportedHumanLevel"));
  EXPECT_THAT(Database(), HasSubstr("GateMetaData"));
}

}  // namespace
}  // namespace tobrin::bake
