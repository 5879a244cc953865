/*
 * Checks which analytics events the catalogue logs and what their fields hold. The fixture adds an
 * Analytics object that writes to the play fixture's recorder and reports milestone names to a
 * fake external tracker. A test sets up a session or progress, calls a Log method, then reads the
 * newest event of a type through Last and the milestones from tracked. Much of it concerns
 * optional fields, which must stay empty, not zero, when there is nothing to report.
 */
#include "level/analytics/game_analytics.h"

#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/device/system_info_helper.h"

namespace tobrin::level {
namespace {

struct TrackedMilestones final : analytics::IExternalAnalytics {
  void RegisterListener(std::shared_ptr<analytics::IExternalAnalyticsListener>) override {}
  // Keeps the name and drops the payload, since the tests compare milestone names alone.
  void Track(std::string_view eventName, const Any&) override { tracked.emplace_back(eventName); }
  std::vector<std::string> tracked;
};

struct GameAnalyticsTest : PlayTest {
  GameAnalyticsTest() : catalogue(analytics, &milestones) {}

  // A missing event fails the test through EXPECT_FALSE, which does not stop it, so an empty event
  // is returned to avoid calling back() on an empty list.
  template <class E>
  E Last() const {
    const auto logged = analytics.Logged<E>();
    EXPECT_FALSE(logged.empty());
    return logged.empty() ? E() : logged.back();
  }

