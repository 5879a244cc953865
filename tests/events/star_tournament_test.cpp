/*
 * Runs the star tournament's manager against a fake cloud: joining, sending won stars, asking for
 * the result, paying prizes and merging saves. The fixture applies a record of a running
 * tournament, and a test usually calls Join() first, which fades and steps frames until the
 * standing has arrived. Won stars then go from the provider's level events to a submission that is
 * stored under an id until the service settles it. Tests inspect the requests in `fake.calls`, and
 * build a second StarTournamentLocalPersistedState to see what a restart would find. The last part
 * uses the prize screen's own fixture to follow the coin counter.
 */
#include <algorithm>
#include <functional>
#include <map>

#include <gmock/gmock.h>

#include "base/text.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/storage/preferences.h"
#include "events/startournament/star_tournament_manager.h"
#include "events/startournament/star_tournament_popups.h"
#include "events/startournament/star_tournament_views.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/events/prize_screen.h"
#include "fixtures/platform/fakes.h"
#include "liveops/feature_world.h"
#include "shop/overlay/coin_animation.h"

namespace tobrin::events::startournament {
namespace {

using cloud::ReturnCode;

// The player's device is "me", the id under which the test standings carry the own entry.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return hasDevice; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override {
    return hasDevice ? std::optional<std::string>("me") : std::nullopt;
  }
  bool hasDevice = true;
};

// The game as the tournament sees it: stars by level index, coins and saves.
struct Provider final : IStarTournamentProvider {
  // The screens end at once and leave a word in `shown`, so a test can tell which of them ran and
  // that none did.
  Routine ShowStarTournamentStartedView(bool isReminder) override {
    shown.push_back(isReminder ? "reminder" : "started");
    co_return;
  }
  Routine ShowStarTournamentEndedViewForOld(OldStartTournamentInfo info) override {
    shown.push_back("old " + std::to_string(info.RewardForOldTournament.Coins()));
    co_return;
  }
  Routine ShowStarTournamentEndedView(std::optional<StarTournamentConfig::Reward> reward) override {
    shown.push_back(reward ? "reward " + std::to_string(reward->Rank) : "standings");
    co_return;
  }
  Routine ShowLeaderboard() override {
    shown.push_back("leaderboard");
    co_return;
  }
  Routine ShowEndedScreen(EnumeratorResult<int> result) override {
    // The answer has to be set before the routine ends, since the caller reads it from there.
    result.Set(endedScreenAnswer);
    co_return;
  }
  map::SideButtonsArea* GetSideButtonsArea() override { return nullptr; }
  // A level without an entry gets one with 0 stars, so an unplayed level needs no preparation.
  int GetStarsForLevel(int levelId) override { return stars[levelId]; }
  int FarthestUnlockedLevelNumber() override { return level; }
  // One below the unlocked level: with the default level 8, the farthest completed one is 7.
  int FarthestCompletedLevelNumber() override { return level - 1; }
  void AddCoins(int amount) override { coins += amount; }
  void SaveLocal() override { ++saves; }
  std::string GetTextForNotification(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
    return "hurry";
  }

  std::map<int, int> stars;
  int level = 8;
  int coins = 0;
  int saves = 0;
  int endedScreenAnswer = 0;
  std::vector<std::string> shown;
};

// Level 8 is required, and ranks 1 to 3 win 600, 400 and 250 coins. Tests that expect 400 rely on
// rank 2.
StarTournamentConfig TestConfig() {
  StarTournamentConfig config;
  config.FeatureEnabled = true;
  config.LevelRequired = 8;
  // Naming the type of the first pair is enough for the rest of the list to be deduced.
  for (const auto [rank, coins] : {std::pair{1, 600}, {2, 400}, {3, 250}}) {
    config.Rewards.push_back({.Rank = rank, .Items = {{.ItemId = "Coin", .Amount = coins}}});
  }
  return config;
}

