/*
 * Checks the tournament's client state and the game rules built on it against a fake cloud and a
 * clock the tests move themselves. The first fixture queues answers by request type, runs the
 * client's routines and reads back standings, ids and stored state. The second puts a tournament
 * manager on that same client, with a save, timers and prize bands, to follow lives, tickets,
 * prizes and unsent scores. The two meet when the client takes in a new state: that is when a
 * pending join is paid or dropped. Restarts are played by building a new object over the same
 * stored data.
 */
#include <climits>

#include <gmock/gmock.h>

#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament_fixture.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/events/tournament_celebrations.h"
#include "fixtures/progression/fake_progression.h"
#include "platform/storage/local_storage_string.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "shop/overlay/currency_overlay.h"

namespace tobrin::events {
namespace {

using testing::ElementsAre;

// Keys come in the map's own iteration order, so comparing them with ElementsAre checks the order
// as well as the content.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Reduces a score list to device ids in list order, which is enough to check a ranking.
std::vector<std::string> Devices(const TournamentCloudManager::ScoreList& list) {
  std::vector<std::string> devices;
  for (const auto& row : list) devices.push_back(row->deviceId);
  return devices;
}

class TournamentTest : private ForgetTheDevice, public testing::Test {
 protected:
  TournamentTest() {
    RegisterSaveGameTypes();
    // Registers the types once per process, although the constructor runs for each test.
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    // A known start time makes the end times in the answers predictable. The destructor resets the
    // clock so that the next test does not inherit it.
    WallClock::Set(kStart);
    repository.Register<progression::IMainProgression>(progression);
  }
  ~TournamentTest() override { WallClock::Reset(); }

  // The account and the fake cloud are shared between the managers made here, so a second one
  // stands for a restart that finds what the first has stored.
  std::shared_ptr<TournamentCloudManager> MakeCloud() {
    return std::make_shared<TournamentCloudManager>(account, cloud.requestFactory);
  }
  void Join() {
    // The answer has to be in place before the routine runs. The callback drops the error, so
    // tests that depend on the join check the client's state afterwards.
    cloud.Answer<cloud::TournamentJoinRequest>(joined);
    RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));
  }
  // Counts requests by endpoint whether or not the fake had an answer for them, so it also shows
  // calls that were held back.
  int CallsTo(std::string_view endpoint) const {
    return static_cast<int>(std::ranges::count(cloud.calls, endpoint, &FakeCloud::Call::endpoint));
  }

  ManagerRepository repository;
  std::shared_ptr<progression::FakeMainProgression> progression = std::make_shared<progression::FakeMainProgression>();
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  FakeCloud cloud;
  // Initialisers run in declaration order, so the account and the cloud that MakeCloud uses must
  // stay above this line.
  std::shared_ptr<TournamentCloudManager> client = MakeCloud();
  // "me" is the player's own device, without a score; "aa" leads with 10 on level 0.
  std::string joined = Standings({{"me", "{}"}, {"aa", R"({"0": 10})"}});
};

TEST_F(TournamentTest, StandingsPutTheHigherFirstThenThePlayerThenTheGreaterDevice) {
  cloud.Answer<cloud::TournamentJoinRequest>(Standings({{"b1", R"({"0": 700, "1": 50})"},
                                                        {"me", R"({"0": 700, "x": 9000})"},
                                                        {"b2", R"({"0": 700})"},
                                                        {"a9", R"({"0": 900})"}}));
  RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));

  const auto& level = client->GetSortedLeaderboardScores(0);
  // On level 0, a9 leads with 900 and three devices tie at 700. The player's own row wins the tie,
  // then b2 goes before b1 as the greater id.
  EXPECT_THAT(Devices(level), ElementsAre("a9", "me", "b2", "b1"));
  // Overall, b1 has 700 + 50 = 750 and so passes the two that stay at 700.
  EXPECT_THAT(Devices(client->SortedOverallScores()), ElementsAre("a9", "b1", "me", "b2"));
  // Positions count from 1 and stay distinct in a tie, so index 1 is place 2.
  EXPECT_EQ(level[1]->position, 2);
  EXPECT_EQ(level[3]->position, 4);
  // A key that is no level counts nowhere.
  EXPECT_EQ(client->GetMyOverallScore()->score, 700);
  // Only b1 has a score on level 1, so the player comes second with nothing.
  EXPECT_EQ(client->GetMyLeaderboardScore(1)->position, 2);
  // Nobody has played level 3. The player still gets a row with score 0, and leads because all are
  // tied.
  EXPECT_EQ(client->GetMyLeaderboardScore(3)->position, 1);
  EXPECT_EQ(client->GetMyLeaderboardScore(3)->score, 0);
}

