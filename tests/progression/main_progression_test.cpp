/*
 * Covers the progression over the main map: farthest levels, the release cap, stars and hard
 * stars, merged saves and the progress written on events. Most tests build a map with Make, put
 * finished levels into the fake save with Complete and call Save, so that the manager works out
 * the farthest completed level from them. The manager shares the gate, amount and data fakes with
 * the test, so a changed field shows in the next answer without a new manager. The last test plays
 * through the shipped map instead of a made one.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "progression_fixture.h"
#include "puzzle/level/level.h"
#include "puzzle/level/level_file.h"

namespace tobrin::progression {
namespace {

using MainProgressionTest = MainMapTest;

TEST_F(MainProgressionTest, AnEmptySaveStartsAtTheFirstLevel) {
  Make("LLLL");
  EXPECT_EQ(manager->GetFarthestCompletedLevelIndex(), -1);
  EXPECT_TRUE(manager->GetFarthestCompletedLevelProxy() == LevelProxy::Invalid());
  EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), 0);
  // Nothing completed is -1 as an index but 0 as a human number, one below the first level's 1.
  EXPECT_EQ(manager->GetFarthestCompletedLevelHumanNumber(), 0);
  EXPECT_EQ(manager->GetFarthestUnlockedLevelHumanNumber(), 1);
  EXPECT_EQ(manager->GetTotalEarnedStars(), 0);
}

TEST_F(MainProgressionTest, TheReleaseCapHoldsThePlayerBack) {
  Make(std::string(20, 'L'), 10);
  for (int index = 0; index < 10; ++index) Complete(index, 100, 1);
  manager->Save();
  EXPECT_EQ(manager->MaxAvailableLevel(), 9);
  EXPECT_EQ(manager->GetFarthestCompletedLevelIndex(), 9);
  // Ten released levels end at index 9. With all ten won the next entry would be 10, but the cap
  // keeps the player on 9.
  EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), 9);
  EXPECT_FALSE(manager->IsLevelAvailable(Level(10)));

  // A live amount above 0 takes over from the first week's 10. No new Save is needed, because the
  // cap is read when the question is asked.
  amount->amount = 11;
  EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), 10);
  EXPECT_TRUE(manager->IsLevelAvailable(Level(10)));
  EXPECT_FALSE(manager->IsLevelAvailable(Level(20)));
}

TEST_F(MainProgressionTest, TheFarthestUnlockedIndexIsTheIndexOfTheFarthestUnlockedLevel) {
  Make("LLGLLL", 3);
  struct Case {
    int won;  // entries 0 .. won - 1
    int releasedLevels;
    int unlocked;
  };
  // Wins only grow from one case to the next: the save is shared.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {2, 0, 2}, {4, 0, 3}, {4, 4, 4}, {6, 5, 5}}) {
    SCOPED_TRACE(c.won);
    for (int index = 0; index < c.won; ++index) Complete(index, 100, 1);
    amount->amount = c.releasedLevels;
    manager->Save();
    // An invalid proxy has index -1, where the index query answers 0.
    EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), std::max(0, manager->GetFarthestUnlockedLevelProxy().Index()));
    EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), c.unlocked);
  }
}

TEST_F(MainProgressionTest, LevelsCompletedBeyondALoweredCapCountOnlyUpToIt) {
  Make(std::string(20, 'L'));
  for (int index = 0; index < 15; ++index) Complete(index, 100, 1);
  manager->Save();
  database->weekOneMaxAvailableHumanLevel = 8;
  database->maxSupportedHumanLevel = 8;
  // Fifteen wins reach index 14, and a cap of 8 levels ends at 7. The cap limits only the answer;
  // the stored id stays at 14.
  EXPECT_EQ(manager->GetFarthestCompletedLevelIndex(), 7);
  EXPECT_EQ(data->state->_farthestCompletedLevelId, 14);
}

TEST_F(MainProgressionTest, TheCapCountsLevelsAndNotGates) {
  Make("LLGLL", 3);
  // The third level stands at index 3, behind the gate. Counting the gate as one of the three
  // would give index 2.
  EXPECT_EQ(manager->MaxAvailableLevel(), 3);
  EXPECT_EQ(manager->MaxAvailableLevelHumanNumber(), 3);
}

TEST_F(MainProgressionTest, GapsDoNotEndTheFarthestCompletedLevel) {
  Make(std::string(20, 'L'));
  for (int index = 0; index < 5; ++index) Complete(index, 100, 1);
  // Entries 5 to 11 stay unplayed; the highest completed index counts, not the length of the
  // unbroken run.
  Complete(12, 100, 1);
  manager->Save();
  EXPECT_EQ(manager->GetFarthestCompletedLevelIndex(), 12);
  EXPECT_EQ(data->publicFarthest, 13);  // friends see the level that the player plays next
}

TEST_F(MainProgressionTest, AWinRaisesStarsAndHardStarsAndTellsTheGates) {
  Make("LLL");
  database->levelDifficultyList = {LevelDifficulty::Normal, LevelDifficulty::Hard, LevelDifficulty::Normal};
  // 2100 points pass 2000 but not 3000, which makes two stars. The difficulty list goes by
  // position, so only entry 1 is hard here and earns hard stars too.
  manager->SaveLevelAccomplishments(Level(1), 2100);
  EXPECT_EQ(Level(1).Points(), 2100);
  EXPECT_EQ(Level(1).Stars(), 2);
  EXPECT_EQ(manager->GetHardStars(Level(1)), 2);
  EXPECT_EQ(gates->updates, 1);
  // Level 0 has not been won, yet the win on level 1 opens index 2.
  EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), 2);

  const int saves = data->saves;
  manager->SaveLevelAccomplishments(Level(1), 1200);  // a worse game changes nothing that is stored
  EXPECT_EQ(Level(1).Points(), 2100);
  EXPECT_EQ(manager->GetHardStars(Level(1)), 2);
  EXPECT_EQ(data->saves, saves + 1);  // the session's own save, no second one for hard stars

  // Three stars on a normal level leave its hard stars at 0.
  manager->SaveLevelAccomplishments(Level(0), 3000);
  EXPECT_EQ(manager->GetHardStars(Level(0)), 0);

  // Raised thresholds showed one star fewer than the authored ones give: the shown stars are kept.
  database->levelDifficultyList[2] = LevelDifficulty::Hard;
  // 2500 points are worth two stars by the stub's thresholds, and these are stored as the level's
  // stars. The last argument gives the one star that was shown, and this becomes the hard stars.
  manager->SaveLevelAccomplishments(Level(2), 2500, 1);
  EXPECT_EQ(manager->GetHardStars(Level(2)), 1);
  EXPECT_EQ(Level(2).Stars(), 2);
  // Clearing level 2 leaves three stars on level 0 and two on level 1, five in all. The range
  // given to GetNumberOfStarsInLevels includes both ends.
  Level(2).SetStars(0);
  Level(2).SetPoints(0);
  EXPECT_EQ(manager->GetTotalEarnedStars(), 5);
  EXPECT_EQ(manager->GetNumberOfStarsInLevels(0, 1), 5);
}

TEST_F(MainProgressionTest, HardStarsNeverFall) {
  Make("LL");
  manager->SetHardStars(Level(1), 2);
  const int saves = data->saves;
  manager->SetHardStars(Level(1), 1);
  EXPECT_EQ(manager->GetHardStars(Level(1)), 2);
  // A lower value is dropped before saving, so the count does not move.
  EXPECT_EQ(data->saves, saves);
}

TEST_F(MainProgressionTest, OldSavesGetHardStarsForLevelsThatWereAuthoredHard) {
  RegisterLevelTypes();
  Complete(0, 100, 3);
  Complete(1, 100, 2);
  Complete(2, 100, 1);
  // A save without the table is what makes the new manager fill it in from the stored stars, so
  // the reset has to come before CreateInstance.
  data->state->HardStars.reset();
  // The database must be there before the manager is made.
  auto made = MakeDatabase("LLL");
  made->levelDifficultyList = {LevelDifficulty::Hard, LevelDifficulty::Hard, LevelDifficulty::Normal};
  collection = std::make_shared<LevelDatabaseCollection>(nullptr, analytics, registry);
  collection->AddShippedDatabase(made);
  repository.Register<ILevelDatabaseCollection>(std::static_pointer_cast<ILevelDatabaseCollection>(collection));
  manager = MainProgressionManager::CreateInstance(gates, data, collection, amount);
  ASSERT_TRUE(data->state->HardStars);
  EXPECT_FALSE(data->state->HardStars->Contains("0"));
  EXPECT_EQ(data->state->HardStars->GetOr("1"), 2);
  EXPECT_FALSE(data->state->HardStars->Contains("2"));
}

TEST_F(MainProgressionTest, MergingKeepsTheBetterOfEach) {
  Make("LLL");
  Complete(0, 500, 1);
  MainProgressionManager::PersistableState other;
  auto record = std::make_shared<MainProgressionManager::PersistedLevelContextData>();
  record->points = 300;
  record->stars = 2;
  other.Levels.Set("0", record);
  // A copy, so that the two entries do not share one record.
  auto second = std::make_shared<MainProgressionManager::PersistedLevelContextData>(*record);
  other.Levels.Set("1", second);
  // The table is optional and has to be created before anything can be set in it.
  other.HardStars.emplace();
  other.HardStars->Set("1", 2);
  data->state->MergeFromOther(other, nullptr);
  // Points and stars are merged separately: the 500 points come from this save, the two stars from
  // the other.
  EXPECT_EQ(Level(0).Points(), 500);
  EXPECT_EQ(Level(0).Stars(), 2);
  EXPECT_EQ(Level(1).Points(), 300);
  EXPECT_EQ(manager->GetHardStars(Level(1)), 2);
  // No Save has run, so the merge itself brings the farthest level up to the entry taken over from
  // the other save.
  EXPECT_EQ(data->state->_farthestCompletedLevelId, 1);

  MainProgressionManager::PublicState mine, theirs;
  mine.LatestUnlockedIndex = 40;
  theirs.LatestUnlockedIndex = 35;
  mine.MergeFromOther(theirs, nullptr);
  EXPECT_EQ(mine.LatestUnlockedIndex, 40);
}

TEST_F(MainProgressionTest, EventsCarryTheProgressOfThePlayer) {
  Make("LLLGL");
  for (int index = 0; index < 2; ++index) Complete(index, 100, 1);
  manager->Save();
  // Two wins open index 2, whose human number is 3.
  EXPECT_EQ(MainLevelDatabaseUtility::GetUserProgressAsDecimalString(), "3.0");
  EXPECT_EQ(MainLevelDatabaseUtility::GetUserProgressAsDouble(), 3.0);
  // The gate at index 3 repeats the number 3, so the fourth level stands at index 4 and its number
  // happens to equal its index.
  EXPECT_EQ(MainLevelDatabaseUtility::GetIndexFromHumanNumber(4), 4);
  EXPECT_EQ(MainLevelDatabaseUtility::GetHumanNumberFromLevelProxy(Level(4)), 4);
  EXPECT_TRUE(MainLevelDatabaseUtility::IsLevelIdValid(4));
  EXPECT_FALSE(MainLevelDatabaseUtility::IsLevelIdValid(5));

  MainProgressionBasicEventDecorator decorator(manager);
  BasicEvent event;
  decorator.Decorate(event);
  EXPECT_EQ(event.UserProgression.value(), 3);
  // With one key on the gate both answers end in .2, but their whole parts differ: the event keeps
  // the 3 of the farthest unlocked level, the utility gives 2.
  gates->onGate = true;
  gates->keys = 1;
  decorator.Decorate(event);
  EXPECT_DOUBLE_EQ(event.UserProgressionWithGates.value(), 3.2);
  EXPECT_EQ(MainLevelDatabaseUtility::GetUserProgressAsDecimalString(), "2.2");

  // Gates are numbered from 1 along the map, whatever the human number of the level before them.
  EXPECT_EQ(MainLevelDatabaseUtility::GetCurrentGateHumanNumber(), -1);
  // Entry 3 is the first gate, with gate index 0, hence number 1. Entry 2 is a level and gives -1,
  // as no gate at all does.
  gates->currentGate = Level(3);
  EXPECT_EQ(MainLevelDatabaseUtility::GetCurrentGateHumanNumber(), 1);
  gates->currentGate = Level(2);
  EXPECT_EQ(MainLevelDatabaseUtility::GetCurrentGateHumanNumber(), -1);

  // Without a manager the decorator still fills the field, with -1 in place of the 3 left from
  // before.
  MainProgressionBasicEventDecorator orphan({});
  orphan.Decorate(event);
  EXPECT_EQ(event.UserProgression.value(), -1);
}

TEST(SafeMaxAvailableHumanNumberTest, TheLiveNumberIsHeldInRange) {
  const SafeMaxAvailableHumanNumber safe;
  // The result stays between the first two arguments: a live 0 gives 60, 900 is cut to 500, and
  // 120 passes unchanged.
  EXPECT_EQ(safe.Get(60, 500, 0), 60);
  EXPECT_EQ(safe.Get(60, 500, 900), 500);
  EXPECT_EQ(safe.Get(60, 500, 120), 120);
}

TEST(ProgressDatabaseTest, BoostersUnlockAtTheirLevels) {
  const ProgressDatabase progress{.boosterUnlocksAtLevel = {0, 16, 13, 6, 8, 10, 0, 0}};
  // The position in the list is the booster's kind: 13 stands at position 2. A level that unlocks
  // nothing, such as 7, gives 0.
  EXPECT_EQ(progress.GetBoosterUnlockingAt(13), 2);
  EXPECT_EQ(progress.GetBoosterUnlockingAt(7), 0);
  EXPECT_EQ(progress.GetBoosterUnlockingAt(0), 6);  // the first kind from 1 on whose level is 0
  EXPECT_EQ(progress.GetUnlockLevelForBooster(3), 6);
}

// The main map that ships: every entry loads as a level that the board can play.
TEST_F(MainProgressionTest, TheShippedMainMapPlaysFromItsFirstLevel) {
  RegisterLevelTypes();
  collection = std::make_shared<LevelDatabaseCollection>(nullptr, analytics, registry);
  repository.Register<ILevelDatabaseCollection>(std::static_pointer_cast<ILevelDatabaseCollection>(collection));
  // No database is added by hand, so the manager works with the main map that the collection finds
  // by itself.
  manager = MainProgressionManager::CreateInstance(gates, data, collection, amount);
  const auto main = manager->GetDatabase();
  ASSERT_NE(main, nullptr);
  ASSERT_GE(main->NumberOfAvailableLevels(), 5);
  EXPECT_EQ(manager->MaxAvailableLevel(), main->NumberOfAvailableLevels() - 1);
  int levels = 0;
  // Only observes the asset. An owning pointer here would keep the level in memory and defeat the
  // check at the end.
  std::weak_ptr<puzzle::Level> last;
  for (int index = 0; index < main->NumberOfAvailableLevels(); ++index) {
    const LevelProxy level = main->GetLevel(index);
    // A gate stands between the chapters, with the human number of the level before it.
    if (!IsLevel(level)) {
      EXPECT_EQ(level.HumanNumber(), levels) << index;
      continue;
    }
    // Counts up before comparing, so levels must be numbered 1, 2, 3 without a hole, and a gate
    // that follows is compared with the number just reached.
    EXPECT_EQ(level.HumanNumber(), ++levels);
    const auto thresholds = level.StarThresholds();
    EXPECT_GT(thresholds[0], 0);
    EXPECT_LT(thresholds[0], thresholds[1]);
    EXPECT_LT(thresholds[1], thresholds[2]);
    const auto asset = std::dynamic_pointer_cast<puzzle::Level>(level.LevelAsset());
    ASSERT_NE(asset, nullptr) << index;
    last = asset;
    // The thresholds the proxy answers with and those in the loaded level must agree, or the map
    // and the board would rate the same points differently.
    EXPECT_EQ(asset->starThresholds, thresholds) << index;
    EXPECT_EQ(puzzle::ValidateLevel(*asset).size(), 0u) << index;
    if (level.GetLevelDifficulty() == LevelDifficulty::Hard) EXPECT_GT(asset->hardLevelParameters.limit, 0);
  }
  EXPECT_EQ(main->WeekOneMaxAvailableHumanLevel(), levels);
  const auto first = std::dynamic_pointer_cast<puzzle::Level>(main->GetLevel(0).LevelAsset());
  EXPECT_EQ(first->goalType, GoalType::Points);
  EXPECT_FALSE(first->tutorialSteps.empty());
  // Unloading drops the stubs' hold on their assets. The first level lives on through the pointer
  // above, while the last one, whose owning pointer ended with its loop pass, is freed.
  LevelStub::UnloadAllLevels();
  EXPECT_FALSE(main->levelStubs[0].IsLoaded());
  EXPECT_EQ(first->goalType, GoalType::Points);  // whoever plays it keeps it
  EXPECT_TRUE(last.expired()) << "a level that nobody plays any more stays in memory";
}

}  // namespace
}  // namespace tobrin::progression
