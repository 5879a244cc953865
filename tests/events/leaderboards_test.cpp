/*
 * Runs the leaderboard manager against a fake cloud and a fake account to pin down when a best
 * score is kept, sent and shown. A submitted score goes to the device's store first and to the
 * service once a user is signed in; its SubmittedToCloud flag turns true only after a good answer.
 * Fetched lists are cached per leaderboard and merged with the player's own best. Requests need
 * frames to finish, so tests call Settle or RunToEnd before looking at the outcome.
 */
#include <gmock/gmock.h>

#include "cloud/api/tournaments.h"
#include "events/leaderboards/leaderboard_manager.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::events {
namespace {

// Setting user alone tells nobody; the manager hears of a change through UserChanged, which SignIn
// raises.
struct FakeAccount final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return "ZZ"; }
  std::optional<cloud::CloudUser> GetCloudUser() const override { return user; }

  std::optional<cloud::CloudUser> user;
};

// Reduces a list to pairs of user and score in list order; a null list gives an empty result.
std::vector<std::pair<std::string, int>> Listed(const LeaderboardManager::ScoreList* list) {
  std::vector<std::pair<std::string, int>> scores;
  if (list) {
    for (const CloudScore& score : *list) scores.emplace_back(score.UserId, score.Score);
  }
  return scores;
}

class LeaderboardsTest : public testing::Test {
 protected:
  LeaderboardsTest() {
    RegisterSaveGameTypes();
    // The static makes the registration happen once per process, though the fixture is built anew
    // for each test.
    static const bool registered = (RegisterEventsTypes(TypeRegistry::Global()), true);
    (void)registered;
    // The service's side of a submission: it holds the highest score sent so far and answers with
    // that. While serviceUp is false the answer is not JSON and held stays untouched, so a failed
    // 900 leaves it at 0 until 950 arrives.
    cloud.servers["/game/v1/leaderboards/submit"] = [this](const Hashtable& body) {
      if (!serviceUp) return std::string("garbage");
      const int score = body["score"]["score"].AsInt();
      const int leaderboard = body["score"]["leaderboard"].AsInt();
      held = std::max(held, score);
      return fmt::format(R"({{"returnCode": 0, "score": {{"score": {}, "userId": "ann", "leaderboard": {}}}}})", held,
                         leaderboard);
    };
  }

  // A second manager shares the account, the cloud and the stored preferences, so it shows what
  // would survive a restart of the game.
  std::shared_ptr<LeaderboardManager> Make() {
    return std::make_shared<LeaderboardManager>(account, cloud.requestFactory);
  }
  // The event comes last: the manager may send owed scores in response, and by then both the
  // account and the cloud must have the user.
  void SignIn(std::string id) {
    account->user = cloud::CloudUser{.CloudId = id};
    cloud.hasUser = true;
    account->UserChanged.Raise(account->user);
  }
  void Settle() { StepSeconds(1); }
  int Submits() const {
    return static_cast<int>(
        std::ranges::count(cloud.calls, "/game/v1/leaderboards/submit", &FakeCloud::Call::endpoint));
  }

  // First made and last gone: each test starts from a new device's store, whatever scores the one before it kept.
  FreshPreferences freshPreferences;
  std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
  FakeCloud cloud;
  // Declared after account and cloud because Make() reads both while the members are being
  // initialized.
  std::shared_ptr<LeaderboardManager> manager = Make();
  bool serviceUp = true;
  int held = 0;
};

TEST_F(LeaderboardsTest, ABestMadeSignedOutIsSentOnceAUserSignsIn) {
  manager->SubmitScore(4000, 12);
  Settle();
  EXPECT_EQ(Submits(), 0);
  EXPECT_FALSE(manager->GetLocalScore(12)->SubmittedToCloud);
  // The unsent best counts as a score, but without a user or a fetched list it has no placement.
  EXPECT_EQ(manager->GetNumberOfScores(12), 1);
  EXPECT_EQ(manager->GetPlacement(12), -1);

  SignIn("ann");
  Settle();
  ASSERT_EQ(Submits(), 1);
  EXPECT_EQ(cloud.calls.back().parameters["score"], Hashtable({{"score", 4000}, {"leaderboard", 12}}));
  EXPECT_TRUE(manager->GetLocalScore(12)->SubmittedToCloud);
  // A new manager sees the flag as well, so it was stored and not just held in memory.
  EXPECT_TRUE(Make()->GetLocalScore(12)->SubmittedToCloud);
}

TEST_F(LeaderboardsTest, AFailedSubmitStaysUnsentUntilTheNextChance) {
  SignIn("ann");
  serviceUp = false;
  manager->SubmitScore(900, 3);
  Settle();
  EXPECT_EQ(Submits(), 1);
  EXPECT_FALSE(manager->GetLocalScore(3)->SubmittedToCloud);

  serviceUp = true;
  manager->SubmitScore(950, 3);
  Settle();
  // Two calls in all: the 900 is not sent again beside the 950 that replaced it.
  EXPECT_EQ(Submits(), 2);
  EXPECT_EQ(held, 950);
  EXPECT_TRUE(manager->GetLocalScore(3)->SubmittedToCloud);
}