TEST_F(TournamentTest, AnOverallScoreThatNoIntHoldsStopsAtTheLargest) {
  cloud.Answer<cloud::TournamentJoinRequest>(
      Standings({{"me", R"({"0": 2147483647, "1": 2147483647})"}, {"aa", R"({"0": -2147483647, "1": -9})"}}));
  RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));
  // 2147483647 twice is 4294967294, and -2147483647 - 9 is -2147483656; neither fits an int.
  // Wrapping around would turn the leader's total negative.
  EXPECT_EQ(client->GetMyOverallScore()->score, INT_MAX);
  EXPECT_EQ(client->SortedOverallScores()[1]->score, INT_MIN);
}

TEST_F(TournamentTest, TheRankComesFromTheTournamentId) {
  // The number of whole ten millions in the id decides: 1 is Bronze, 2 is Silver and 3 is Gold.
  // The first id is the last one below the Silver range.
  const std::pair<int64_t, TournamentRank> kIds[] = {
      {19'999'999, TournamentRank::Bronze}, {25'000'000, TournamentRank::Silver}, {30'000'000, TournamentRank::Gold}};
  for (const auto& [id, rank] : kIds) {
    client->UpdateTournamentState(*JsonSerializer::Decode<cloud::TournamentResult>(Standings({}, id)),
                                  cloud::Presentation::Unknown);
    EXPECT_EQ(client->GetTournamentRank(), rank) << id;
  }
}

TEST_F(TournamentTest, JoinsOnceAndTakesAnAnswerWithoutATournamentForAFailure) {
  std::optional<std::string> error;
  const auto keep = [&](const std::optional<std::string>& e) { error = e; };
  // The answer decodes well but carries tournament id 0, which has to be reported as an error and
  // not stored as a joined tournament.
  cloud.Answer<cloud::TournamentJoinRequest>(Standings({}, 0));
  RunToEnd(client->Join(cloud::TournamentType::Silver, keep));
  EXPECT_TRUE(error);
  EXPECT_FALSE(client->TournamentValid());

  // Without its prepared answers the fake has nothing to reply with, which plays a service that
  // cannot be reached.
  cloud.servers.clear();
  RunToEnd(client->Join(cloud::TournamentType::Silver, keep));
  EXPECT_TRUE(error);

  Join();
  ASSERT_TRUE(client->TournamentJoined());
  // Once joined, both a join and a status are turned down on the device itself, even for another
  // type.
  RunToEnd(client->Join(cloud::TournamentType::Gold, keep));
  EXPECT_EQ(error, std::string(TournamentCloudManager::kAlreadyJoined));
  RunToEnd(client->UpdateStatus(keep));
  EXPECT_EQ(error, std::string(TournamentCloudManager::kAlreadyJoined));
  // The three are the answer without a tournament, the unanswered one and the good one. The Gold
  // attempt was not sent, so the last call still carries the Bronze type.
  EXPECT_EQ(CallsTo("/game/v1/tournament/join"), 3);
  EXPECT_EQ(CallsTo("/game/v1/tournament/status"), 0);
  EXPECT_EQ(cloud.calls.back().parameters["tournamentType"], 1);
}

