/*
 * Runs the game flow against scripted views and checks which views it shows, what it saves and
 * where it opens the map afterwards. A test sets the closing value of the views it expects
 * (gameClosing, resultClosing, failedClosing), starts a flow, then reads the recorded names in
 * views->shown and the map's init data in views->map. The closing values must be set before the
 * start, because a flow whose views are not held runs to its end inside the starting call. The
 * last test calls the map data functions directly, without a flow.
 */
#include "level/flow/game_flow.h"

#include <gtest/gtest.h>

#include "level/analytics/game_analytics.h"
#include "level/flow_fixture.h"
#include "level/story/first_time_user_experience.h"
#include "liveops/feature_world.h"
#include "playerdata/settings/common_settings.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;

// Marks the level at index 0 as hard, so that a win there also earns hard stars.
class HardFirstLevel final : public progression::ILevelDifficultyModifier {
 public:
  bool IsLevelHard(const LevelProxy& level) const override { return level.Index() == 0; }
};

class GameFlowTest : public FlowTest {
 protected:
  // A levelIndex of -2 means "same as index"; other values go to the flow unchanged, so a test can
  // pass -1 and see the flow fill it in.
  void Play(int index, int levelIndex = -2) {
    auto data = std::make_shared<LevelFlowParameters>();
    data->levelProxy = Main(index);
    data->levelIndex = levelIndex == -2 ? index : levelIndex;
    data->levelType = LevelType::Normal;
    GameFlow::StartNewGameFlow(data, [this] { ++flowsEnded; });
    // Set after the flow has started, so a callback that runs during the start still sees the
    // previous play's data.
    lastData = data;
  }

  static GameResult Won(int points, int stars) { return Result(GameResult::ResultType::Won, points, stars); }

  std::shared_ptr<LevelFlowParameters> lastData;
  int flowsEnded = 0;
};

TEST_F(GameFlowTest, OneFlowRunsAtATime) {
  // Holding the start view keeps the first flow running while the second request comes in.
  views->holdStart = true;
  Play(2, -1);
  EXPECT_EQ(lastData->levelIndex, 2);  // taken from the proxy before anything else
  ASSERT_TRUE(GameFlow::IsRunning());
  EXPECT_EQ(views->title, "Level 3");
  // This request is dropped: lastData now points at its parameters, but no second start view is
  // shown and its end callback is not called.
  Play(4);
  EXPECT_EQ(lastData->levelIndex, 4);
  EXPECT_EQ(views->shown, std::vector<std::string>{"start"});

  views->holdStart = false;
  views->startClosing = 0;
  // With the hold released, the waiting flow is stepped by hand to its end; the start view closes
  // with 0, a dismissal.
  Fiber fiber = GameFlow::Running()->FlowFiber();
  fiber.StepUntilTerminated();
  EXPECT_FALSE(GameFlow::IsRunning());
  EXPECT_EQ(flowsEnded, 1);                                    // the dropped request never ends
  EXPECT_EQ(views->shown, std::vector<std::string>{"start"});  // a dismissed start view leaves the map as it was
  EXPECT_EQ(GameFlow::LevelPlayedQueue().back(), "level_003");
}

TEST_F(GameFlowTest, AWinIsSavedThroughTheProgression) {
  registry->Register(std::make_shared<HardFirstLevel>());
  // Thresholds are indexed from zero, so passing entry 1 means two stars; the 100 on top keeps the
  // score clear of the boundary.
  const int points = Main(0).StarThresholds()[1] + 100;  // two stars
  views->gameClosing = Won(points, 2);
  Play(0);
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "result", "map"}));
  // The scripted game view plays no board, so the session is still in the state the flow left it
  // in when it opened the view.
  EXPECT_EQ(views->sessionStateWhilePlaying, SessionState::Initiating);
  EXPECT_EQ(Main(0).Points(), points);
  EXPECT_EQ(Main(0).Stars(), 2);
  EXPECT_EQ(progression->GetHardStars(Main(0)), 2);
  EXPECT_EQ(gates->updates, 1);
  EXPECT_EQ(views->resultStars, 2);
  ASSERT_TRUE(views->map);
  EXPECT_TRUE(views->map->didProgress);
  EXPECT_TRUE(views->map->levelToShowAtStartup == LevelProxy::Invalid());
  EXPECT_TRUE(views->map->levelToFocus == Main(1));
  // The setting holds a zero-based index: winning level 0 unlocks 1.
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 1);
  EXPECT_EQ(session->State(), SessionState::InActive);
  EXPECT_FALSE(GameFlow::IsRunning());
}