// Nothing but its owners keeps a manager: a submission in flight ends with it, and the score waits for the next one.
TEST_F(LeaderboardsTest, ASubmissionInFlightEndsWithItsManager) {
  SignIn("ann");
  manager->SubmitScore(600, 2);
  const std::weak_ptr<LeaderboardManager> watched = manager;
  // No frame has been stepped since the submission, so its answer is still to come. The running
  // request must not hold the manager, or the weak pointer would not expire at once.
  manager.reset();
  EXPECT_TRUE(watched.expired());
  Settle();
  EXPECT_FALSE(Make()->GetLocalScore(2)->SubmittedToCloud);
}

TEST_F(LeaderboardsTest, OnlyAScoreAboveBothBestsIsRecorded) {
  SignIn("ann");
  cloud.Answer<cloud::LeaderboardsGetRequest>(
      R"({"returnCode": 0, "scores": {"7": [{"score": 5000, "userId": "ann", "leaderboard": 7},
                                           {"score": 6000, "userId": "bob", "leaderboard": 7}]}})");
  RunToEnd(manager->UpdateCachedCloudScoresCr(7));
  manager->SubmitScore(4500, 7);
  // 4500 beats the empty local best but not the 5000 that the service reported for ann. A
  // leaderboard without a local best still yields a score object, with 0 in it.
  EXPECT_EQ(manager->GetLocalScore(7)->Score, 0);
  manager->SubmitScore(7000, 7);
  EXPECT_EQ(manager->GetLocalScore(7)->Score, 7000);
  // The cached list changes at once, with no new fetch: ann rises from 5000 to 7000 and moves
  // ahead of bob.
  EXPECT_THAT(Listed(manager->GetCachedCloudScores(7)),
              testing::ElementsAre(std::pair{std::string("ann"), 7000}, std::pair{std::string("bob"), 6000}));
  EXPECT_EQ(manager->GetPlacement(7), 1);
  EXPECT_EQ(manager->GetNumberOfScores(7), 2);
  // Both 7000 and 6000 exceed 5500, but ann is the player herself, so bob is the first friend.
  EXPECT_EQ(manager->GetFirstFriendScoreBetterThan(5500, 7)->UserId, "bob");
  EXPECT_EQ(manager->GetBestScore(7), 7000);
}

TEST_F(LeaderboardsTest, AFetchShowsTheUnsentBestAndAChangeOfUserForgetsTheFriends) {
  SignIn("ann");
  serviceUp = false;
  manager->SubmitScore(8000, 5);
  Settle();
  cloud.Answer<cloud::LeaderboardsGetRequest>(
      R"({"returnCode": 0, "scores": {"5": [{"score": 9000, "userId": "bob", "leaderboard": 5},
                                           {"score": 100, "userId": "ann", "leaderboard": 5},
                                           {"score": 3000, "userId": "cy", "leaderboard": 5}]}})");
  int changes = 0;
  const auto subscription = manager->CachedCloudScoresChanged.Subscribe([&] { ++changes; });
  RunToEnd(manager->UpdateCachedCloudScoresCr(5));
  EXPECT_EQ(changes, 1);
  // The service still has 100 for ann; her unsent 8000 takes its place and is sorted between 9000
  // and 3000.
  EXPECT_THAT(Listed(manager->GetCachedCloudScores(5)),
              testing::ElementsAre(std::pair{std::string("bob"), 9000}, std::pair{std::string("ann"), 8000},
                                   std::pair{std::string("cy"), 3000}));

  SignIn("dan");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(manager->GetCachedCloudScores(5), nullptr);
  EXPECT_EQ(manager->GetPlacement(5), -1);
  // The local best belongs to the device and outlasts the change of user, unlike the friends'
  // list.
  EXPECT_EQ(manager->GetLocalScore(5)->Score, 8000);
  EXPECT_EQ(Make()->GetCachedCloudScores(5), nullptr);
}

TEST_F(LeaderboardsTest, GarbageOrNothingFromTheServiceLeavesTheCacheAsItWas) {
  SignIn("ann");
  // In turn: broken JSON, a refusal, a success without scores, and scores with a key that is no
  // number and a value that is no list.
  for (const char* answer : {"[", R"({"returnCode": -7, "errorInfo": "no"})", R"({"returnCode": 0})",
                             R"({"returnCode": 0, "scores": {"x": [], "4": "many"}})"}) {
    cloud.Answer<cloud::LeaderboardsGetRequest>(answer);
    RunToEnd(manager->UpdateCachedCloudScoresCr(4));
    EXPECT_EQ(manager->GetCachedCloudScores(4), nullptr) << answer;
  }
}

}  // namespace
}  // namespace tobrin::events
