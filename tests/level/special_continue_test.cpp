/*
 * Asks SpecialContinueManager again and again whether its offer is available and checks the effect
 * of chance, losses in a row and level reached. The fixture's fakes supply configuration, levels
 * and progress, and Manager binds them to a list of unlock levels. That the offer was once shown
 * is remembered in the player preferences under kOfferDidShow, so the tests delete this key
 * whenever they need the first showing again.
 */
#include "level/game/special_continue.h"

#include <gmock/gmock.h>

#include "fixtures/platform/fakes.h"
#include "fixtures/progression/fake_progression.h"
#include "platform/storage/player_prefs.h"
#include "progression/progression_fixture.h"

namespace tobrin::level {
namespace {

struct SpecialContinueTest : testing::Test {
  SpecialContinueTest() { progression::RegisterLevelTypes(); }

  SpecialContinueManager Manager(SpecialContinueConfig config, int painterUnlocksAt = 6) {
    configuration.SetConfig(config);
    auto unlocks = std::make_shared<progression::ProgressDatabase>();
    // The painter is the entry at index 2; with the default it opens at level 6.
    unlocks->boosterUnlocksAtLevel = {0, 4, painterUnlocksAt, 8, 10, 3};
    return SpecialContinueManager(configuration, databases, progress, unlocks);
  }
  static LevelFlowParameters Level(int index, LevelType type = LevelType::Normal) {
    LevelFlowParameters parameters;
    parameters.levelIndex = index;
    parameters.levelType = type;
    return parameters;
  }
  // How often of a hundred eligible losses the offer came, after its first showing.
  int OffersOfAHundred(SpecialContinueManager& manager, const LevelFlowParameters& level) {
    int offered = 0;
    for (int loss = 0; loss < 100; ++loss) offered += manager.IsAvailable(level) ? 1 : 0;
    return offered;
  }

  FreshPreferences freshPreferences;
  TestRepository repository;  // no session of another test
  FakeConfiguration configuration;
  progression::FakeLevelDatabases databases{"LLLLLLLLLGLLLLL"};
  progression::FakeMainProgression progress;
};

TEST_F(SpecialContinueTest, TheFirstEligibleLossAlwaysGetsTheOfferAndLaterOnesTheConfiguredChance) {
  // Chances outside 0 to 100 act like the nearest end. The band for 50 is wide because the draws
  // are random: over a hundred of them the count has a standard deviation of 5, so leaving 25 to
  // 75 is very unlikely.
  const struct {
    int probability;
    int least;
    int most;  // of the 99 losses after the first
  } cases[] = {{0, 0, 0}, {-5, 0, 0}, {100, 99, 99}, {250, 99, 99}, {50, 25, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probability);
    QuorvelPlayerPrefs::DeleteKey(SpecialContinueManager::kOfferDidShow);
    SpecialContinueManager manager = Manager({.NeedToFailXTimes = 1, .Probability = c.probability});
    const bool first = manager.IsAvailable(Level(7));
    // The first offer is certain at a chance of 50, but a chance below 1 switches off even that
    // one.
    EXPECT_EQ(first, c.probability >= 1);
    // Takes one showing off the hundred, or none if there was no first offer. At 100 this gives
    // 100 - 1 + 0 = 99, at 0 it gives 0 - 1 + 1 = 0.
    const int later = OffersOfAHundred(manager, Level(7)) - 1 + (first ? 0 : 1);
    EXPECT_GE(later, c.least);
    EXPECT_LE(later, c.most);
  }
}

TEST_F(SpecialContinueTest, NoOfferBelowThePainterLevelOrBeforeEnoughLossesAndGatesCountTheFarthestLevel) {
  // Deleting the key makes each question a first showing, so the answer depends on the gates and
  // not on a draw.
  const auto offered = [&](SpecialContinueConfig config, const LevelFlowParameters& level) {
    QuorvelPlayerPrefs::DeleteKey(SpecialContinueManager::kOfferDidShow);
    return Manager(config).IsAvailable(level);
  };
  const SpecialContinueConfig always{.NeedToFailXTimes = 1, .Probability = 100};
  EXPECT_FALSE(offered(always, Level(4))) << "level 5 is below the painter's level 6";
  // Index 5 is level 6, the first on which the painter is open.
  EXPECT_TRUE(offered(always, Level(5)));
  // Without a session this loss is the first in a row.
  EXPECT_FALSE(offered({.NeedToFailXTimes = 2, .Probability = 100}, Level(7)));
  // For a gate the level's own index is ignored: index 12 is refused while the farthest level is
  // 2, and index 0 passes once it is 8.
  progress.unlocked = 2;
  EXPECT_FALSE(offered(always, Level(12, LevelType::Gate)));
  progress.unlocked = 8;
  EXPECT_TRUE(offered(always, Level(0, LevelType::Gate)));
  EXPECT_TRUE(offered(always, Level(0, LevelType::DailyQuest)));
  EXPECT_FALSE(SpecialContinueManager(configuration, databases, progress).IsAvailable(Level(7)))
      << "without the unlock levels nothing counts as unlocked";
}

}  // namespace
}  // namespace tobrin::level