TEST_F(TournamentTest, SubmitsOnlyWhatBeatsTheHeldScore) {
  Join();
  cloud.Answer<cloud::TournamentSubmitRequest>(Standings({{"me", R"({"2": 500})"}}));
  std::optional<std::string> error = "none yet";
  RunToEnd(client->SubmitScore(2, 500, [&](const auto& e) { error = e; }));
  EXPECT_EQ(error, std::nullopt);
  // An equal score and a lower one are both dropped before a request is made, so the count stays
  // at 1.
  RunToEnd(client->SubmitScore(2, 500, [&](const auto& e) { error = e; }));
  RunToEnd(client->SubmitScore(2, 499, [&](const auto& e) { error = e; }));
  EXPECT_EQ(CallsTo("/game/v1/tournament/submit"), 1);
  const Hashtable sent = cloud.calls.back().parameters;
  EXPECT_EQ(sent["periodId"], 4);
  // Period and tournament id come from the joined state, so a score is tied to the tournament it
  // was played in.
  EXPECT_EQ(sent["tournamentId"], 10'000'001);
  EXPECT_EQ(sent["score"], Hashtable({{"score", 500}, {"leaderboard", 2}}));

  cloud.servers.clear();
  RunToEnd(client->SubmitScore(2, 800, [&](const auto& e) { error = e; }));
  EXPECT_TRUE(error);
  // The held score changes with the service's answer and not with the attempt; otherwise 800 would
  // show here and a retry would be held back.
  EXPECT_EQ(client->GetMyLeaderboardScore(2)->score, 500);
}

TEST_F(TournamentTest, ClaimsTheResultOnceTheEndHasPassed) {
  int updates = 0;
  const auto subscription = client->TournamentStateUpdatedEvent.Subscribe([&] { ++updates; });
  Join();
  cloud.Answer<cloud::TournamentGetRequest>(Standings({{"me", R"({"0": 5})"}}));
  RunToEnd(client->Update());
  EXPECT_EQ(CallsTo("/game/v1/tournament/get"), 1);
  // One update for the state from the join and one for the refresh.
  EXPECT_EQ(updates, 2);

  // One second more than an hour, which takes the clock past the end given in the joined
  // standings.
  WallClock::Advance(TimeSpan::FromSeconds(3601));
  EXPECT_TRUE(client->TournamentEnded());
  // A presentResult of 2 marks a result that was already presented, while the result itself still
  // becomes ready.
  cloud.Answer<cloud::TournamentPresentRequest>(
      Standings({{"me", R"({"0": 5})"}}, 10'000'001, -1, R"(, "presentResult": 2)"));
  RunToEnd(client->Update());
  EXPECT_TRUE(client->IsTournamentResultReady());
  EXPECT_TRUE(client->TournamentResultPreviouslyPresented());
  // With the result ready, another Update must not claim again.
  RunToEnd(client->Update());
  EXPECT_EQ(CallsTo("/game/v1/tournament/present"), 1);

  // A state that the service still calls running reads as running again.
  client->UpdateTournamentState(*JsonSerializer::Decode<cloud::TournamentResult>(joined), cloud::Presentation::Unknown);
  EXPECT_FALSE(client->TournamentEnded());
  WallClock::Advance(TimeSpan::FromSeconds(3601));
  // A presentResult of -1 means there is nothing to claim, and the client drops the tournament:
  // both ids go to -1 and the end time reads as the current time.
  cloud.Answer<cloud::TournamentPresentRequest>(Standings({}, 10'000'001, -1, R"(, "presentResult": -1)"));
  RunToEnd(client->Update());
  EXPECT_FALSE(client->TournamentValid());
  EXPECT_EQ(client->TournamentId(), -1);
  EXPECT_EQ(client->PeriodId(), -1);
  EXPECT_EQ(client->TournamentUtcEndTime(), DateTime::UtcNow());
}

