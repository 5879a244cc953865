/*
 * Drives the tournament client through real requests to a locally running service and checks what
 * it believes after good, broken and extreme answers. The fixture registers a device first, then
 * hands the account and the request factory to a cloud manager; the tests run its routines to the
 * end and read the state it holds. Faults are set per request path on the service and stay until
 * cleared, so each pass clears them before adding its own. Time moves on both sides at once, which
 * is how a test gets from playing a tournament to claiming its result.
 */
#include <gmock/gmock.h>

#include "cloud/client.h"
#include "cloud/sync/cloud_synchronization_handler.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament_fixture.h"
#include "events/types.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/events/tournament_celebrations.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/platform/running_service.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "playerdata/timing/time_stamp_manager.h"

namespace tobrin::events {
namespace {

using enum service::Fault::Kind;

// 259'200 seconds. Skipping this once after a join takes the game past the end of the tournament,
// and the service from period 1 to period 2.
constexpr int64_t kPeriod = 3 * 86400;

// A device that has registered, and that nobody has signed in on.
struct RegisteredDevice final : accounts::IAccount {
  // The cache is null until the fixture's constructor sets it, so this and GetCloudDeviceId test
  // the pointer before asking it. The answer comes from the cache at the time of the call, not
  // from a copy.
  bool HasValidCloudDevice() const override { return cache && cache->GetDevice(); }
  std::optional<std::string> CloudDeviceCountryCode() const override { return "ZZ"; }
  std::optional<std::string> GetCloudDeviceId() const override {
    const auto device = cache ? cache->GetDevice() : std::nullopt;
    return device ? std::optional(device->CloudId) : std::nullopt;
  }

  // Shared with the client, so a registration that completes after this is set shows up here
  // without further wiring.
  std::shared_ptr<const cloud::IDeviceCache> cache;
};

// The tournament's client over HTTPS against the local service, as a device that has registered and nobody has
// signed in on.
struct TournamentAgainstTheService : private ForgetTheDevice, testing::Test {
  TournamentAgainstTheService() {
    RegisterSaveGameTypes();
    // The constructor runs for each test, but a function's static is initialised once per process,
    // so the types are registered a single time. The comma expression only gives the static a
    // value.
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    account->cache = client.device.deviceCache;
    // The subscription must exist before the game enters the foreground, or a completion raised
    // straight away would be missed and the wait below would not end. It is declared after the
    // flag it captures, so it is also destroyed before it.
    bool isOver = false;
    const Subscription waiting = client.synchronizer.SynchronizationCompleted.Subscribe([&] { isOver = true; });
    handler.ApplicationEnterForeground();
    server.StepUntil([&] { return isOver; });
  }

  // The error starts as "no answer" so that a callback that was never called cannot pass for
  // success, which is an empty optional. The raw pointer is needed because shared_ptr has no ->*
  // operator.
  std::optional<std::string> Run(Routine (TournamentCloudManager::*call)(TournamentCloudManager::Callback)) {
    std::optional<std::string> error = "no answer";
    server.RunToEnd((manager.get()->*call)([&](const auto& e) { error = e; }));
    return error;
  }
  std::optional<std::string> Join(cloud::TournamentType type) {
    std::optional<std::string> error = "no answer";
    server.RunToEnd(manager->Join(type, [&](const auto& e) { error = e; }));
    return error;
  }
  std::optional<std::string> Submit(int level, int score) {
    std::optional<std::string> error = "no answer";
    server.RunToEnd(manager->SubmitScore(level, score, [&](const auto& e) { error = e; }));
    return error;
  }
  // The game's clock and the service's move on together.
  void Skip(int64_t seconds) {
    // Moving one clock alone would let the game think a tournament had ended while the service
    // still ran it, or the reverse.
    server.service.AdvanceClock(seconds);
    WallClock::Advance(TimeSpan::FromSeconds(static_cast<double>(seconds)));
  }

