/*
 * Plays the shipped tournament levels through the real game flow and checks what the tournament
 * manager makes of the standings: unlocked levels, stars, lives and scores waiting to be sent.
 * Most tests first call Hold, which joins a tournament with chosen scores and period, then either
 * ask the manager directly or call Play, which runs one level to its end. Scripted views decide
 * how each screen closes and record what was shown, and the fake cloud answers the requests.
 * Clock, stored client state and kept score outlast a test, so the fixture resets them on both
 * sides or on the way out.
 */
#include <climits>

#include <gmock/gmock.h>

#include "base/files.h"
#include "core/json/json_serializer.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "events/tournament/tournament_level_game_flow.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_map_elements.h"
#include "events/tournament_fixture.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/events/tournament_celebrations.h"
#include "level/analytics/game_analytics.h"
#include "level/flow_fixture.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/tournament/tournament_level_database.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::events {
namespace {

using level::GameResult;
using progression::LevelProxy;
using progression::TournamentLevelDatabase;
using testing::ElementsAre;

TEST(TournamentLevelDatabaseTest, APeriodTakesTheAlternativesInTurn) {
  struct Case {
    int period, alternatives, variant;
  };
  // The variant is the remainder of the period by the number of alternatives: 17 of 5 gives 2 and
  // 20 of 5 gives 0. A negative period gives 0, not a negative index, and zero alternatives give 0
  // without a division.
  for (const Case& c : {Case{17, 5, 2}, Case{20, 5, 0}, Case{-1, 3, 0}, Case{1, 3, 1}, Case{5, 3, 2}, Case{4, 0, 0}}) {
    EXPECT_EQ(TournamentLevelDatabase::VariantForPeriod(c.period, c.alternatives), c.variant)
        << c.period << " of " << c.alternatives;
  }
}

// The shipped tournament levels, played through the tournament's client against a fake service.
class TournamentLevelsTest : public level::FlowTest {
 protected:
  // The clock and the configuration are set before the manager is registered and any flow can run.
  // Forget comes last, so that each test starts outside a tournament and with no kept score.
  TournamentLevelsTest() {
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    WallClock::Set(kStart);
    configuration.SetConfig(TournamentConfig{});
    repository.Register(manager);
    // The same object is registered under the interface as well, so code that asks for level
    // progress sees the scores that the tests put into the manager.
    repository.Register<progression::ITournamentLevelProgress>(manager);
    TournamentLevelGameFlow::Register();
    Forget();
  }
  ~TournamentLevelsTest() override {
    Forget();
    WallClock::Reset();
  }
  // The device's storage outlives a test.
  void Forget() {
    // The joined state belongs to the client and the unsent score is set through the manager, so
    // both are cleared.
    client->Reset();
    manager->SetPersistedUnsubmittedScore(std::nullopt);
  }