TEST_F(TournamentTest, TheStateOutlivesARestartAndTheWatcherSeesTheEndOnce) {
  Join();
  // Built without any answer from the cloud, so the id and the standings must come from the stored
  // state.
  auto restarted = MakeCloud();
  EXPECT_TRUE(restarted->TournamentJoined());
  EXPECT_EQ(restarted->TournamentId(), 10'000'001);
  EXPECT_THAT(Devices(restarted->SortedOverallScores()), ElementsAre("aa", "me"));

  int ended = 0;
  const auto subscription = restarted->TournamentEndedEvent.Subscribe([&] { ++ended; });
  StepSeconds(2);
  EXPECT_EQ(ended, 0);
  // The event comes from a check made while time steps, not from the clock jump itself. Three
  // steps after the end must still raise it a single time.
  WallClock::Advance(TimeSpan::FromSeconds(3601));
  StepSeconds(3);
  EXPECT_EQ(ended, 1);

  restarted->Reset();
  EXPECT_EQ(platform::PlayerPrefsSignedString("", TournamentCloudManager::PREFS_STATE).Load(), "");
  // The manager that was reset and a new one must agree, so the stored state has to go together
  // with the one in memory.
  EXPECT_FALSE(MakeCloud()->TournamentValid());
}

// ---------------------------------------------------------------------------------------------------------------

TournamentConfig TestConfig() {
  TournamentConfig config;
  config.LifeRegenerationTime = 1800;
  const auto band = [](int from, int to, int extraMoves, int bronze) {
    return TournamentPrizeConfig{.RankTo = to, .RankFrom = from, .ExtraMoves = extraMoves, .TicketBronze = bronze};
  };
  // The outer list is indexed by rank: Bronze has three bands, Silver has one, and Gold has none
  // on purpose, for the lookup that must throw.
  config.Ranks = {{{band(1, 1, 5, 2), band(2, 3, 3, 1), band(4, 10, 2, 0)}}, {{band(1, 1, 9, 0)}}};
  return config;
}

class TournamentManagerTest : public TournamentTest {
 protected:
  // The manager member is built before this body runs, so it has to pick up a configuration that
  // is set after its construction.
  TournamentManagerTest() { configuration.SetConfig(TestConfig()); }

  std::shared_ptr<TournamentManager> Make() {
    // Called again, this plays a restart: the new manager is built over the same client, timers
    // and save while the old one still exists, and the assignment then releases the old one.
    return std::make_shared<TournamentManager>(timers, ConfigGetter<TournamentConfig>(configuration), gameEvents,
                                               celebrations, *client, save->Facade(), *save->store);
  }
  // This does not move the wall clock. Tests advance the clock first and then tick, so that the
  // timers notice what has run out.
  void Tick(int seconds) { timers.Tick(seconds); }

  // Optional, so that a test can close the save and open it again. A manager has to be made anew
  // after that.
  std::optional<SaveGame> save{std::in_place};
  FakeConfiguration configuration;
  playerdata::TimeStampManager timers;
  puzzle::GameEventManager gameEvents;
  FakeTournamentCelebrations celebrations;
  std::shared_ptr<TournamentManager> manager = Make();
};

TEST_F(TournamentManagerTest, ANewSaveStartsWithAllLivesAndSpendsThemWithATimer) {
  EXPECT_EQ(manager->GetNumberOfLives(), 5);
  manager->UseLife();
  EXPECT_EQ(manager->GetNumberOfLives(), 4);
  EXPECT_EQ(manager->GetSecondsUntilLifeHasRegenerated(), 1800);
  // A second life spent while the timer runs does not restart it: 1800 - 600 leaves 1200.
  WallClock::Advance(TimeSpan::FromSeconds(600));
  manager->UseLife();
  EXPECT_EQ(manager->GetSecondsUntilLifeHasRegenerated(), 1200);
  WallClock::Advance(TimeSpan::FromSeconds(1200));
  // The timer gives back one life, from 3 to 4, and starts again at 1800 because the maximum of 5
  // is not reached.
  Tick(1);
  EXPECT_EQ(manager->GetNumberOfLives(), 4);
  EXPECT_EQ(manager->GetSecondsUntilLifeHasRegenerated(), 1800);
}