  // Declared before catalogue, which is given its address and so must be constructed later and
  // destroyed earlier.
  TrackedMilestones milestones;
  Analytics catalogue;
};

TEST_F(GameAnalyticsTest, AFreebieAddsAMoveOnlyWhenOneWasTaken) {
  Start(0);
  struct Case {
    bool paid;
    int videos;
    FreeBoostType type;
    std::optional<std::string> freebieType;
    int movesAdded;
  };
  // A freebie counts as taken when it was paid for or a video was watched. In the first case
  // neither happened, so the type is left out although the session holds one. A PowerPiece is
  // reported as a type but adds 0 moves.
  for (const Case& c : {Case{false, 0, FreeBoostType::ExtraMove, std::nullopt, 0},
                        Case{true, 0, FreeBoostType::ExtraMove, "ExtraMove", 1},
                        Case{false, 1, FreeBoostType::ExtraMove, "ExtraMove", 1},
                        Case{true, 0, FreeBoostType::PowerPiece, "PowerPiece", 0}}) {
    session->PaidForFreeGoodie = c.paid;
    session->FreeBeeVideosWatched = c.videos;
    session->LastFreeBoostType = c.type;
    catalogue.LogLevelFailed(*session);
    const auto event = Last<Analytics::LevelFailedEvent>();
    EXPECT_EQ(static_cast<std::optional<std::string>>(event.FreebieType), c.freebieType);
    EXPECT_EQ(event.MovesAddedByFreebie.value(), c.movesAdded);
  }
}

TEST_F(GameAnalyticsTest, ALevelEventDescribesTheLevelAndTheSession) {
  Start(1);
  session->StartingBoosters = {puzzle::StartBoosterType::ExtraMoves, puzzle::StartBoosterType::PowerPieces};
  catalogue.LogLevelStarted(*session);
  const auto started = Last<Analytics::LevelStartedEvent>();
  // Start takes an index and the event a human number, so index 1 is reported as 2.
  EXPECT_EQ(started.LevelNumber.value(), 2);
  EXPECT_EQ(started.GateNumber.value(), 0);
  EXPECT_EQ(started.LevelFilename.value(), Main(1).LevelAssetName());
  EXPECT_EQ(started.LevelSessionId.value(), session->SessionId.Id);
  EXPECT_EQ(started.Context.value(), "main");
  EXPECT_EQ(started.AssetBundleName.value(), "");  // the shipped database comes in no bundle
  EXPECT_EQ(started.AssetBundleUrl.value(), "");
  // A shipped database's revision is the app's own build.
  EXPECT_EQ(started.LevelDatabaseRevision.value(), std::stoi(platform::SystemInfoHelper::BundleVersion()));
  EXPECT_FALSE(started.LevelCollection.has_value());
  EXPECT_EQ(started.PreGameBoostersUsed.value(), 2);
  EXPECT_EQ(milestones.tracked, std::vector<std::string>{"level_started"});

  catalogue.LogLevelAbandoned(*session);
  // The 5 moves come from the ExtraMoves booster among the two chosen above.
  EXPECT_EQ(Last<Analytics::LevelAbandonedEvent>().MovesAddedByPreGameBooster.value(), 5);
}

TEST_F(GameAnalyticsTest, MilestonesComeWithTheFirstWinOfTheirLevel) {
  // Levels 1 and 2 are won first, so that index 2 is the next level to be won when it is completed
  // below.
  for (int index = 0; index < 2; ++index) Main(index).SaveSessionAccomplishment(100, false);
  progression->Save();
  Start(2);
  session->Points = 500;
  catalogue.LogLevelCompleted(*session, true);
  EXPECT_EQ(milestones.tracked, std::vector<std::string>{"level_3_completed"});
  const auto completed = Last<Analytics::LevelCompletedEvent>();
  EXPECT_TRUE(completed.FirstComplete.value());
  EXPECT_EQ(completed.LevelPoints.value(), 500);
  // Winning level 3 for the first time opens the one after it, hence 4.
  EXPECT_EQ(completed.ReachedLevelNumber.value(), 4);

  Main(2).SaveSessionAccomplishment(500, false);
  progression->Save();
  // Cleared so that the check below sees just what the repeated win tracks, which must be nothing.
  milestones.tracked.clear();
  catalogue.LogLevelCompleted(*session, false);
  EXPECT_TRUE(milestones.tracked.empty());
  EXPECT_FALSE(Last<Analytics::LevelCompletedEvent>().ReachedLevelNumber.has_value());
}

TEST_F(GameAnalyticsTest, AGateUnlockedWithFewerThanThreeKeysOrQuestsWasBought) {
  // Three keys and no quests are enough, so this is no purchase. The index 0 appears as gate 1 in
  // the milestone.
  catalogue.LogUnlockedGate(0, 3, 0);
  EXPECT_FALSE(Last<Analytics::GateUnlockedEvent>().GateUnlockedByPurchase.value());
  EXPECT_EQ(milestones.tracked, std::vector<std::string>{"gate_1_unlocked"});
  catalogue.LogUnlockedGate(1, 2, 0);
  EXPECT_TRUE(Last<Analytics::GateUnlockedEvent>().GateUnlockedByPurchase.value());
  // Still one entry: unlocking the gate with index 1 added no milestone.
  EXPECT_EQ(milestones.tracked.size(), 1u);

  catalogue.LogReachedGate(25);
  EXPECT_EQ(Last<Analytics::GateReachedEvent>().GateID.value(), 25);
  // Reaching a gate also updates the push tags, where the number is kept as text.
  EXPECT_EQ(catalogue.PushTags().at("gateReached"), "25");
}

TEST_F(GameAnalyticsTest, ItemsAndRestoresTakeWhatIsThere) {
  // Coin comes twice and the event reports 30, not the sum of 40. A name the event has no field
  // for, such as Unknown, does not disturb the others.
  catalogue.LogItemsRecieved({{"Coin", 10}, {"ExtraMoves", 2}, {"Coin", 30}, {"Unknown", 7}}, "one-life", "id", "0");
  const auto items = Last<Analytics::ItemsRecieved>();
  EXPECT_EQ(items.Coin.value(), 30);
  EXPECT_EQ(items.BoosterExtraMoves.value(), 2);
  EXPECT_FALSE(items.TicketGold.has_value());

  // An amount of 0 and an empty list leave the fields unset instead of reporting zeros.
  catalogue.LogRestoredUserItems({}, 0);
  const auto nothing = Last<Analytics::RestoredUserItemsEvent>();
  EXPECT_FALSE(nothing.AmountReceived.has_value());
  EXPECT_FALSE(nothing.BoosterExtraMoves.has_value());
  catalogue.LogRestoredUserItems({{puzzle::StartBoosterType::PiecePainter, 2}}, 50);
  EXPECT_EQ(Last<Analytics::RestoredUserItemsEvent>().BoosterPiecePainter.value(), 2);
  EXPECT_EQ(Last<Analytics::RestoredUserItemsEvent>().AmountReceived.value(), 50);
}

TEST_F(GameAnalyticsTest, AMissionNameIsCutAndGateQuestsAreCountedApart) {
  Start(0);
  session->Level()->name = std::string(100, 'x');
  // The logging call below takes no session, so the one with the long name is put where it can be
  // looked up.
  repository.Register(session);
  catalogue.LogLevelCompletedBeforeAftermath(0, 1234, LevelType::Normal);
  const auto mission = Last<Analytics::MissionCompletedBeforeAftermathEvent>();
  EXPECT_EQ(mission.MissionName.value().size(), 70u);
  EXPECT_EQ(mission.MissionId.value(), 1);
  EXPECT_EQ(mission.MissionPoints.value(), 1234);
  EXPECT_FALSE(mission.DailyQuestNumber.has_value());

  catalogue.LogLevelCompletedBeforeAftermath(0, 1, LevelType::DailyQuest, {.dailyQuestNumber = 3});
  // The quest number goes into the millions: 3 * 1,000,000 plus level number 1. That keeps the id
  // apart from the plain 1 of the normal level above.
  EXPECT_EQ(Last<Analytics::MissionCompletedBeforeAftermathEvent>().MissionId.value(), 3'000'001);
  EXPECT_EQ(Last<Analytics::MissionCompletedBeforeAftermathEvent>().DailyQuestNumber.value(), 3);
}

TEST(DebugCoinsModifiedEventTest, AmountsAreText) {
  const Analytics::DebugCoinsModifiedEvent event(10, 25, "shop");
  EXPECT_EQ(event.OldAmount.value(), "10");
  EXPECT_EQ(event.NewAmount.value(), "25");
}

}  // namespace
}  // namespace tobrin::level