  // The player's standings in period `period`, with its scores by level.
  void Hold(const std::string& scores, int period = 4) {
    // Standings always writes period 4, and the 13 characters replaced are exactly `"periodId":
    // 4`, so another period can be put in without touching the rest. The second entrant gives the
    // player a competitor with 10 points on the first level.
    std::string answer = Standings({{"me", scores}, {"aa", R"({"0": 10})"}});
    answer.replace(answer.find("\"periodId\": 4"), 13, fmt::format("\"periodId\": {}", period));
    cloud.Answer<cloud::TournamentJoinRequest>(answer);
    RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));
    // A failed ASSERT returns only from Hold, and the calling test carries on without a
    // tournament.
    ASSERT_TRUE(client->TournamentJoined());
  }
  std::shared_ptr<TournamentLevelDatabase> Database() const { return manager->LevelDatabase(); }

  // Plays tournament level `dot` through the flow that the game starts for it.
  void Play(int dot) {
    auto parameters = std::make_shared<level::LevelFlowParameters>();
    // The proxy comes from the manager, so the alternative played is the one for the period joined
    // in Hold. Nothing here checks that the level is unlocked, which lets a test play level 5
    // straight away.
    parameters->levelProxy = manager->GetTournamentLevel(dot);
    parameters->levelIndex = dot;
    parameters->levelType = level::LevelType::Tournament;
    level::GameFlow::StartNewGameFlow(parameters);
    // The flow runs over several frames; the checks after Play rely on it having ended.
    StepUntil([] { return !level::GameFlow::IsRunning(); });
  }

  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  FakeCloud cloud;
  std::shared_ptr<TournamentCloudManager> client =
      std::make_shared<TournamentCloudManager>(account, cloud.requestFactory);
  FakeConfiguration configuration;
  playerdata::TimeStampManager timers;
  puzzle::GameEventManager gameEvents;
  FakeTournamentCelebrations celebrations;
  // The manager is handed the client, the timers and the other members by reference, so it is
  // declared after them and destroyed before them.
  std::shared_ptr<TournamentManager> manager =
      std::make_shared<TournamentManager>(timers, ConfigGetter<TournamentConfig>(configuration), gameEvents,
                                          celebrations, *client, saveGame->Facade(), *saveGame->store);
};

TEST_F(TournamentLevelsTest, SixLevelsOfThreeAlternativesShipWithTheGame) {
  const auto database = Database();
  ASSERT_TRUE(database);
  ASSERT_EQ(database->NumberOfAvailableLevels(), TournamentManager::AMOUNT_OF_LEVELS);
  EXPECT_EQ(database->GetAnalyticsDescriptor(), "tournament");
  for (int dot = 0; dot < TournamentManager::AMOUNT_OF_LEVELS; ++dot) {
    const LevelProxy group = database->GetLevel(dot);
    // Each of the six entries is a group, and its children are the playable alternatives. A plain
    // level in its place would fail this cast.
    const auto asset = std::dynamic_pointer_cast<progression::LevelGroupAsset>(group.LevelAsset());
    ASSERT_TRUE(asset) << dot;
    EXPECT_EQ(asset->NumberOfAvailableLevels(), 3);
    for (int alternative = 0; alternative < 3; ++alternative) {
      const LevelProxy level = group.CreateChildProxy(alternative);
      EXPECT_TRUE(std::dynamic_pointer_cast<progression::NormalLevelMetaData>(level.LevelMetaData())) << dot;
      EXPECT_TRUE(std::dynamic_pointer_cast<puzzle::Level>(level.LevelAsset())) << dot;
    }
  }
  // Without a tournament the first alternative plays; a level number beyond the six is the last one.
  EXPECT_THAT(database->GetTournamentLevel(2).IndexPath(), ElementsAre(2, 0));
  // Level number 9 is held to the last index, 5, and the second number in the path is the
  // alternative.
  EXPECT_THAT(database->GetTournamentLevel(9).IndexPath(), ElementsAre(5, 0));
}

// The service's competitors play each level to a share of its two-star score, which must be one that its
// alternatives ask for.
TEST_F(TournamentLevelsTest, TheServiceKnowsTheTwoStarScoresOfTheLevels) {
  const auto text = TryReadFile(Resources::Folder() / "Service/Tournaments.json");
  ASSERT_TRUE(text);
  const auto twoStars = ParseJson(*text).AsMap()["twoStars"].AsList();
  ASSERT_EQ(twoStars.size(), static_cast<size_t>(TournamentManager::AMOUNT_OF_LEVELS));
  for (int dot = 0; dot < TournamentManager::AMOUNT_OF_LEVELS; ++dot) {
    const LevelProxy group = Database()->GetLevel(dot);
    const auto asset = std::dynamic_pointer_cast<progression::LevelGroupAsset>(group.LevelAsset());
    ASSERT_TRUE(asset);
    // The starting values make the first alternative set both bounds. A group without alternatives
    // would leave INT_MAX in place and fail the first check below.
    int lowest = INT_MAX;
    int highest = 0;
    for (int alternative = 0; alternative < asset->NumberOfAvailableLevels(); ++alternative) {
      // Index 1 is the two-star threshold, as the thresholds run from one star at index 0 to three
      // at index 2.
      const int limit = group.CreateChildProxy(alternative).StarThresholds()[1];
      lowest = std::min(lowest, limit);
      highest = std::max(highest, limit);
    }
    EXPECT_GE(twoStars[dot].AsInt(), lowest) << dot;
    EXPECT_LE(twoStars[dot].AsInt(), highest) << dot;
  }
}