// Its first win reaches the end: the map's popups after a win run (the last level's popup among them), though no level
// opens; played again, it is no progress.
TEST_F(GameFlowTest, TheLastReleasedLevelHasNoNextLevelAndItsFirstWinReachesTheEnd) {
  const int last = progression->MaxAvailableLevel();
  // Earlier levels get points first, which leaves the last level as the one still to be won.
  for (int index = 0; index < last; ++index) Main(index).SetPoints(100);
  progression->Save();
  views->gameClosing = Won(9000, 3);
  // The player asks for the next level, but there is none: the map gets Invalid as the level to
  // show and keeps its focus on the last one.
  views->resultClosing = static_cast<int>(LevelResultAction::PlayNext);
  Play(last);
  ASSERT_TRUE(views->map);
  EXPECT_TRUE(views->map->didProgress);
  EXPECT_TRUE(views->map->levelToShowAtStartup == LevelProxy::Invalid());
  EXPECT_TRUE(views->map->levelToFocus == Main(last));
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, last);

  // Cleared so that the check below reads the second play's map data and not what the first play
  // left.
  views->map.reset();
  Play(last);
  EXPECT_FALSE(views->map->didProgress);
}

TEST_F(GameFlowTest, ViewsClosedFromOutsideCountAsDismissed) {
  // The in-level screen closed by the switch to another screen: the level was left, and the session ends.
  views->gameClosing = 0;
  // The 200 points are made during the play, yet the level's saved points stay 0 because it was
  // left, not won.
  views->onPlay = [this] { events->Emit(puzzle::GameEventType::GotPoints, {}, 200); };
  Play(1);
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "map"}));
  EXPECT_EQ(session->State(), SessionState::InActive);
  EXPECT_EQ(Main(1).Points(), 0);
  EXPECT_TRUE(views->map->levelToFocus == Main(1));

  // The result view closed so: as its Dismiss.
  views->shown.clear();
  // The hook outlives a play, so it is removed before the second case.
  views->onPlay = nullptr;
  views->gameClosing = Won(1600, 1);
  views->resultClosing = 0;
  Play(0);
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "result", "map"}));
  EXPECT_TRUE(views->map->levelToShowAtStartup == LevelProxy::Invalid());
  EXPECT_FALSE(GameFlow::IsRunning());
}

TEST_F(GameFlowTest, ALossShowsTheFailedViewAndCountsTheLoss) {
  views->gameClosing = GameResult{.GameResultType = GameResult::ResultType::Lost};
  // Replay sends the player back through the map, which opens the start view of the same level;
  // the flow does not restart the level itself.
  views->failedClosing = static_cast<int>(LevelResultAction::Replay);
  Play(3);
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "failed", "map"}));
  EXPECT_TRUE(views->map->levelToShowAtStartup == Main(3));
  EXPECT_TRUE(views->map->levelToFocus == Main(3));
  EXPECT_FALSE(views->map->didProgress);
  EXPECT_EQ(session->GetContinuousFailsForThisLevel(), 1);
  EXPECT_EQ(Main(3).Points(), 0);
}

TEST_F(GameFlowTest, TheFirstLevelOfANewPlayerSkipsTheStartView) {
  auto data = std::make_shared<NormalGameFlowData>();
  data->levelProxy = Main(0);
  data->levelType = LevelType::Normal;
  data->skipLevelStartupView = true;
  data->boosters = {StartBoosterType::ExtraMoves};
  views->gameClosing = Won(1500, 1);
  GameFlow::StartNewGameFlow(data);
  EXPECT_EQ(views->shown.front(), "game");
  EXPECT_EQ(session->StartingBoosters, std::vector{StartBoosterType::ExtraMoves});
  // The chosen boosters move to the session and the request's list is emptied.
  EXPECT_TRUE(data->boosters.empty());
}