// Builds a standing as the service sends it, with the entries in the order given and not sorted by
// stars. Its one user belongs to none of the entries, which carry an empty user id.
std::string Answer(const std::string& featureId, const std::vector<std::pair<std::string, int>>& standing) {
  std::string entries;
  for (const auto& [device, stars] : standing) {
    if (!entries.empty()) entries += ",";
    entries +=
        R"({"userId": "", "deviceId": ")" + device + R"(", "stars": )" + std::to_string(stars) + R"(, "maxLevel": 9})";
  }
  return R"({"returnCode": 0, "featureId": ")" + featureId + R"(", "endAt": 0, "competitors": {"entries": [)" +
         entries + R"(], "users": [{"_id": "u-2", "displayName": "Mira Sand", "externalId": "", "accountType": ""}]}})";
}

class StarTournament : public testing::Test {
 protected:
  // The configuration is filled before the manager gets its getter, and the manager is registered
  // as a handler before the record of its feature type is applied.
  StarTournament() {
    RegisterEventsTypes(TypeRegistry::Global());
    configuration.SetConfig(TestConfig());
    manager = std::make_shared<StarTournamentManager>(world.manager.get(), provider, fake.requestFactory, account,
                                                      ConfigGetter<StarTournamentConfig>(configuration));
    world.manager->RegisterFeatureHandler(manager);
    // The tournament began an hour ago and ends in three days, so it is running when a test
    // starts.
    world.Apply({liveops::Record("stars-0", "star-tournament", liveops::FeatureWorld::kNow - 3600,
                                 liveops::FeatureWorld::kNow + 3 * 86400, 0, 12 * 3600, 0)});
    // The own entry stands second in the list but has the fewest stars, so a rank of 3 shows that
    // the manager sorts.
    fake.Answer<cloud::StarTournamentJoinRequest>(Answer("stars-0", {{"a", 5}, {"me", 0}, {"b", 2}}));
  }

  // The fade is what starts the join. The frames after it let the request go out and its answer
  // come in.
  void Join() {
    manager->FadeToBlack();
    StepFrames(5);
    ASSERT_TRUE(manager->ActiveInstance());
  }
  // Plays a level as the game reports it. The stars must be in place before each event is raised,
  // because the manager counts the difference: Win(4, 1, 3) is worth 2 stars, and Win(4, 3, 3)
  // none.
  void Win(int level, int before, int after) {
    provider->stars[level] = before;
    provider->OnLevelStarted.Raise(level);
    provider->stars[level] = after;
    provider->OnLevelCompleted.Raise(level);
  }
  // Sums the stars of the submit requests sent since `fake.calls` was last cleared. A request that
  // failed counts too, and so does a repeated one.
  int SentStars() const {
    int sent = 0;
    for (const auto& call : fake.calls) {
      if (call.endpoint == "/game/v2/star-tournament/submit-score") sent += call.parameters["stars"].AsInt();
    }
    return sent;
  }

  // A new player's device, whatever tests ran before in this process.
  struct FreshDevice {
    // Members are built in the order of their declaration, so the stored preferences are wiped
    // before the manager, made in the fixture's constructor, can read them.
    FreshDevice() { engine::Preferences::Instance().DeleteAll(); }
  } fresh;
  liveops::FeatureWorld world;
  FakeCloud fake;
  FakeConfiguration configuration;
  std::shared_ptr<Account> account = std::make_shared<Account>();
  std::shared_ptr<Provider> provider = std::make_shared<Provider>();
  std::shared_ptr<StarTournamentManager> manager;
};

TEST_F(StarTournament, JoinsAtAFadeOnceTheLevelIsReachedAndRemembersTheGroup) {
  // One below the required level 8: the fade must not even send a request.
  provider->level = 7;
  manager->FadeToBlack();
  StepFrames(5);
  EXPECT_FALSE(manager->ActiveInstance());
  EXPECT_TRUE(fake.calls.empty());

  provider->level = 8;
  Join();
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].parameters["featureId"], "stars-0");
  EXPECT_EQ(fake.calls[0].parameters["level"], 8);
  const auto data = manager->CustomInstanceData();
  EXPECT_EQ(data->JoinedInstanceId, "stars-0");
  EXPECT_FALSE(data->StartedViewPresented);
  EXPECT_EQ(manager->LocalPersistedState().LocalState().entry.DeviceId, "me");
  EXPECT_EQ(manager->GetMyRank(), 3);
  // Users are looked up by their own list in the answer, so this one is found although no entry
  // names it.
  EXPECT_EQ(manager->GetCloudUser("u-2")->DisplayName, "Mira Sand");
  EXPECT_EQ(manager->GetCloudUser("u-2")->AuthSecret, "");
}