TEST_F(TournamentLevelsTest, ProgressIsReadFromTheStandingsOfThePeriod) {
  Hold(R"({"0": 1200, "1": 900})", 5);
  // Levels 0 and 1 have scores, so level 2 is the next one open. It has no score yet and so is not
  // completed.
  EXPECT_EQ(manager->GetHighestUnlockedLevel(), 2);
  EXPECT_TRUE(manager->IsDotCompleted(1));
  EXPECT_FALSE(manager->IsDotCompleted(2));
  EXPECT_FALSE(manager->UserCompletedTournament());
  EXPECT_THAT(manager->GetTournamentLevel(1).IndexPath(), ElementsAre(1, 2));  // period 5 of three alternatives

  // A played level's record is that level's, whichever alternative the proxy leads to.
  const LevelProxy level = manager->GetTournamentLevel(1);
  EXPECT_EQ(level.Points(), 900);
  // The record belongs to the level's group: alternative 1 of level 0 reports 1200 even though
  // period 5 plays alternative 2.
  EXPECT_EQ(Database()->GetLevel(0).CreateChildProxy(1).Points(), 1200);
}

TEST_F(TournamentLevelsTest, StarsCountTheThresholdsThatTheBestReaches) {
  // Period 4 plays the second alternative of each level.
  const auto thresholds = [this](int dot) { return Database()->GetLevel(dot).CreateChildProxy(1).StarThresholds(); };
  // The scores sit around the limits: one above two stars, one below the first star, and exactly
  // on three stars. A score equal to a threshold earns its star.
  Hold(fmt::format(R"({{"0": {}, "1": {}, "2": {}, "3": 1, "4": 1, "5": 1}})", thresholds(0)[1] + 1,
                   thresholds(1)[0] - 1, thresholds(2)[2]));
  ASSERT_EQ(manager->GetScoreForDot(0), thresholds(0)[1] + 1) << thresholds(0)[1];
  EXPECT_EQ(manager->GetStarsForDot(0), 2);
  EXPECT_EQ(manager->GetStarsForDot(1), 0);
  EXPECT_EQ(manager->GetStarsForDot(2), 3);
  EXPECT_EQ(manager->GetStarsForDot(3), 0);
  // With all six levels scored there is no seventh to open, so the answer stays at the last index.
  // A score of 1 counts as played although it earns no star.
  EXPECT_EQ(manager->GetHighestUnlockedLevel(), 5);
  EXPECT_TRUE(manager->UserCompletedTournament());
  EXPECT_EQ(manager->GetTournamentLevel(0).Stars(), 2);
}

