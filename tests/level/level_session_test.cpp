/*
 * Plays the shipped levels through a LevelSession and checks its moves, goals, stars, colours,
 * hard variants, losses in a row and free boosts. Most tests start a level with the fixture's
 * Start, drive the session by direct calls or by events on the bus, and then read its state and
 * the event types gathered in heard. Points and goal pieces have to be emitted before
 * TurnResolved, because it is on that event that the session decides whether the level is won or
 * lost.
 */
#include <gtest/gtest.h>

#include "core/random/random_sources.h"
#include "level_fixture.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;

class LevelSessionTest : public PlayTest {};

// Makes the levels of the main map hard that it is told of.
class HardLevels final : public progression::ILevelDifficultyModifier {
 public:
  bool IsLevelHard(const progression::LevelProxy& level) const override { return level.Index() == hardIndex; }
  // The map's levels count from 0, so -1 makes none of them hard until a test picks one.
  int hardIndex = -1;
};

TEST_F(LevelSessionTest, APlayStartsFromTheLevelAndCountsItsMoves) {
  Start(0);
  const auto level = Asset(0);
  EXPECT_EQ(session->MovesLeft, level->limit);
  EXPECT_EQ(session->GoalAmount(), level->goalAmount);
  const auto stars = Main(0).StarThresholds();
  EXPECT_EQ(session->StarThresholds(), std::vector<int>(stars.begin(), stars.end()));
  EXPECT_EQ(session->ColorPool().size(), level->enabledColours.size());
  session->UseMove();
  EXPECT_EQ(session->MovesLeft, level->limit - 1);
  EXPECT_EQ(session->MovesUsed, 1);
  // One move is gone already, so limit - 1 + 5 leaves limit + 4; ExtraMovesAdded keeps the 5
  // apart.
  session->AddExtraMoves(5);
  EXPECT_EQ(session->MovesLeft, level->limit + 4);
  EXPECT_EQ(session->ExtraMovesAdded, 5);
}

TEST_F(LevelSessionTest, AGoalReachedOnPointsEndsTheLevelWithAStar) {
  Start(0);
  Emit(GameEventType::GotPoints, Asset(0)->goalAmount + 100);
  // The goal counts as reached at once, but LevelComplete waits for the turn to resolve.
  EXPECT_TRUE(session->HasReachedGoal());
  Emit(GameEventType::TurnResolved);
  // Listeners after the session hear the end of the level before their own TurnResolved.
  EXPECT_EQ(heard, (std::vector{GameEventType::GotPoints, GameEventType::LevelComplete, GameEventType::TurnResolved}));
  EXPECT_EQ(session->StarsAchieved(), 1);
  // This does not follow UseMove: it is true here, where UseMove was never called, and false in
  // the test that runs out of moves, where it was.
  EXPECT_TRUE(session->HasUsedAnyMoves());
}

TEST_F(LevelSessionTest, AGoalMetBelowTheFirstThresholdStillEarnsOneStar) {
  Start(3);  // waffles
  const int waffles = session->GoalAmount();
  Emit(GameEventType::GotPoints, 100);
  // One event carries the whole amount as its value, so the goal is met in a single step.
  Emit(GameEventType::RemovedWaffle, waffles);
  Emit(GameEventType::TurnResolved);
  // Only 100 points were scored: winning lifts the score to the first threshold, which is what
  // earns the star.
  EXPECT_EQ(session->Points, session->StarThresholds()[0]);
  EXPECT_EQ(session->StarsAchieved(), 1);
}

TEST_F(LevelSessionTest, RunningOutOfMovesFailsTheLevel) {
  Start(0);
  session->MovesLeft = 1;
  session->UseMove();
  Emit(GameEventType::TurnResolved);
  EXPECT_EQ(session->State(), SessionState::NoMoreMoves);
  // The session sends LevelFailed while it handles TurnResolved, so the fixture's listener, added
  // after it, hears the failure first.
  EXPECT_EQ(heard.front(), GameEventType::LevelFailed);
  EXPECT_FALSE(session->HasUsedAnyMoves());
  session->UseContinue(false);
  EXPECT_EQ(session->State(), SessionState::Playing);
  EXPECT_EQ(session->continuesUsed, 1);
}

TEST_F(LevelSessionTest, ACollectLevelIsWonOnlyWhenEveryColourIsCollected) {
  Start(2);
  const auto level = Asset(2);
  const auto& pool = session->ColorPool();
  // Stops the test here if the pool is not as expected, since pool[0] is read next.
  ASSERT_EQ(pool.size(), 4u);
  // The pool may hold other colours than the level lists. The session is asked by the pool's
  // colour, while the level's amount is looked up by the enabled colour at the same position.
  EXPECT_EQ(session->GetRemainingToCollect(pool[0]),
            level->amountPerColor.at(static_cast<size_t>(level->enabledColours.at(0))));
  // A colour that is not to be collected gives -1, which sets it apart from a finished one.
  EXPECT_EQ(session->GetRemainingToCollect(PieceColor::Unknown), -1);
  // Far more points and progress than the goal asks for, but one colour short.
  Emit(GameEventType::GotPoints, 100000);
  EXPECT_FALSE(session->HasReachedGoal());
  EXPECT_EQ(session->GoalProgress(), 0);
  EXPECT_EQ(session->GoalAmount(), level->goalAmount);
}