TEST_F(StarTournament, OnlyNewStarsOfALevelStartedWhileItRunsCount) {
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  Join();
  // The level had 1 star before and has 3 now, so 2 are new.
  Win(4, 1, 3);
  StepFrames(5);
  EXPECT_EQ(SentStars(), 2);
  EXPECT_EQ(manager->CurrentActiveLevel().StarsToShow, 2);

  Win(4, 3, 3);  // replayed: nothing new
  // Without a start event there is no earlier count to compare with, so these 3 stars are not
  // sent.
  provider->stars[5] = 3;
  provider->OnLevelCompleted.Raise(5);  // its start was not seen
  StepFrames(5);
  EXPECT_EQ(SentStars(), 2);
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 0);
}

TEST_F(StarTournament, OverlappingSubmissionsSendEachStarOnce) {
  Join();
  // Two that fail keep their stars for the next one.
  RunToEnd(manager->Cloud().SubmitScore(2, nullptr));
  RunToEnd(manager->Cloud().SubmitScore(3, nullptr));
  // No answer has been set for the endpoint, so both submissions fail and their 2 and 3 stars are
  // kept.
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 5);

  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  // Forgets the failed requests, so that the sum below covers just the two routines that follow.
  fake.calls.clear();
  // A level's submission and the sync's, in the same frame.
  FiberCtrl::Pool().Run(manager->Cloud().SubmitScore(1, nullptr));
  FiberCtrl::Pool().Run(manager->Cloud().SubmitScore(0, nullptr));
  StepFrames(10);
  // The 5 stars kept and the new one. Had both routines taken the same stars, the sum would be
  // higher.
  EXPECT_EQ(SentStars(), 6);
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 0);
}

TEST_F(StarTournament, ASubmissionWhoseAnswerWasLostGoesAgainAsItWas) {
  Join();
  // Pairs the id of a submission with its stars, so one comparison shows whether a request was
  // repeated unchanged.
  const auto submissions = [this] {
    std::vector<std::pair<std::string, int>> sent;
    for (const auto& call : fake.calls) {
      if (call.endpoint != "/game/v2/star-tournament/submit-score") continue;
      sent.emplace_back(call.parameters["submissionId"].AsString(), call.parameters["stars"].AsInt());
    }
    return sent;
  };
  // This goes unanswered. The service may have counted it all the same, so it has to keep its id
  // and its 2 stars for the next try.
  RunToEnd(manager->Cloud().SubmitScore(2, nullptr));
  // The stars of a later win wait until the service has acknowledged the lost one, which a restart keeps.
  RunToEnd(manager->Cloud().SubmitScore(3, nullptr));
  // A state built anew reads what was stored, as after a restart. It holds 2 and not 5: the later
  // 3 must not be mixed into a submission that is already out.
  EXPECT_EQ(StarTournamentLocalPersistedState().PersistedPendingSubmission()->Stars, 2);
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  // This call gets the lost submission acknowledged, and the one after it sends the 3 stars that
  // waited.
  RunToEnd(manager->Cloud().SubmitScore(0, nullptr));
  RunToEnd(manager->Cloud().SubmitScore(0, nullptr));

  const auto sent = submissions();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_FALSE(sent[0].first.empty());
  // The first three requests are the same submission, with equal id and stars, so the service can
  // recognise a repeat.
  for (size_t again : {1, 2}) EXPECT_EQ(sent[again], sent[0]);
  // Different stars need a new id, or they could be taken for the submission already acknowledged.
  EXPECT_NE(sent[3].first, sent[0].first);
  EXPECT_EQ(sent[3].second, 3);
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 0);
  EXPECT_FALSE(manager->LocalPersistedState().PersistedPendingSubmission());
}