// The arena's dots: the first is played, the second open with nothing yet, the rest locked; each button carries its
// level's number.
TEST_F(TournamentLevelsTest, ADotShowsItsLevelsBestAndStarsOnceTheLevelBeforeItHasAScore) {
  const auto thresholds = Database()->GetLevel(0).CreateChildProxy(1).StarThresholds();
  // A best exactly on the first threshold gives one star and opens the second dot, while the third
  // stays locked because the second has no score.
  Hold(fmt::format(R"({{"0": {}}})", thresholds[0]));
  std::vector<Ref<TournamentDot>> dots;
  for (int index = 0; index < TournamentManager::AMOUNT_OF_LEVELS; ++index) {
    const Ref<TournamentDot> dot = Resources::Require<Template>("Tournament/Dot")->Instantiate<TournamentDot>();
    dot->DotId = dot->LevelId = index;
    dot->Initialize(index);
    dots.push_back(dot);
  }
  const auto shownStars = [](const Ref<TournamentDot>& dot) {
    return std::ranges::count_if(dot->stars, [](const Ref<SceneObject>& star) { return star->IsActiveSelf(); });
  };
  EXPECT_TRUE(dots[0]->enabledRoot->IsActiveSelf());
  EXPECT_EQ(dots[0]->maxScoreLabel->Text(), views::L::FormatNumber(thresholds[0]));
  EXPECT_EQ(shownStars(dots[0]), 1);
  EXPECT_TRUE(dots[1]->IsUnlocked());
  EXPECT_EQ(dots[1]->maxScoreLabel->Text(), "0");
  EXPECT_EQ(shownStars(dots[1]), 0);
  for (int index = 2; index < TournamentManager::AMOUNT_OF_LEVELS; ++index) {
    EXPECT_FALSE(dots[index]->IsUnlocked()) << index;
    EXPECT_TRUE(dots[index]->disabledRoot->IsActiveSelf()) << index;
    EXPECT_FALSE(dots[index]->enabledRoot->IsActiveSelf()) << index;
  }
  for (int index = 0; index < TournamentManager::AMOUNT_OF_LEVELS; ++index) {
    EXPECT_EQ(ui::GetButton(*dots[index])->Payload().As<int>(), index);
  }
  // Having a score is not enough for the completed mark: this dot has one star of three.
  EXPECT_FALSE(dots[0]->completedRoot->IsActiveSelf());
}

TEST_F(TournamentLevelsTest, AWinIsKeptUntilTheServiceHasItAndThenShowsItsResult) {
  Hold("{}");
  views->gameClosing = Any(Result(GameResult::ResultType::Won, 4000, 2));
  // The points are put on the session as well as in the closing result, both as 4000, so the two
  // agree when the flow ends.
  views->onPlay = [this] { session->Points = 4000; };
  views->resultClosing = static_cast<int>(level::LevelResultAction::PlayNext);
  std::optional<LocalScore> keptWhileSending;
  cloud.servers[std::string(cloud::TournamentSubmitRequest::kEndpoint)] = [&](const Hashtable&) {
    // Read inside the service's handler, this shows what is stored while the request is under way.
    // A score stored only after a failure would be lost if the game stopped at this moment.
    keptWhileSending = manager->PersistedUnsubmittedScore();
    return Standings({{"me", R"({"3": 4000})"}});
  };
  Play(3);
  ASSERT_TRUE(keptWhileSending);
  EXPECT_EQ(keptWhileSending->Leaderboard, 3);
  EXPECT_EQ(keptWhileSending->Score, 4000);
  // Once the service has answered with the new standings, the stored copy is gone and cannot be
  // sent a second time.
  EXPECT_FALSE(manager->PersistedUnsubmittedScore());
  EXPECT_THAT(views->shown, ElementsAre("start", "game", "progress Submitting Score", "result", "TournamentView"))
      << cloud.calls.back().endpoint;
  ASSERT_EQ(views->viewParameters.size(), 1u);
  // PlayNext after level 3 hands level 4 to the tournament screen, while `PlayingDotId` still
  // names the level just played.
  EXPECT_EQ(views->viewParameters[0].As<int>(), 4);
  EXPECT_EQ(manager->PlayingDotId, 3);
  // A win leaves all five lives.
  EXPECT_EQ(manager->GetNumberOfLives(), 5);
}