TEST_F(TournamentManagerTest, LivesBelowTheMaximumWithoutATimerComeBack) {
  manager->SetPersistedTournamentUnlocked();
  // Setting the count directly starts no timer. Without the repair at construction such a save
  // would never regain its lives.
  manager->SetLives(3);  // as a save without them reads, or a copy merged from another device
  EXPECT_FALSE(timers.TimeStampExist(TournamentManager::LIVES_TIME_STAMP));
  manager = Make();
  EXPECT_EQ(manager->GetSecondsUntilLifeHasRegenerated(), 1800);

  timers.RemoveTimeStampIfItExist(TournamentManager::LIVES_TIME_STAMP);
  Tick(0);
  // A sync can bring in a lower count while the game runs, so it has to start a missing timer just
  // as construction does.
  save->store->SettingsSynced.Raise();
  EXPECT_TRUE(timers.TimeStampExist(TournamentManager::LIVES_TIME_STAMP));
}

TEST_F(TournamentManagerTest, AnOverrunTimerPaysForTheLivesItCovered) {
  manager->SetPersistedTournamentUnlocked();
  manager->SetLives(2);
  manager = Make();  // which starts the timer
  // 5000 seconds cover two lives of 1800 and 1400 seconds of a third, so 2 becomes 4 and 400
  // seconds remain.
  WallClock::Advance(TimeSpan::FromSeconds(5000));
  Tick(1);
  EXPECT_EQ(manager->GetNumberOfLives(), 4);
  EXPECT_EQ(manager->GetSecondsUntilLifeHasRegenerated(), 400);

  // Spent right after a timer ran out to the maximum, a life still starts a new one.
  manager->SetLives(4);
  // Uses up those 400 seconds, which brings the fifth life and leaves no need for a timer.
  WallClock::Advance(TimeSpan::FromSeconds(400));
  Tick(1);
  EXPECT_EQ(manager->GetNumberOfLives(), 5);
  manager->UseLife();
  Tick(1);
  EXPECT_TRUE(timers.TimeStampExist(TournamentManager::LIVES_TIME_STAMP));
}

TEST_F(TournamentManagerTest, ARegenerationTimeOfNothingCountsAsASecond) {
  TournamentConfig config = TestConfig();
  config.LifeRegenerationTime = 0;
  configuration.SetConfig(config);
  manager->SetPersistedTournamentUnlocked();
  manager->SetLives(1);
  manager = Make();
  // At one second a life, ten seconds would pay for ten lives, but the count stops at the maximum
  // of 5.
  WallClock::Advance(TimeSpan::FromSeconds(10));
  Tick(1);
  EXPECT_EQ(manager->GetNumberOfLives(), 5);
}

TEST_F(TournamentManagerTest, TheTournamentRecordKeepsTheLargerOfEach) {
  playerdata::TournamentManagerPersistableState own;
  playerdata::TournamentManagerPersistableState other;
  other.TournamentUnlocked = 1;
  other.Lives = 1;
  own.MergeFromOther(other, nullptr);
  EXPECT_EQ(own.TournamentUnlocked, 1);
  // The own record's count was not touched, so 3 is its default, and it wins over the other's 1.
  EXPECT_EQ(own.Lives, 3);
}

