/*
 * Checks how level dash requests are built and how their answers reach the caller's callback. Each
 * test sets a canned answer in the fake cloud, runs a request coroutine to its end and compares
 * both the recorded call and what the callback received. An empty error means success; a failure
 * brings an error code and no data. The account decides whether a request can be sent at all, and
 * requests of one kind share an in-flight state that the tests exercise with fibers.
 */
#include "events/leveldash/level_dash_cloud.h"

#include "boot/fibers/fiber.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"

namespace tobrin::events::leveldash {
namespace {

using cloud::ReturnCode;
using testing::ElementsAre;
using testing::IsEmpty;

// Clearing hasDevice takes away both the valid device and its id, so the two answers cannot
// disagree.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return hasDevice; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override {
    return hasDevice ? std::optional<std::string>("device-1") : std::nullopt;
  }

  bool hasDevice = true;
};

// The tournament id is 2^32 + 2, too large for 32 bits; the entries read from it are expected to
// hold 2, its low 32 bits. The user carries an authSecret and an accountType so that a test can
// see them dropped.
constexpr const char* kStatusAnswer = R"({"returnCode": 0, "rewardStatus": 0, "featureId": "level-dash-3",
  "endAt": 100, "entry": {"userId": "", "deviceId": "device-1", "maxLevel": 14, "tournamentId": 4294967298},
  "competitors": {"entries": [{"userId": "u-2", "deviceId": "d-2", "maxLevel": 16, "tournamentId": 4294967298},
                              {"userId": "", "deviceId": "device-1", "maxLevel": 14, "tournamentId": 4294967298}],
                  "users": [{"_id": "u-2", "externalId": "x-2", "displayName": "Mira Sand", "accountType": "test",
                             "authSecret": "her-secret", "pushEnabled": true}]}})";

// What one update callback received.
struct Update {
  std::optional<ReturnCode> error;
  std::string featureId;
  std::optional<Entry> entry;
  // Optional around the vector keeps two cases apart: an empty list after a success, and no list
  // at all after a failure.
  std::optional<std::vector<Entry>> entries;
  std::optional<std::vector<cloud::CloudUser>> users;
};

struct LevelDashCloudTest : testing::Test {
  // The callback keeps a reference to updates, so the vector must outlive the request. The braces
  // fill Update by position, which ties the order of its fields to the order of the callback's
  // parameters.
  LevelDashUpdateResultDelegate Into(std::vector<Update>& updates) {
    return [&updates](auto error, const std::string& featureId, const auto& entry, const auto& entries,
                      const auto& users) { updates.push_back({error, featureId, entry, entries, users}); };
  }

  FakeCloud fake;
  Account account;
  // Declared last, since it is built from the account and the request factory above it.
  LevelDashCloud dash{account, fake.requestFactory};
};

TEST_F(LevelDashCloudTest, ReadsTheStandingWithoutOtherPlayersSecrets) {
  fake.Answer<cloud::LevelDashStatusRequest>(kStatusAnswer);
  std::vector<Update> updates;
  RunToEnd(dash.SendGetStatusRequest("level-dash-3", Into(updates)));

  ASSERT_EQ(updates.size(), 1u);
  const Update& update = updates[0];
  EXPECT_EQ(update.error, std::nullopt);
  EXPECT_EQ(update.featureId, "level-dash-3");
  EXPECT_EQ(update.entry, (Entry{"", "device-1", 14, 2}));
  EXPECT_THAT(*update.entries, ElementsAre(Entry{"u-2", "d-2", 16, 2}, Entry{"", "device-1", 14, 2}));
  ASSERT_EQ(update.users->size(), 1u);
  const cloud::CloudUser& user = update.users->front();
  EXPECT_EQ(user.CloudId, "u-2");
  EXPECT_EQ(user.DisplayName, "Mira Sand");
  EXPECT_EQ(user.ExternalId, "x-2");
  // Both fields were filled in the answer, yet they arrive blank, while the id, name and external
  // id come through.
  EXPECT_EQ(user.AuthSecret, "");
  EXPECT_EQ(user.AccountType, "");
  EXPECT_EQ(fake.calls.back().priority, cloud::RequestPriority::Interactive);
  EXPECT_EQ(fake.calls.back().parameters["featureId"], "level-dash-3");
}

