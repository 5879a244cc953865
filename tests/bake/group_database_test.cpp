/*
 * Bakes a map whose database lists groups, and checks that the list decides the order of entries
 * and that each group's file names the levels in its folder. The last test bakes the same folder
 * three times with a different faulty list, each overwriting the one before.
 */
#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/scratch_content.h"
#include "base/files.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

class GroupDatabaseTest : public testing::Test, protected ScratchContent {
 protected:
  // Makes levels that differ in their star thresholds, which must rise: 200 gives 100, 200 and
  // 1200.
  void PutLevel(const std::string& file, int twoStars) const {
    Put(file,
        fmt::format("goalType: Points\ngoalAmount: 100\nstarThresholds: [100, {}, {}]\n", twoStars, twoStars + 1000));
  }
  std::string Output(const std::string& file) const { return ReadFile(options.output / file); }
};

TEST_F(GroupDatabaseTest, EachListedFolderIsAnEntryWhoseLevelsAreItsAlternatives) {
  // Lists second before first, against the order of the alphabet, so that sorting by name would be
  // noticed.
  Put("levels/cup/_database.yaml", "map: Cup\ngroups: [second, first]\n");
  PutLevel("levels/cup/first/a.yaml", 200);
  PutLevel("levels/cup/first/b.yaml", 300);
  PutLevel("levels/cup/second/a.yaml", 400);
  ASSERT_THAT(Bake(options).errors, ElementsAre());

  // The order is the list's, not the names'.
  const std::string database = Output("LevelDatabases/Cupleveldatabase.data");
  EXPECT_THAT(database, HasSubstr("CupLevelDatabase"));
  const size_t second = database.find("Resources/Levels/cup/second.data");
  const size_t first = database.find("Resources/Levels/cup/first.data");
  // Both must be found before they are compared. npos is the greatest size_t, so a missing first
  // group would otherwise pass as coming later.
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(second, first);
  EXPECT_THAT(database, Not(HasSubstr("maxSupportedHumanLevel")));

  const std::string group = Output("Levels/cup/first.data");
  EXPECT_THAT(group, HasSubstr("LevelGroupAsset"));
  EXPECT_THAT(group, HasSubstr("Resources/Levels/cup/first/a.level"));
  EXPECT_THAT(group, HasSubstr("Resources/Levels/cup/first/b.level"));
  EXPECT_THAT(group, HasSubstr("NormalLevelMetaData"));
  // A group names the levels of its own folder only.
  EXPECT_THAT(group, Not(HasSubstr("second/")));
  EXPECT_THAT(ReadFile(options.output / "Levels/cup/first/b.level"), Not(IsEmpty()));
}

TEST_F(GroupDatabaseTest, AGroupWithoutLevelsOrADatabaseWithoutGroupsIsRefused) {
  // No file is ever put into the group called empty, while first is in order, so one error is
  // expected.
  Put("levels/cup/_database.yaml", "map: Cup\ngroups: [first, empty]\n");
  PutLevel("levels/cup/first/a.yaml", 200);
  EXPECT_THAT(Bake(options).errors, ElementsAre(HasSubstr("a group holds at least one level")));

  Put("levels/cup/_database.yaml", "map: Cup\ngroups: []\n");
  EXPECT_THAT(Bake(options).errors, ElementsAre(HasSubstr("needs at least one group")));

  // The group itself is fine here; the hard list beside it is what is refused. Only the number of
  // errors is held fast, not the wording.
  Put("levels/cup/_database.yaml", "map: Cup\ngroups: [first]\nhard: [a]\n");
  EXPECT_THAT(Bake(options).errors, SizeIs(1));
}

}  // namespace
}  // namespace tobrin::bake