TEST_F(TournamentManagerTest, PrizesGoByTheLastBandThatThePlaceReaches) {
  const struct {
    int position;
    // Place 57 lies beyond the last band, 4 to 10, and still gets that band's prize, because the
    // start of a band decides and not its end.
    int extraMoves;
  } kPlaces[] = {{1, 5}, {2, 3}, {3, 3}, {10, 2}, {57, 2}};
  for (const auto& place : kPlaces) {
    const TournamentPrize reward = manager->GetRewardForPosition(TournamentRank::Bronze, place.position);
    // The keys are there in a fixed order even for amounts the band leaves at zero.
    EXPECT_THAT(KeysOf(reward), ElementsAre("PiecePainter", "PowerPieces", "ExtraMoves", "ColorDestroyer",
                                            "RadiusDestroyer", "TicketBronze", "TicketSilver", "TicketGold"));
    EXPECT_EQ(reward.GetOr("ExtraMoves", -1), place.extraMoves) << place.position;
  }
  // Places count from 1, so 0 reaches no band and the prize is empty rather than a map of zeros.
  EXPECT_TRUE(manager->GetRewardForPosition(TournamentRank::Bronze, 0).empty());
  EXPECT_EQ(manager->GetRewardForPosition(TournamentRank::Silver, 1).GetOr("ExtraMoves", 0), 9);
  EXPECT_THROW(manager->GetRewardForPosition(TournamentRank::Gold, 1), IndexError);
  // A band of a single place is labelled with one number, the others with their range.
  EXPECT_THAT(KeysOf(manager->GetRewardsForTournamentRank(TournamentRank::Bronze)), ElementsAre("1", "2-3", "4-10"));
}

TEST_F(TournamentManagerTest, TicketsAreItemsAndShopItemsNameTheirRank) {
  manager->AddRankTicketsToUser(TournamentRank::Gold, 2);
  EXPECT_EQ(save->Facade().GetAmount("TicketGold"), 2);
  EXPECT_TRUE(manager->HasTicketsForTournament(2, TournamentRank::Gold));
  // No rank has no tickets, so even a request for 0 of them is refused.
  EXPECT_FALSE(manager->HasTicketsForTournament(0, TournamentRank::None));
  manager->RemoveRankTicketFromUser(1, TournamentRank::Gold);
  EXPECT_EQ(manager->GetItemAmount("TicketGold"), 1);
  // Letter case does not matter, and a text that names two ranks goes to the higher one: Silver is
  // found before Bronze.
  const std::pair<const char*, TournamentRank> kItems[] = {{"3 GOLD tickets", TournamentRank::Gold},
                                                           {"silver and bronze", TournamentRank::Silver},
                                                           {"Bronze ticket", TournamentRank::Bronze},
                                                           {"A pile of coins", TournamentRank::None}};
  for (const auto& [description, rank] : kItems) {
    EXPECT_EQ(TournamentManager::GetRankFromShopItem(description), rank) << description;
  }
  EXPECT_EQ(TournamentManager::GetRankMedalSpriteName(TournamentRank::None), "MedalBronze");

  // The coin bar counts them, from the inventory, when a reward flies tickets to it.
  EXPECT_EQ(shop::CurrencyOverlay::GetItemAmount("TicketGold"), 0);
  repository.Register<economy::IInventoryManager>(save->inventory.inventoryManager);
  EXPECT_EQ(shop::CurrencyOverlay::GetItemAmount("TicketGold"), 1);
  EXPECT_EQ(shop::CurrencyOverlay::GetItemAmount("TicketSilver"), 0);
}

TEST_F(TournamentManagerTest, TheUnlockGivesItsTicketsWhenItIsDecidedOnAndOnlyOnce) {
  // Level 14 is the first at which the popup is offered.
  progression->unlocked = 13;
  EXPECT_FALSE(manager->ShouldShowPopup());
  progression->unlocked = 14;
  views::PopupFlow flow(*manager);
  TournamentManagerSessionStartPopup(*manager).TryShowPopup(-1, flow);
  EXPECT_EQ(flow.GetPopups().size(), 1u);
  // The popup is only queued at this point and has not run, yet the tickets are already in the
  // save.
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 3);

  // Closed before the popup ran: the next start has the tickets and offers nothing.
  save.reset();
  save.emplace();
  manager = Make();
  // Three and not six: the unlock is stored along with its tickets, so a restart cannot grant them
  // twice.
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 3);
  views::PopupFlow again(*manager);
  manager->TryShowPopup(14, again);
  EXPECT_TRUE(again.GetPopups().empty());
}