TEST_F(GameFlowTest, APlayCountsForTheMainMapFeaturesThatRunWhenItStarts) {
  const auto rush = std::make_shared<liveops::TestHandler>("level-rush", false);
  liveops::FeatureWorld world({rush});
  const auto record = liveops::Record("rush-7", "level-rush", liveops::FeatureWorld::kNow - 60, 0);
  // Two instances are applied, but the expected lists hold one entry: the dummy has no place on
  // the main map.
  world.Apply({record, liveops::Record("d", "dummy", liveops::FeatureWorld::kNow - 60, 0)});
  ASSERT_TRUE(world.manager->ActivateFeature(rush, record));
  // The feature manager has to be registered before Play(), as the flow collects the running
  // features when it starts.
  repository.Register<liveops::IFeatureManager>(world.manager);
  Analytics catalogue(analytics, nullptr);

  views->gameClosing = Won(Main(0).StarThresholds()[0] + 10, 1);
  // Checks the session from inside the play, since the flow ends the session before Play()
  // returns. The captures by reference hold because the hook runs within this test.
  views->onPlay = [&] {
    ASSERT_EQ(session->FeaturesRelatedToSession.size(), 1u);
    EXPECT_EQ(session->FeaturesRelatedToSession.front()->Id(), "rush-7");
  };
  Play(0);
  ASSERT_EQ(lastData->featuresRelatedToFlow.size(), 1u);  // the dummy instance runs on no map
  EXPECT_EQ(lastData->featuresRelatedToFlow.front()->Id(), "rush-7");
  const auto started = analytics.Logged<Analytics::LevelStartedEvent>();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].PlayedFeatureInstanceId.value(), "rush-7");
  EXPECT_EQ(started[0].PlayedFeatureTypes.value(), "level-rush");
  // The context joins the map's name and the feature's type with a comma.
  EXPECT_EQ(started[0].Context.value(), "main,level-rush");
}

TEST_F(GameFlowTest, ANewPlayersFirstLevelLeadsToTheMapsFirstLook) {
  level::FirstTimeUserExperienceManager& experience =
      *repository.Register<IGuidedStart>(level::FirstTimeUserExperienceManager::CreateInstance());
  // Starts the flow directly, because Play() sets no skipLevelStartupView.
  const auto firstLevel = [this] {
    auto data = std::make_shared<NormalGameFlowData>();
    data->levelProxy = Main(0);
    data->levelType = LevelType::Normal;
    data->skipLevelStartupView = true;
    GameFlow::StartNewGameFlow(data);
  };

  // Leaving it: the map as everyone sees it, without its first look.
  experience.IsRunning = true;
  views->gameClosing = GameResult{.GameResultType = GameResult::ResultType::Quit};
  firstLevel();
  EXPECT_EQ(views->shown, (std::vector<std::string>{"game", "map"}));
  EXPECT_FALSE(experience.IsRunning);
  EXPECT_TRUE(views->map->levelToShowAtStartup == LevelProxy::Invalid());

  // Winning it: no result view, and after the first look the second level's start view.
  views->shown.clear();
  // The quit above cleared the flag, so it is set again for the winning case.
  experience.IsRunning = true;
  views->gameClosing = Won(Main(0).StarThresholds()[0], 1);
  firstLevel();
  EXPECT_EQ(views->shown, (std::vector<std::string>{"game", "map"}));
  EXPECT_TRUE(experience.IsRunning);  // the map runs its first look, and ends it
  EXPECT_TRUE(views->map->levelToShowAtStartup == Main(1));
  EXPECT_TRUE(views->map->levelToFocus == Main(0));
  EXPECT_TRUE(views->map->didProgress);
}

TEST(MapInitDataTest, EachClosingActionOpensTheMapAtItsPlace) {
  // This test has no fixture to register the types, so it does that itself.
  RegisterPlayTypes();
  const LevelProxy level(progression::MapIdentifier::Main, {4});
  const LevelProxy next = level.NextLevel();
  const auto dismiss = MapInitDataAfterResult(0, level, next, LevelType::Normal, true);
  EXPECT_TRUE(dismiss->levelToShowAtStartup == LevelProxy::Invalid());
  EXPECT_TRUE(dismiss->levelToFocus == next);
  EXPECT_EQ(dismiss->lastLevelPlayedType, "Normal");
  // Actions 0, 1 and 2 are dismiss, replay and play next. Replay shows the played level while the
  // focus goes to the next one; play next does the reverse.
  const auto replay = MapInitDataAfterResult(1, level, next, LevelType::Normal, false);
  EXPECT_TRUE(replay->levelToShowAtStartup == level);
  EXPECT_TRUE(replay->levelToFocus == next);
  const auto playNext = MapInitDataAfterResult(2, level, next, LevelType::Normal, true);
  EXPECT_TRUE(playNext->levelToShowAtStartup == next);
  EXPECT_TRUE(playNext->levelToFocus == level);
  // An action without a meaning gives null, not a default map. 7 is unknown after a result, and 2
  // is refused after a failure, where no next level was earned.
  EXPECT_FALSE(MapInitDataAfterResult(7, level, next, LevelType::Normal, true));
  EXPECT_FALSE(MapInitDataAfterFailure(2, level, LevelType::Normal));
}

}  // namespace
}  // namespace tobrin::level