// A submission that the service refuses for what it says would be refused again each time it went, and the stars won
// after it would wait behind it until the tournament ends: it is dropped, and what was won after it goes on its own.
// Any other failure keeps its submission for the next try.
TEST_F(StarTournament, ASubmissionRefusedForGoodIsDroppedAndTheStarsAfterItGo) {
  Join();
  RunToEnd(manager->Cloud().SubmitScore(2, nullptr));
  RunToEnd(manager->Cloud().SubmitScore(3, nullptr));
  // Copied now, because the pending submission is gone once the service has refused it.
  const std::string refused = manager->LocalPersistedState().PersistedPendingSubmission()->Id;
  // Refuses that one id for good and accepts any other, so the stars can get through only under a
  // new id.
  fake.servers["/game/v2/star-tournament/submit-score"] = [refused](const Hashtable& parameters) -> std::string {
    return parameters["submissionId"].AsString() == refused ? R"({"returnCode": -7})" : R"({"returnCode": 0})";
  };
  fake.calls.clear();
  // One call makes both requests: the pending 2 stars are refused and dropped, and the 3 behind
  // them follow at once. After an acknowledgement, by contrast, waiting stars go with the next
  // call.
  RunToEnd(manager->Cloud().SubmitScore(0, nullptr));
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].parameters["submissionId"].AsString(), refused);
  EXPECT_NE(fake.calls[1].parameters["submissionId"].AsString(), refused);
  EXPECT_EQ(fake.calls[1].parameters["stars"].AsInt(), 3);
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 0);
  EXPECT_FALSE(StarTournamentLocalPersistedState().PersistedPendingSubmission());

  // The other kind of failure: the star stays unsubmitted, and its submission stays pending.
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": -1})");
  RunToEnd(manager->Cloud().SubmitScore(1, nullptr));
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 1);
  EXPECT_EQ(StarTournamentLocalPersistedState().PersistedPendingSubmission()->Stars, 1);
}

// A process that dies once the service has counted a submission must find it stored, or it would send the same stars
// again under a new id: the frame that stores it writes it as it ends, as the game's frames do, before it goes.
TEST_F(StarTournament, ANewSubmissionIsWrittenBeforeItGoes) {
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  Join();
  auto& preferences = engine::Preferences::Instance();
  // Writes at the end of a frame as long as nothing has been sent. Once a request is out it stops
  // writing, or it would hide a submission that was stored too late.
  const auto stepAsTheGame = [&] {
    StepFrames();
    if (SentStars() == 0) preferences.Commit();
  };
  for (const auto& [what, submit] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"a win's", [this] { Win(4, 0, 3); }},
           // A win while one went unanswered leaves its stars for a new submission once that one is acknowledged.
           {"the stars that waited, at the sync", [this] {
              // With no server the win of 2 stars on level 5 stays pending, and the 1 star of
              // level 6 has to wait behind it.
              fake.servers.clear();
              Win(5, 0, 2);
              StepFrames(5);
              Win(6, 0, 1);
              StepFrames(5);
              fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
              // Settles the pending 2 stars, which leaves exactly the 1 star that needs a
              // submission of its own.
              RunToEnd(manager->Cloud().SubmitScore(0, nullptr));
              ASSERT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 1);
              fake.calls.clear();
              engine::Preferences::Instance().Commit();
              // Started in the pool and not run to its end, so that the loop below steps its
              // frames and can stop at the one that sends.
              FiberCtrl::Pool().Run(manager->Cloud().SubmitScore(0, nullptr));
            }}}) {
    fake.calls.clear();
    // Starts from a clean store, so that an unsaved change found later comes from the submission
    // under test.
    preferences.Commit();
    submit();
    // Stops at the first frame in which stars went out; five frames without any fail the check
    // that follows.
    for (int frame = 0; frame < 5 && SentStars() == 0; ++frame) stepAsTheGame();
    ASSERT_GT(SentStars(), 0) << what;
    // If the submission had been stored in the same frame in which it was sent, its change would
    // still be unsaved here.
    EXPECT_FALSE(preferences.HasUnsavedChanges()) << what;
    EXPECT_EQ(StarTournamentLocalPersistedState().PersistedPendingSubmission()->Id,
              fake.calls.back().parameters["submissionId"].AsString())
        << what;
    // Lets the acknowledgement arrive, which must clear the stored submission again.
    StepFrames(3);
    EXPECT_FALSE(manager->LocalPersistedState().PersistedPendingSubmission()) << what;
  }
}