TEST_F(TournamentManagerTest, TheEndPaysTheFinalPlaceAndClearsEverythingBeforeItCelebrates) {
  // With 700 the player is second of three, which falls in the band for places 2 and 3: three
  // ExtraMoves and one Bronze ticket.
  cloud.Answer<cloud::TournamentJoinRequest>(
      Standings({{"aa", R"({"0": 900})"}, {"me", R"({"0": 700})"}, {"bb", R"({"0": 100})"}}, 10'000'001, -1));
  RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));
  manager->SetPersistedUnsubmittedScore(LocalScore{.Leaderboard = 1, .Score = 40});

  Routine end = manager->EndTournament(true);
  // A manual fiber moves only when the test steps it, so the checks see exactly what the first
  // step has done.
  Fiber fiber(FiberBucket::Manual);
  fiber.Start(std::move(end));
  // One step must pay the prize, clear the unsent score and drop the tournament. If any of that
  // waited for the celebration, closing the game during it could lose the prize or pay it twice.
  fiber.Step();
  EXPECT_EQ(save->Facade().GetAmount("ExtraMoves"), 3);
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 1);
  EXPECT_FALSE(manager->PersistedUnsubmittedScore());
  EXPECT_FALSE(client->TournamentValid());
  EXPECT_EQ(celebrations.Reward("TicketBronze"), 1);
  fiber.Terminate();

  // A second device that was told the prize is gone pays nothing.
  RunToEnd(client->Join(cloud::TournamentType::Bronze, [](const auto&) {}));
  Fiber other(FiberBucket::Manual);
  other.Start(manager->EndTournament(false));
  other.Step();
  // The amount stays at 3 from the first payment, while the tournament is cleared all the same.
  EXPECT_EQ(save->Facade().GetAmount("ExtraMoves"), 3);
  EXPECT_FALSE(client->TournamentValid());
  other.Terminate();
}

// The stored rank pays for the join in the step that stores the joined state, whichever answer brings it.
TEST_F(TournamentManagerTest, AJoinCostsItsTicketWhenTheJoinedStateIsStored) {
  manager->AddRankTicketsToUser(TournamentRank::Silver, 2);
  std::optional<std::string> error;
  const auto keep = [&](const std::optional<std::string>& e) { error = e; };

  // Refused by the service: nothing is joined and nothing is paid.
  cloud.Answer<cloud::TournamentJoinRequest>(R"({"returnCode": -12, "errorInfo": "Joining has closed."})");
  RunToEnd(manager->Join(TournamentRank::Silver, keep));
  EXPECT_TRUE(error);
  // A refusal is a definite answer, so the stored rank goes at once, unlike after a lost answer.
  EXPECT_EQ(manager->PendingJoinRank(), TournamentRank::None);
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Silver), 2);

  // Joined: one ticket, taken as the state is stored.
  cloud.Answer<cloud::TournamentJoinRequest>(Standings({{"me", "{}"}}, 20'000'001));
  RunToEnd(manager->Join(TournamentRank::Silver, keep));
  EXPECT_FALSE(error);
  EXPECT_TRUE(client->TournamentJoined());
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Silver), 1);
  EXPECT_EQ(manager->PendingJoinRank(), TournamentRank::None);

  // A later refresh of the standings costs nothing more, and neither does a second join.
  client->UpdateTournamentState(*JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", "{}"}}, 20'000'001)),
                                cloud::Presentation::Unknown);
  RunToEnd(manager->Join(TournamentRank::Silver, keep));
  EXPECT_TRUE(error);
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Silver), 1);
}