TEST_F(LevelSessionTest, AHardPointsLevelRaisesItsGoalAndStarsOnce) {
  auto hard = std::make_shared<HardLevels>();
  hard->hardIndex = 0;
  registry->Register(hard);
  const auto level = Asset(0);
  // Written into the loaded level itself, so it has to happen before Start, which plays that same
  // level.
  level->hardLevelParameters = {.limit = 12, .goalAmountToAd = 500};
  Start(0);
  EXPECT_TRUE(session->IsHard());
  EXPECT_EQ(session->MovesLeft, 12);
  // The hard limit replaces the moves, but the 500 is added to the goal and to each threshold:
  // 1000 would become 1500, and 2000 if it were added twice.
  EXPECT_EQ(session->GoalAmount(), level->goalAmount + 500);
  const auto stars = Main(0).StarThresholds();
  EXPECT_EQ(session->StarThresholds(), (std::vector<int>{stars[0] + 500, stars[1] + 500, stars[2] + 500}));

  // Made hard without a hard move limit of its own, a level still has its moves.
  level->hardLevelParameters = {};
  Start(0);
  EXPECT_TRUE(session->IsHard());
  EXPECT_EQ(session->MovesLeft, level->limit);
}

TEST_F(LevelSessionTest, ALevelShowsTheSameColoursInEveryPlay) {
  Start(1);
  const auto first = session->ColorPool();
  core::EngineRandom().Range(0, 1000);  // the game's sequence moves on between plays
  Start(1);
  // Equal although the engine's random sequence was moved on in between, so the pool cannot depend
  // on where that sequence stands.
  EXPECT_EQ(session->ColorPool(), first);
  Start(5);
  EXPECT_EQ(session->ColorPool().size(), 5u);

  Asset(1)->noRandomColorSeed = true;
  Start(1);
  EXPECT_EQ(session->ColorPool(), Asset(1)->enabledColours);
  for (int draw = 0; draw < 20; ++draw) {
    // A count of exactly one shows both that the drawn colour is in the pool and that the pool
    // holds it once.
    EXPECT_TRUE(std::ranges::count(session->ColorPool(), session->GetRandomColor()) == 1);
  }
}

TEST_F(LevelSessionTest, LossesInARowCountPerLevel) {
  auto play = [&](int index, GameResult::ResultType result) {
    LevelFlowParameters parameters;
    // Index 7 borrows level 1 and index 8 level 2; the losses are counted by levelIndex, not by
    // the level borrowed.
    parameters.levelProxy = Main(index % 6);
    parameters.levelIndex = index;
    session->StartNewGame(parameters, {}, session->CreateSessionID(), true);
    session->End(result);
  };
  for (int loss = 0; loss < 3; ++loss) play(7, GameResult::ResultType::Lost);
  play(7, GameResult::ResultType::Won);
  play(7, GameResult::ResultType::Quit);
  play(7, GameResult::ResultType::Lost);
  session->LevelId = 7;
  // Three losses and the last one make 4: the win and the quit between them neither add to the
  // count nor clear it.
  EXPECT_EQ(session->GetContinuousFailsForThisLevel(), 4);
  EXPECT_EQ(heard.back(), GameEventType::FailedLevelInRow);
  play(8, GameResult::ResultType::Lost);
  EXPECT_EQ(session->GetContinuousFailsForThisLevel(), 1);
  EXPECT_EQ(session->State(), SessionState::InActive);
}

TEST_F(LevelSessionTest, TheFirstFreeBoostIsAlwaysExtraMoves) {
  Start(0);
  // Ten draws, so that a random choice would hardly pass by luck.
  for (int draw = 0; draw < 10; ++draw) EXPECT_EQ(session->GetRandomFreeBee(true), FreeBoostType::ExtraMove);
  EXPECT_TRUE(session->PaidForFreeGoodie);
  Emit(GameEventType::WatchedFreeBoost);
  EXPECT_EQ(session->FreeBeeVideosWatched, 1);
}

TEST_F(LevelSessionTest, FreeBoostVideosAreCountedAcrossPlays) {
  // Made before the events are emitted, because it counts what it hears on the bus.
  GameStatistics statistics(*events, *saveGame->store);
  Emit(GameEventType::WatchedFreeBoost);
  Emit(GameEventType::WatchedFreeBoost);
  EXPECT_EQ(statistics.TotalFreeBeesWatched(), 2);
  GameStatistics::PersistableState mine, theirs;
  mine.TotalFreeBeesWatched = 2;
  theirs.TotalFreeBeesWatched = 5;
  mine.MergeFromOther(theirs, nullptr);
  // Merging takes the larger count, 5, and not the sum of 7.
  EXPECT_EQ(mine.TotalFreeBeesWatched, 5);
}

TEST_F(LevelSessionTest, TheSessionKeepsItsLevelWhenTheMapUnloadsTheLevels) {
  Start(0);
  progression::LevelStub::UnloadAllLevels();
  ASSERT_NE(session->Level(), nullptr);
  EXPECT_EQ(session->Level()->goalType, GoalType::Points);
}

TEST(AftermathTest, BonusPiecesRarelyRepeatTheirKind) {
  EXPECT_EQ(Aftermath::GetRandomIndexForBoosterType(0, 0, -1), 0);
  // An empty range gives 0, not its start of 2.
  EXPECT_EQ(Aftermath::GetRandomIndexForBoosterType(2, 2, 1), 0);
  int repeats = 0;
  for (int draw = 0; draw < 300; ++draw) {
    const int index = Aftermath::GetRandomIndexForBoosterType(0, 3, 1);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    repeats += index == 1 ? 1 : 0;
  }
  // About 300 / 27, or 11, repeats are expected, while a plain draw among three would give about
  // 100; 30 lies well between them.
  EXPECT_LT(repeats, 30);  // only when three draws in a row hit it, one time in 27
}

TEST_F(LevelSessionTest, ASessionWithoutABoardHasNoBonusPhase) {
  Start(0);
  EXPECT_FALSE(session->IsInAfterMath());
  EXPECT_EQ(session->GetAftermath(), nullptr);
}

}  // namespace
}  // namespace tobrin::level