// The service answers a submission without a standing; the own entry counts what it has acknowledged at once, so the
// standings and the map show the stars as they are won, and the next standing replaces it.
TEST_F(StarTournament, TheOwnEntryCountsTheStarsThatTheServiceAcknowledged) {
  Join();
  ASSERT_EQ(manager->GetMyRank(), 3);  // a 5, b 2, me 0
  // Returns a copy of the entry, read afresh at each use.
  const auto own = [this] { return manager->LocalPersistedState().LocalState().entry; };
  provider->level = 10;
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  // The own 3 stars now stand between a's 5 and b's 2, which makes rank 2. The entry also takes
  // the provider's level 10 in place of the standing's 9.
  Win(8, 0, 3);
  StepFrames(5);
  EXPECT_EQ(own().Stars, 3);
  EXPECT_EQ(own().MaxLevel, 10);
  EXPECT_EQ(manager->GetMyRank(), 2);
  EXPECT_EQ(StarTournamentLocalPersistedState().LocalState().entry.Stars, 3);  // stored

  // One that fails counts nothing until it goes through.
  fake.servers.erase("/game/v2/star-tournament/submit-score");
  Win(9, 0, 3);
  StepFrames(5);
  EXPECT_EQ(own().Stars, 3);
  fake.Answer<cloud::StarTournamentSubmitScoreRequest>(R"({"returnCode": 0})");
  // Sends the stored 3 stars again. Acknowledged, they make 3 + 3 = 6, which passes a's 5.
  RunToEnd(manager->Cloud().SubmitScore(0, nullptr));
  EXPECT_EQ(own().Stars, 6);
  EXPECT_EQ(manager->GetMyRank(), 1);

  // A standing is the service's own count, so its 4 replaces the local 6 and is not added to it.
  fake.Answer<cloud::StarTournamentStatusRequest>(Answer("stars-0", {{"a", 5}, {"me", 4}}));
  RunToEnd(manager->Cloud().Status(nullptr));
  EXPECT_EQ(own().Stars, 4);
}

TEST_F(StarTournament, ThePrizeIsPaidAndTheTournamentEndedInOneStep) {
  Join();
  // Leaves a received result and 2 unsent stars behind, so the checks below can tell that the
  // claim clears both along with the tournament.
  manager->LocalPersistedState().SetReceivedResult(static_cast<int>(PresentResult::Presented));
  manager->LocalPersistedState().SetPersistedUnsubmittedStars(2);
  manager->ClaimReward(400);
  EXPECT_EQ(provider->coins, 400);
  EXPECT_FALSE(manager->ActiveInstance());
  EXPECT_FALSE(manager->Cloud().IsResultReceived());
  EXPECT_EQ(manager->LocalPersistedState().PersistedUnsubmittedStars(), 0);
  EXPECT_TRUE(manager->LocalPersistedState().LocalState().Entries.empty());

  // The instance went with the first claim, and without one there is nothing left to pay.
  manager->ClaimReward(400);  // a second claim, as after the screen, pays nothing
  manager->EndStarTournament();
  EXPECT_EQ(provider->coins, 400);
}

TEST_F(StarTournament, TheOldPrizeIsForgottenInTheStepThatPaysIt) {
  manager->TypeCustomData()->OldTournamentInfo = OldStartTournamentInfo("stars-old", 1, *manager->GetReward(2));
  // A copy, since paying resets the stored info. It also lets the same prize be asked for again
  // below.
  const OldStartTournamentInfo info = *manager->TypeCustomData()->OldTournamentInfo;
  const int saves = provider->saves;
  manager->PayOldTournamentPrize(info);
  EXPECT_EQ(provider->coins, 400);
  const OldStartTournamentInfo& left = *manager->TypeCustomData()->OldTournamentInfo;
  EXPECT_EQ(left.FeatureId, "") << "reset, as a new record's";
  EXPECT_EQ(left.NeedToShowEndedViewOldTournament, 0);
  EXPECT_EQ(left.RewardForOldTournament.Rank, -1);
  EXPECT_GT(provider->saves, saves);
  // The argument still names a prize of 400, but the stored info has been reset, and it is the
  // stored one that decides.
  manager->PayOldTournamentPrize(info);
  EXPECT_EQ(provider->coins, 400);
}