TEST_F(TournamentLevelsTest, AWinThatCannotBeSentStaysForTheTournamentScreen) {
  Hold("{}");
  views->gameClosing = Any(Result(GameResult::ResultType::Won, 4000, 2));
  views->onPlay = [this] { session->Points = 4000; };
  // Cleared only after Hold, which needs an answer to its join. The submission then finds no
  // server.
  cloud.servers.clear();
  Play(5);
  const auto kept = manager->PersistedUnsubmittedScore();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Leaderboard, 5);
  EXPECT_EQ(kept->Score, 4000);
  // No result screen appears without an answer from the service, and the tournament screen opens
  // without a level to start.
  EXPECT_THAT(views->shown, ElementsAre("start", "game", "progress Submitting Score", "TournamentView"));
  EXPECT_TRUE(views->viewParameters.empty());
}

TEST_F(TournamentLevelsTest, LossesAndQuitsAfterAMoveCostALife) {
  Hold("{}");
  struct Case {
    GameResult result;
    Any failedClosing;
    int livesUsed;
    std::vector<std::string> shown;
    // The level passed to the tournament screen to be started again: 2, the one just played, after
    // Replay, and nothing in the other cases.
    std::optional<int> startsAgain;
  };
  const Case cases[] = {
      {Result(GameResult::ResultType::Lost, 10, 0),
       static_cast<int>(level::LevelResultAction::Replay),
       1,
       {"start", "game", "failed", "TournamentView"},
       2},
      {Result(GameResult::ResultType::Lost, 10, 0),
       static_cast<int>(level::LevelResultAction::PlayNext),
       1,
       {"start", "game", "failed", "TournamentView"},
       std::nullopt},
      {Result(GameResult::ResultType::Quit, 10, 0, true), 0, 1, {"start", "game", "TournamentView"}, std::nullopt},
      {Result(GameResult::ResultType::Quit, 0, 0, false), 0, 0, {"start", "game", "TournamentView"}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Lives carry over between the cases, so they are filled up to five for each one to be counted
    // on its own.
    manager->FillLives();
    views->shown.clear();
    views->gameClosing = Any(c.result);
    views->failedClosing = c.failedClosing;
    Play(2);
    EXPECT_EQ(manager->GetNumberOfLives(), 5 - c.livesUsed);
    EXPECT_EQ(views->shown, c.shown);
    EXPECT_EQ(views->viewParameters.empty() ? std::nullopt : std::optional(views->viewParameters[0].As<int>()),
              c.startsAgain);
  }
  // A lost or abandoned level is not submitted, even with 10 points on it.
  EXPECT_EQ(static_cast<int>(std::ranges::count(cloud.calls, "/game/v1/tournament/submit", &FakeCloud::Call::endpoint)),
            0);
}

TEST_F(TournamentLevelsTest, BackingOutOfTheStartCostsNothing) {
  Hold("{}");
  // Closing the start screen with 0 ends the flow before the game screen, so no life is taken.
  views->startClosing = 0;
  Play(0);
  EXPECT_THAT(views->shown, ElementsAre("start"));
  EXPECT_EQ(manager->GetNumberOfLives(), 5);
}

TEST_F(TournamentLevelsTest, ALevelEventNamesTheTournamentLevelAndPeriod) {
  Hold("{}", 7);
  level::Analytics catalogue(analytics, nullptr);
  Start(0);
  manager->PlayingDotId = 2;
  catalogue.LogLevelCompletedBeforeAftermath(0, 1, level::LevelType::Tournament);
  const auto logged = analytics.Logged<level::Analytics::MissionCompletedBeforeAftermathEvent>();
  ASSERT_FALSE(logged.empty());
  // Logged levels count from one, so dot 2 appears as 3, while the period is logged as it is.
  EXPECT_EQ(logged.back().TournamentLevel.value(), 3);
  EXPECT_EQ(logged.back().TournamentPeriod.value(), 7);

  EXPECT_TRUE(level::Analytics::IsNormalLevel(*session));
  // The session is the same in both checks; the manager's flag alone turns it into a tournament
  // level.
  manager->PlayingTournamentLevel = true;
  EXPECT_FALSE(level::Analytics::IsNormalLevel(*session));
}

}  // namespace
}  // namespace tobrin::events
