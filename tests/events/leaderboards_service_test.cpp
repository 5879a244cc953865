#include <gmock/gmock.h>

#include "events/leaderboards/leaderboard_manager.h"
#include "events/types.h"
#include "fixtures/cloud/service_client.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"

namespace tobrin::events {
namespace {

using enum service::Fault::Kind;

// The account as the leaderboards see it: the user that the cloud client has signed in.
struct SignedInAccount final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return "ZZ"; }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return cache ? cache->GetUser() : std::nullopt; }

  std::shared_ptr<const cloud::IUserCache> cache;
};

// The friends' leaderboards over HTTPS against the local service, for a user signed in with an outside account that
// the service knows by its tokens.
struct LeaderboardsAgainstTheService : testing::Test, ServiceClient {
  LeaderboardsAgainstTheService() {
    RegisterSaveGameTypes();
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    account->cache = users.userCache;
    Synchronize();
  }

  // The leaderboards hear of the user as the game's account tells them.
  bool SignIn() {
    const bool signedIn = ServiceClient::SignIn();
    account->UserChanged.Raise(account->GetCloudUser());
    return signedIn;
  }
  int ServiceBest(int leaderboard) {
    const auto rows =
        server.service.Inspect("SELECT score FROM leaderboard_scores WHERE leaderboard = ?", {leaderboard});
    return rows.empty() ? 0 : rows[0]["score"].AsInt();
  }

  std::shared_ptr<SignedInAccount> account = std::make_shared<SignedInAccount>();
  std::shared_ptr<LeaderboardManager> manager = std::make_shared<LeaderboardManager>(account, client.requests);
};

// Both calls failing, stalled, cut off or answered with garbage: every best stays on the device, the level's list keeps
// the player's best, and the next win sends what is owed.
TEST_F(LeaderboardsAgainstTheService, NoFaultOfEitherCallLosesABestOrBreaksTheList) {
  ASSERT_TRUE(SignIn());
  manager->SubmitScore(4000, 7);
  server.StepUntil([&] { return manager->GetLocalScore(7)->SubmittedToCloud; });
  EXPECT_EQ(ServiceBest(7), 4000);

  // Whether the client hears of a failure; an answer that says that all went well is taken at its word.
  const struct {
    service::Fault::Kind kind;
    const char* body;
    bool failed;
  } kFaults[] = {
      {Fail, "", true},
      {Answer, "not json", true},
      {Answer, R"({"returnCode": 0, "score": {"score": "many"}, "scores": {"7": 12}})", false},
      {Answer, R"({"returnCode": -3})", true},
      {Stall, "", true},
      {Truncate, "", true},
  };
  int best = 4000;
  for (const auto& fault : kFaults) {
    best += 100;
    server.ClearFaults();
    server.AddFault({.kind = fault.kind, .path = "/game/v1/leaderboards/", .body = fault.body});
    manager->SubmitScore(best, 7);
    // A stalled call waits out its time.
    StepSeconds(40);
    server.RunToEnd(manager->UpdateCachedCloudScoresCr(7));
    EXPECT_EQ(manager->GetLocalScore(7)->Score, best) << fault.body;
    if (fault.failed) EXPECT_FALSE(manager->GetLocalScore(7)->SubmittedToCloud) << fault.body;
    EXPECT_EQ(manager->GetBestScore(7), best) << fault.body;
    EXPECT_EQ(manager->GetPlacement(7), 1) << fault.body;
  }
  server.ClearFaults();
  manager->SubmitScore(best + 1, 7);
  server.StepUntil([&] { return manager->GetLocalScore(7)->SubmittedToCloud; });
  EXPECT_EQ(ServiceBest(7), best + 1);
  server.RunToEnd(manager->UpdateCachedCloudScoresCr(7));
  ASSERT_TRUE(manager->GetCachedCloudScores(7));
  EXPECT_EQ(manager->GetCachedCloudScores(7)->size(), 1u);
  EXPECT_EQ(manager->GetBestScore(7), best + 1);
}

}  // namespace
}  // namespace tobrin::events