TEST_F(StarTournament, AnOldPrizeWithoutCoinsIsResetWithoutAWord) {
  // A place that has a prize entry, but one worth 0 coins.
  StarTournamentConfig::Reward nothing{.Rank = 2, .Items = {{.ItemId = "Coin", .Amount = 0}}};
  manager->TypeCustomData()->OldTournamentInfo = OldStartTournamentInfo("stars-old", 1, nothing);
  StarTournamentOldEndedPopup popup(manager);
  views::PopupFlow flow(popup);
  popup.TryShowPopup(0, flow);
  EXPECT_FALSE(flow.AnythingToShow());
  // With nothing to present, the popup leaves an action for the flow to run without a screen. The
  // info is reset when that action runs.
  ASSERT_EQ(flow.GetSilentActions().size(), 1u);
  flow.GetSilentActions()[0]();
  EXPECT_EQ(manager->TypeCustomData()->OldTournamentInfo->FeatureId, "");
  EXPECT_EQ(provider->coins, 0);
  EXPECT_TRUE(provider->shown.empty());
}

TEST_F(StarTournament, AnOldInstanceOwesAPrizeOnlyWhenTheServicePresentsAPlace) {
  // Just the answer 1 gives the player a place. There "me" has 20 stars behind 30, so rank 2 owes
  // 400 coins; the other three answers owe nothing for the same standing.
  for (const auto& [presentResult, owed] : {std::pair{1, 400}, {2, 0}, {-1, 0}, {0, 0}}) {
    // Clears what the case before it left, or its debt of 400 would show up in the next one.
    manager->TypeCustomData()->OldTournamentInfo->Reset();
    fake.Answer<cloud::StarTournamentPresentRequest>(
        R"({"returnCode": 0, "presentResult": )" + std::to_string(presentResult) +
        R"(, "competitors": {"entries": [{"userId": "", "deviceId": "a", "stars": 30, "maxLevel": 9},
           {"userId": "", "deviceId": "me", "stars": 20, "maxLevel": 9}], "users": []}})");
    RunToEnd(manager->Cloud().PresentForOldTournament("stars-old"));
    const auto& info = *manager->TypeCustomData()->OldTournamentInfo;
    EXPECT_EQ(info.RewardForOldTournament.Coins(), owed) << presentResult;
    EXPECT_EQ(info.NeedToShowEndedViewOldTournament, owed ? 1 : 0) << presentResult;
  }
}

TEST_F(StarTournament, OnlyAFinalResultIsStoredAndThenAnsweredWithoutTheNetwork) {
  Join();
  const auto ask = [this] {
    // Starts as Unknown, so a callback that was never called cannot pass for an answer.
    auto result = std::make_shared<PresentResult>(PresentResult::Unknown);
    RunToEnd(manager->Cloud().GetRewardStatus([result](CloudError, PresentResult answer) { *result = answer; }));
    return *result;
  };
  // The tournament is still running by this answer. Storing it would keep the final result from
  // ever being asked for.
  fake.Answer<cloud::StarTournamentPresentRequest>(R"({"returnCode": 0, "presentResult": 0})");
  EXPECT_EQ(ask(), PresentResult::TournamentActive);
  EXPECT_FALSE(manager->Cloud().IsResultReceived());
  fake.Answer<cloud::StarTournamentPresentRequest>(R"({"returnCode": 0, "presentResult": 1})");
  EXPECT_EQ(ask(), PresentResult::Presented);
  // From here on no request could be answered, so the result has to come from the store.
  fake.servers.clear();
  const size_t calls = fake.calls.size();
  EXPECT_EQ(ask(), PresentResult::Presented);
  EXPECT_EQ(fake.calls.size(), calls);
}

TEST_F(StarTournament, RanksArePositionsAndEqualStarsKeepTheServicesOrder) {
  Join();
  auto& state = manager->LocalPersistedState().LocalState();
  // Sorted by stars this is b 12, a 9, me 9, c 4. The tie between a and me keeps the order of the
  // list, which puts me third.
  state.Entries = {{"", "a", 9, 1}, {"", "b", 12, 1}, {"", "me", 9, 1}, {"", "c", 4, 1}};
  state.entry = {"", "me", 9, 1};
  EXPECT_EQ(manager->GetMyRank(), 3);
  EXPECT_EQ(manager->GetAllParticipants()[1].DeviceId, "a");
  // An own entry that is missing from the list has no position: the rank is -1, and no reward
  // belongs to it.
  state.entry = {"", "gone", 9, 1};
  EXPECT_EQ(manager->GetMyRank(), -1);
  EXPECT_FALSE(manager->GetReward(-1));
}