TEST_F(TournamentManagerTest, AJoinWhoseAnswerWasLostIsPaidWhenTheNextStatusFindsTheEntry) {
  manager->AddRankTicketsToUser(TournamentRank::Bronze, 1);
  std::optional<std::string> error;
  const auto keep = [&](const std::optional<std::string>& e) { error = e; };
  // No answer: the service may or may not have joined.
  RunToEnd(manager->Join(TournamentRank::Bronze, keep));
  EXPECT_TRUE(error);
  // The rank stays stored because the outcome is unknown. Dropping it would make the entry free if
  // the service had joined, and taking the ticket now would charge for a join that may not exist.
  EXPECT_EQ(manager->PendingJoinRank(), TournamentRank::Bronze);
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 1);

  // It had: the next status brings the entry, and the ticket with it.
  cloud.Answer<cloud::TournamentStatusRequest>(joined);
  RunToEnd(client->UpdateStatus(keep));
  EXPECT_TRUE(client->TournamentJoined());
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 0);
  EXPECT_EQ(manager->PendingJoinRank(), TournamentRank::None);
}

// A win after the service's end is kept unsent; when the service then drops the entry for having no score, there is no
// claim to clear it, and the next tournament must not be credited with it.
TEST_F(TournamentManagerTest, AScoreKeptFromAnEarlierTournamentGoesWithTheNextJoin) {
  manager->AddRankTicketsToUser(TournamentRank::Bronze, 1);
  // Puts in an entry without scores whose end passed 60 seconds ago, so the next Update claims
  // straight away.
  client->UpdateTournamentState(
      *JsonSerializer::Decode<cloud::TournamentResult>(Standings({{"me", "{}"}}, 10'000'001, -60)),
      cloud::Presentation::Unknown);
  manager->SetPersistedUnsubmittedScore(LocalScore{.Leaderboard = 1, .Score = 58'500});
  cloud.Answer<cloud::TournamentPresentRequest>(R"({"returnCode": 0, "presentResult": -1})");
  RunToEnd(client->Update());
  ASSERT_FALSE(client->TournamentValid());
  // Dropping the tournament leaves the unsent score alone, so something later has to remove it.
  EXPECT_TRUE(manager->PersistedUnsubmittedScore());

  // A different tournament id. Without the clearing at this join, the 58'500 could be sent to a
  // tournament it was not played in.
  cloud.Answer<cloud::TournamentJoinRequest>(Standings({{"me", "{}"}}, 10'000'002));
  RunToEnd(manager->Join(TournamentRank::Bronze, [](const auto&) {}));
  ASSERT_TRUE(client->TournamentJoined());
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 0);
  EXPECT_FALSE(manager->PersistedUnsubmittedScore());
}

TEST_F(TournamentManagerTest, AStatusWithoutAnEntryDropsTheStoredRankAndKeepsTheTicket) {
  manager->AddRankTicketsToUser(TournamentRank::Bronze, 1);
  // No answer is queued, so the join ends with an unknown outcome and its rank stays stored.
  RunToEnd(manager->Join(TournamentRank::Bronze, [](const auto&) {}));
  ASSERT_EQ(manager->PendingJoinRank(), TournamentRank::Bronze);
  // A status with tournament id 0 settles the question: there is no entry, so the rank goes and
  // the ticket stays.
  cloud.Answer<cloud::TournamentStatusRequest>(Standings({}, 0));
  RunToEnd(client->UpdateStatus([](const auto&) {}));
  EXPECT_EQ(manager->PendingJoinRank(), TournamentRank::None);
  EXPECT_EQ(manager->GetTicketsForRank(TournamentRank::Bronze), 1);

  // Without a ticket there is no join at all.
  manager->SetTicketsForRank(TournamentRank::Bronze, 0);
  std::optional<std::string> error;
  RunToEnd(manager->Join(TournamentRank::Bronze, [&](const auto& e) { error = e; }));
  EXPECT_TRUE(error);
  // The one request is the unanswered join from the start. The attempt without a ticket fails
  // before anything is sent.
  EXPECT_EQ(CallsTo(cloud::TournamentJoinRequest::kEndpoint), 1);
}

}  // namespace
}  // namespace tobrin::events