  // Members are built in this order and destroyed in reverse. The handler uses the client's
  // synchronizer and registrator, and the manager uses the account and the client's requests, so
  // those have to stand above them.
  RunningService server;
  cloud::Client client;
  ApplicationLifeCycleEvents lifeCycle;
  cloud::CloudSynchronizationHandler handler{client.synchronizer, lifeCycle, *client.device.deviceRegistrator};
  std::shared_ptr<RegisteredDevice> account = std::make_shared<RegisteredDevice>();
  std::shared_ptr<TournamentCloudManager> manager = std::make_shared<TournamentCloudManager>(account, client.requests);
};

TEST_F(TournamentAgainstTheService, JoinsPlaysAndClaimsTheResultOnce) {
  ASSERT_TRUE(account->GetCloudDeviceId());
  // Before joining, the status gives a tournament that is valid and open but not joined.
  EXPECT_EQ(Run(&TournamentCloudManager::UpdateStatus), std::nullopt);
  EXPECT_TRUE(manager->TournamentValid());
  EXPECT_FALSE(manager->TournamentJoined());
  EXPECT_TRUE(manager->TournamentOpen());
  EXPECT_EQ(manager->PeriodId(), 1);

  EXPECT_EQ(Join(cloud::TournamentType::Silver), std::nullopt);
  EXPECT_EQ(manager->GetTournamentRank(), TournamentRank::Silver);
  // The service fills the standings up to 30 rows, which is also why the final place is checked
  // against 1 to 30 below.
  EXPECT_EQ(manager->SortedOverallScores().size(), 30u);
  EXPECT_EQ(Submit(3, 60'000), std::nullopt);
  EXPECT_EQ(manager->GetMyLeaderboardScore(3)->score, 60'000);

  // Another start of the game finds the same entry through its stored state and the service.
  Skip(kPeriod);
  // Nothing but the account and the request factory is handed over, so the ended state seen before
  // any request can only come from what the first manager stored.
  auto restarted = std::make_shared<TournamentCloudManager>(account, client.requests);
  EXPECT_TRUE(restarted->TournamentEnded());
  server.RunToEnd(restarted->Update());
  EXPECT_TRUE(restarted->IsTournamentResultReady());
  EXPECT_FALSE(restarted->TournamentResultPreviouslyPresented());
  const int place = restarted->GetMyOverallScore()->position;
  EXPECT_GE(place, 1);
  EXPECT_LE(place, 30);

  // Reset drops the claimed tournament. The status request then has to bring the next period,
  // without an entry in it.
  restarted->Reset();
  server.RunToEnd(restarted->Update());
  std::optional<std::string> error = "no answer";
  server.RunToEnd(restarted->UpdateStatus([&](const auto& e) { error = e; }));
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(restarted->PeriodId(), 2);
  EXPECT_FALSE(restarted->TournamentJoined());
}

TEST_F(TournamentAgainstTheService, NoFaultOfTheServiceJoinsOrEndsATournament) {
  const struct {
    service::Fault::Kind kind;
    const char* body;
  } kFaults[] = {
      {Fail, ""},
      {Truncate, ""},
      {Answer, "{\"returnCode\": 0, \"tournamentId\": \"many\"}"},
      {Answer, "not json"},
      {Answer, "{\"returnCode\": 0, \"periodId\": 0, \"tournamentId\": 0}"},
  };
  for (const auto& fault : kFaults) {
    server.ClearFaults();
    server.AddFault({.kind = fault.kind, .path = "/game/v1/tournament/join", .body = fault.body});
    // The returned optional is tested for holding an error, so a fault that came through as
    // success would fail here.
    EXPECT_TRUE(Join(cloud::TournamentType::Bronze)) << fault.body;
    EXPECT_FALSE(manager->TournamentJoined()) << fault.body;
  }
  server.ClearFaults();
  // The cut-off join may already stand on the service, and joining again with the same type must
  // still succeed.
  ASSERT_EQ(Join(cloud::TournamentType::Bronze), std::nullopt);

  // Past the end, Update asks for the result instead of the standings. A bad answer must neither
  // make a result ready nor lose the entry, or the prize could no longer be claimed.
  Skip(kPeriod);
  for (const auto& fault : kFaults) {
    server.ClearFaults();
    server.AddFault({.kind = fault.kind, .path = "/game/v1/tournament/present", .body = fault.body});
    server.RunToEnd(manager->Update());
    EXPECT_FALSE(manager->IsTournamentResultReady()) << fault.body;
    EXPECT_TRUE(manager->TournamentJoined()) << fault.body;
  }
}

TEST_F(TournamentAgainstTheService, StandingsAtTheLimitsOfAnIntAreShownAsTheyCome) {
  ASSERT_EQ(Join(cloud::TournamentType::Gold), std::nullopt);
  // The device's own id goes into the body, so that the first entry is recognised as the player's.
  const std::string device = *account->GetCloudDeviceId();
  server.AddFault({.kind = Answer,
                   .path = "/game/v1/tournament/get",
                   .body = R"({"returnCode": 0, "periodId": 1, "tournamentId": 30000001, "ends": 2147483647,
                              "closes": -2147483647, "users": [], "entries": [
                              {"userId": "", "deviceId": ")" +
                           device + R"(", "scores": {"0": 2147483647, "1": 2147483647, "2": -2147483647}},
                              {"userId": "", "deviceId": "ff", "scores": {"0": 2147483647}}]})"});
  server.RunToEnd(manager->Update());
  // The sum passes through 4294967294 before the last level brings it back to 2147483647. Limiting
  // it after each level would give 0 instead.
  EXPECT_EQ(manager->GetMyOverallScore()->score, 2147483647);
  // The other device has the same total, and the player's own row goes first in a tie.
  EXPECT_EQ(manager->GetMyOverallScore()->position, 1);
  EXPECT_FALSE(manager->TournamentOpen());
  EXPECT_FALSE(manager->TournamentEnded());
}

// Each of the five calls failing, stalled, cut off or answered with garbage, as the game plays them with its tickets
// and prizes: a ticket goes only with a joined tournament, and nothing can be claimed until the service has the result.
TEST_F(TournamentAgainstTheService, NoFaultOfAnyCallTakesATicketWithoutAJoinOrOffersAPrize) {
  SaveGame save;
  FakeConfiguration configuration;
  configuration.SetConfig(TournamentConfig{});
  playerdata::TimeStampManager timers;
  puzzle::GameEventManager gameEvents;
  FakeTournamentCelebrations celebrations;
  TournamentManager tournament(timers, ConfigGetter<TournamentConfig>(configuration), gameEvents, celebrations,
                               *manager, save.Facade(), *save.store);
  tournament.AddRankTicketsToUser(TournamentRank::Bronze, 3);
  // Taken before any fault, as the baseline that shows no prize item was handed out.
  const int items = save.Facade().GetAmount("ExtraMoves") + save.Facade().GetAmount("ColorDestroyer");

  // Truncate has to come last: the cut-off join stands on the service, so the status after it
  // finds the entry, and a further join would be refused without a request.
  const struct {
    service::Fault::Kind kind;
    const char* body;
  } kFaults[] = {
      {Fail, ""},
      {Answer, "not json"},
      {Answer, "{\"returnCode\": 0, \"periodId\": \"one\", \"tournamentId\": [], \"entries\": 7}"},
      {Answer, "{\"returnCode\": 0, \"periodId\": 0, \"tournamentId\": 0}"},
      {Answer, "{\"returnCode\": -3}"},
      {Stall, ""},
      {Truncate, ""},
  };
  // Each call meets its fault at the service: the frames wait for every answer, and a stalled call waits out its own
  // time, as the game's would, before the service answers it once the faults are gone.
  const char* faultyPath = "";
  // Comparing the request count proves that the routine reached the faulted path; otherwise a call
  // that was never sent would pass as one that survived its fault.
  const auto run = [&](Routine routine) {
    const int before = server.RequestCount(faultyPath);
    server.RunToEnd(std::move(routine));
    EXPECT_GT(server.RequestCount(faultyPath), before) << faultyPath;
  };
  const auto callback = [](const std::optional<std::string>&) {};
  // The player starts with three Bronze tickets, so two left means one paid.
  const auto paid = [&] { return 3 - tournament.GetTicketsForRank(TournamentRank::Bronze); };
  const auto check = [&](const char* call, const char* body) {
    server.ClearFaults();
    // The next start of the tournament asks for its state.
    server.RunToEnd(manager->UpdateStatus(callback));
    EXPECT_EQ(paid(), manager->TournamentJoined() ? 1 : 0) << call << " " << body;
    EXPECT_EQ(tournament.PendingJoinRank(), TournamentRank::None) << call << " " << body;
  };
  const auto faulty = [&](const char* path, const auto& fault) {
    faultyPath = path;
    server.ClearFaults();
    server.AddFault({.kind = fault.kind, .path = path, .body = fault.body});
  };

  for (const auto& fault : kFaults) {
    faulty("/game/v1/tournament/status", fault);
    run(manager->UpdateStatus(callback));
    check("status", fault.body);
  }
  for (const auto& fault : kFaults) {
    faulty("/game/v1/tournament/join", fault);
    // This goes through the tournament manager and not the cloud manager, because the ticket and
    // the pending rank are handled there.
    run(tournament.Join(TournamentRank::Bronze, callback));
    check("join", fault.body);
  }
  // The cut-off join was made on the service, and the status that followed it paid for it.
  ASSERT_TRUE(manager->TournamentJoined());
  EXPECT_EQ(paid(), 1);

  const int64_t tournamentId = manager->TournamentId();
  for (const auto& fault : kFaults) {
    faulty("/game/v1/tournament/submit", fault);
    std::optional<std::string> error;
    // A failed submission must not raise the held score, or the next pass would send nothing for
    // the same 40'000 and fail the request count.
    run(manager->SubmitScore(0, 40'000, [&](const auto& e) { error = e; }));
    EXPECT_TRUE(error) << fault.body;
    faulty("/game/v1/tournament/get", fault);
    run(manager->Update());
    EXPECT_EQ(manager->TournamentId(), tournamentId) << fault.body;
    EXPECT_FALSE(manager->TournamentEnded()) << fault.body;
  }
  server.ClearFaults();
  server.RunToEnd(manager->Update());
  // Each submission above reported an error, yet the score is there: the service had recorded it
  // although its answer did not arrive whole.
  EXPECT_EQ(manager->GetMyLeaderboardScore(0)->score, 40'000);

  Skip(kPeriod);
  for (const auto& fault : kFaults) {
    faulty("/game/v1/tournament/present", fault);
    run(manager->Update());
    EXPECT_TRUE(manager->TournamentJoined()) << fault.body;
    EXPECT_FALSE(manager->IsTournamentResultReady()) << fault.body;
  }
  // No failed claim has handed out an item, and the single ticket paid at the join is still the
  // whole cost.
  EXPECT_EQ(save.Facade().GetAmount("ExtraMoves") + save.Facade().GetAmount("ColorDestroyer"), items);
  EXPECT_EQ(paid(), 1);
  // Even after a cut-off answer, the result is this device's to claim.
  server.ClearFaults();
  server.RunToEnd(manager->Update());
  EXPECT_TRUE(manager->IsTournamentResultReady());
  EXPECT_FALSE(manager->TournamentResultPreviouslyPresented());
}

}  // namespace
}  // namespace tobrin::events