TEST_F(StarTournament, MergesKeepAJoinBothSidesAgreeOnAndAnOldPrizeOwedOnlyWhereTheServicePresentedIt) {
  struct Case {
    std::string device, cloud, merged;
  };
  // A join known to one side is kept, and so is one that both name. Two different ones cancel out
  // to an empty id.
  for (const Case& test : {Case{"x", "", "x"}, {"", "y", "y"}, {"x", "x", "x"}, {"x", "y", ""}, {"", "", ""}}) {
    StarTournamentInstanceCustomData device, cloud, merged;
    device.JoinedInstanceId = test.device;
    cloud.JoinedInstanceId = test.cloud;
    // Set on the cloud's side alone, which is enough for the merged copy to count the view as
    // shown.
    cloud.StartedViewPresented = true;
    manager->MergeFeatureInstanceStates(merged, &device, &cloud);
    EXPECT_EQ(merged.JoinedInstanceId, test.merged) << test.device << "/" << test.cloud;
    EXPECT_TRUE(merged.StartedViewPresented);
  }
  // An old tournament's prize, by the tournament that it names and whether it is still to be shown: "" is a reset
  // info, a new record's or one whose prize was paid, and "none" a record without an info.
  struct Owed {
    std::string device, cloud, merged;
  };
  const auto info = [&](const std::string& text) -> std::optional<OldStartTournamentInfo> {
    if (text == "none") return std::nullopt;
    // "old 1" becomes the tournament "old" with its view still to be shown, and "old 0" the same
    // one with the view done.
    const std::vector<std::string> words = Split(text, ' ');
    return text.empty() ? OldStartTournamentInfo()
                        : OldStartTournamentInfo(words[0], std::stoi(words[1]), *manager->GetReward(1));
  };
  for (const Owed& test : {Owed{"old 1", "old 1", "old 1"},
                           {"", "old 1", ""},  // owed to another device, or paid here: never paid twice
                           {"old 1", "", "old 1"},
                           {"new 1", "old 1", "new 1"},
                           {"old 0", "old 1", "old 1"},  // the same tournament: the cloud's mark
                           {"old 1", "old 0", "old 0"},
                           {"none", "old 1", "old 1"},
                           {"old 1", "none", "old 1"},
                           {"none", "none", ""},
                           {"", "", ""}}) {
    StarTournamentTypeCustomData device, cloud, merged;
    device.OldTournamentInfo = info(test.device);
    cloud.OldTournamentInfo = info(test.cloud);
    // The device's info wins, even a reset one, unless the device has none or both sides name the
    // same tournament; then the cloud's is taken. If neither side has one, the merged copy still
    // holds a reset info, so it can be read without a check.
    manager->MergeFeatureTypeState(merged, &device, &cloud);
    const OldStartTournamentInfo& kept = *merged.OldTournamentInfo;
    EXPECT_EQ(
        kept.FeatureId.empty() ? "" : kept.FeatureId + " " + std::to_string(kept.NeedToShowEndedViewOldTournament),
        test.merged)
        << test.device << " / " << test.cloud;
  }
}

TEST_F(StarTournament, TheEndedPopupEndsAnUnseenTournamentSilently) {
  Join();
  EXPECT_TRUE(manager->IsStarTournamentActive());
  // Four days on, a day past the end of the tournament.
  world.manager->SetServerTime(liveops::FeatureWorld::kNow + 4 * 86400);
  ASSERT_TRUE(manager->ShouldEndTournament());
  StarTournamentEndedPopup popup(manager);
  views::PopupFlow flow(popup);
  popup.TryShowPopup(0, flow);
  EXPECT_FALSE(flow.AnythingToShow());
  ASSERT_EQ(flow.GetSilentActions().size(), 1u);
  // Ending is left to this action: the popup itself puts nothing on the screen.
  flow.GetSilentActions()[0]();
  EXPECT_FALSE(manager->ActiveInstance());
}