TEST_F(LevelDashCloudTest, SendsWhatEachRequestNeeds) {
  fake.Answer<cloud::LevelDashJoinRequest>(kStatusAnswer);
  fake.Answer<cloud::LevelDashSubmitScoreRequest>(kStatusAnswer);
  std::vector<Update> updates;
  RunToEnd(dash.SendJoinRequest("level-dash-3", 13, Into(updates)));
  EXPECT_EQ(fake.calls.back().endpoint, "/game/v1/level-dash/join");
  // The level travels as "level" when joining but as "levelId" when submitting a score.
  EXPECT_EQ(fake.calls.back().parameters["level"], 13);
  EXPECT_EQ(fake.calls.back().priority, cloud::RequestPriority::Default);

  std::vector<std::pair<std::optional<ReturnCode>, std::string>> submissions;
  const auto note = [&](auto error, const std::string& featureId) { submissions.emplace_back(error, featureId); };
  RunToEnd(dash.SendSubmitScore("level-dash-3", 15, note));
  EXPECT_EQ(fake.calls.back().parameters["levelId"], 15);
  // With no server left to answer, the next submission fails as a connection error, and its
  // callback gets an empty feature id instead of the one asked for.
  fake.servers.clear();
  RunToEnd(dash.SendSubmitScore("level-dash-3", 16, note));
  EXPECT_THAT(submissions, ElementsAre(std::pair(std::optional<ReturnCode>(), std::string("level-dash-3")),
                                       std::pair(std::optional(ReturnCode::ClientConnectionError), std::string())));
}

TEST_F(LevelDashCloudTest, AbsentListsAreEmptyAndFailuresCarryNothing) {
  // A success that names neither an entry nor competitors.
  fake.Answer<cloud::LevelDashStatusRequest>(R"({"returnCode": 0, "rewardStatus": 0, "featureId": "f", "endAt": 0})");
  std::vector<Update> updates;
  RunToEnd(dash.SendGetStatusRequest("f", Into(updates)));
  fake.Answer<cloud::LevelDashStatusRequest>(R"({"returnCode": -8, "errorInfo": "stale"})");
  RunToEnd(dash.SendGetStatusRequest("f", Into(updates)));

  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].entry, std::nullopt);
  EXPECT_THAT(*updates[0].entries, IsEmpty());
  EXPECT_THAT(*updates[0].users, IsEmpty());
  // The service's -8 arrives as NotLatestVersion, and even the feature id is left empty.
  EXPECT_EQ(updates[1].error, ReturnCode::NotLatestVersion);
  EXPECT_EQ(updates[1].featureId, "");
  EXPECT_FALSE(updates[1].entries || updates[1].users || updates[1].entry);
}

TEST_F(LevelDashCloudTest, EachKindIsInFlightOnceAndATerminatedOneLetsGo) {
  fake.Answer<cloud::LevelDashStatusRequest>(kStatusAnswer);
  std::vector<Update> updates;
  Fiber first(dash.SendGetStatusRequest("f", Into(updates)));
  // The second request starts while the first is in flight; it ends without a call to the cloud
  // and without running its callback.
  Fiber second(dash.SendGetStatusRequest("f", Into(updates)));
  StepUntil([&] { return first.IsTerminated() && second.IsTerminated(); });
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_EQ(fake.calls.size(), 1u);

  Fiber waiting(dash.SendGetStatusRequest("f", Into(updates)));
  // The terminated request had already been sent, so it counts as a call but never reports. Ending
  // it must release the in-flight state, or the next request would be skipped: calls go 1, 2, 3
  // while updates go from 1 to 2.
  waiting.Terminate();
  RunToEnd(dash.SendGetStatusRequest("f", Into(updates)));
  EXPECT_EQ(updates.size(), 2u);
  EXPECT_EQ(fake.calls.size(), 3u);
}

TEST_F(LevelDashCloudTest, WithoutADeviceNothingIsSent) {
  account.hasDevice = false;
  std::vector<std::pair<std::optional<ReturnCode>, RewardStatus>> answers;
  // The callback still runs, exactly once, with an error made on the device; the list of answers
  // proves that the check inside the lambda was reached.
  RunToEnd(dash.SendGetRewardStatusRequest("f", [&](auto error, RewardStatus status, const auto& entries, const auto&) {
    answers.emplace_back(error, status);
    EXPECT_FALSE(entries);
  }));
  EXPECT_THAT(answers,
              ElementsAre(std::pair(std::optional(ReturnCode::MissingDeviceInContext), RewardStatus::Unknown)));
  EXPECT_THAT(fake.calls, IsEmpty());
}

TEST_F(LevelDashCloudTest, AnEntryBelongsToItsDeviceOrUserAndNeverToNobody) {
  const Entry nobody{"", "", 3, 1};
  // Empty ids are equal as strings but must not count as a match, or an entry without an owner
  // would belong to a player without ids.
  EXPECT_FALSE(nobody.IsOwnedByDeviceOrUser("", ""));
  EXPECT_TRUE((Entry{"u", "", 3, 1}).IsOwnedByDeviceOrUser("", "u"));
  // One matching id is enough: here the device matches while the entry has no user.
  EXPECT_TRUE((Entry{"", "d", 3, 1}).IsOwnedByDeviceOrUser("d", "u"));
  EXPECT_FALSE((Entry{"u", "d", 3, 1}).IsOwnedByDeviceOrUser("e", "v"));
}

}  // namespace
}  // namespace tobrin::events::leveldash