// The claim adds the prize's coins before they fly: the counter shows them once they have flown, not before.
using StarTournamentPrizeScreen = PrizeScreenTest;

TEST_F(StarTournamentPrizeScreen, TheCounterShowsThePrizeOnceItsCoinsHaveFlown) {
  // Gives the counter a balance of 210 to start from, which the prize must not change until its
  // coins have landed.
  save.Facade().Add("Coin", 210, std::nullopt, std::nullopt, std::nullopt);
  const StarTournamentConfig::Reward prize{.Rank = 1, .Items = {{.ItemId = "Coin", .Amount = 600}}};
  const views::UIViewState shown = views::UIViewManager::Instance().ShowView<StarTournamentRewardView>(prize, 1);
  Step(60);
  EXPECT_EQ(Counted(), 210);
  const Ref<StarTournamentRewardView> view = views::UIViewManager::Instance().FindView<StarTournamentRewardView>();
  ASSERT_TRUE(view);
  view->ClaimClicked();
  int flyingBefore = 0,
      flyingAfter = 0;  // coins in the air while the counter shows the balance before the prize, after
  // The condition also does the measuring: each time it is asked, it adds the coins in the air to
  // the tally for the balance that the counter shows then, until the view has closed.
  const std::vector<int> counted = CountedUntil([&] {
    const int flying = static_cast<int>(Scene::Current().FindComponents<shop::CoinAnimation>().size());
    (Counted() == 210 ? flyingBefore : flyingAfter) += flying;
    return shown.IsClosed();
  });
  // 210 and the prize of 600.
  EXPECT_EQ(save.Facade().Coins(), 810);
  // Just these two values may appear: the counter jumps once and shows no amount in between.
  EXPECT_EQ(counted, (std::vector<int>{210, 810}));
  // Proves that coins were seen flying at all; without it the zero below could hold because no
  // animation ran.
  EXPECT_GT(flyingBefore, 0);
  EXPECT_EQ(flyingAfter, 0) << "the counter showed the prize while its coins were still on their way";
}

TEST_F(StarTournament, OddStandingsAreTakenWithoutACrash) {
  Join();
  std::string many;
  for (int index = 0; index < 10'000; ++index) {
    // The stars repeat from 0 to 299 in rising order, so the list comes in unsorted and full of
    // ties, and it has no own entry.
    many += std::string(index ? "," : "") + R"({"userId": "", "deviceId": "d-)" + std::to_string(index) +
            R"(", "stars": )" + std::to_string(index % 300) + R"(, "maxLevel": 9})";
  }
  const std::vector<std::pair<std::string, std::string>> answers{
      {"negative stars", Answer("stars-0", {{"a", -5}, {"me", 3}})},
      {"ten thousand entries",
       R"({"returnCode": 0, "featureId": "stars-0", "competitors": {"entries": [)" + many + R"(], "users": []}})"},
      {"no own entry", Answer("stars-0", {{"a", 5}, {"b", 2}})},
      {"no lists", R"({"returnCode": 0, "featureId": "stars-0"})"},
      {"empty competitors", R"({"returnCode": 0, "featureId": "stars-0", "competitors": {}})"},
  };
  for (const auto& [name, body] : answers) {
    fake.Answer<cloud::StarTournamentStatusRequest>(body);
    // Starts as an error, so the check for no error holds only if the callback ran and reported
    // success.
    auto error = std::make_shared<CloudError>(ReturnCode::UnexpectedError);
    RunToEnd(manager->Cloud().Status([error](CloudError code) { *error = code; }));
    EXPECT_EQ(*error, std::nullopt) << name;
    const auto& participants = manager->GetAllParticipants();
    // Whatever came in, the participants have to be in falling order of stars, since ranks are
    // positions in this list.
    EXPECT_TRUE(std::ranges::is_sorted(participants, std::greater<>(), &Entry::Stars)) << name;
    (void)manager->GetMyRank();
  }
  EXPECT_EQ(manager->GetAllParticipants().size(), 0u);  // the last answer had no entries
}

}  // namespace
}  // namespace tobrin::events::startournament
