/*
 * Runs a LevelDashManager against a fake cloud, a recording game provider and a movable server
 * clock. Requests started by fades, wins and reward checks are answered only while frames are
 * stepped, so the tests act, step, then read the dash's state. Standing supplies the JSON for each
 * kind of answer, and erasing an endpoint from the fake makes that request fail. Later tests merge
 * device and cloud states directly, settle an earlier dash, and take the end popup, the prize
 * screen and the opening board through their own steps.
 */
#include <gmock/gmock.h>

#include "boot/fibers/fiber_ctrl.h"
#include "events/leveldash/level_dash_manager.h"
#include "events/leveldash/level_dash_views.h"
#include "events/types.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/engine/frames.h"
#include "fixtures/events/prize_screen.h"
#include "fixtures/liveops/mock_features.h"
#include "fixtures/platform/fakes.h"
#include "liveops/feature_world.h"
#include "puzzle/game_events.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::events::leveldash {
namespace {

using cloud::ReturnCode;

// The device id "me" ties this account to the entries of the same name in the standings, and that
// is how GetMyRank finds the player.
struct Account final : accounts::IAccount {
  bool HasValidCloudDevice() const override { return true; }
  std::optional<std::string> CloudDeviceCountryCode() const override { return std::nullopt; }
  std::optional<std::string> GetCloudDeviceId() const override { return "me"; }
};

// The game as the dash sees it: how far the player is, and what it was paid.
struct Provider final : ILevelDashDataProvider {
  int FarthestCompletedLevelHumanNumber() const override { return farthest; }
  int MaxAvailableLevelHumanNumber() const override { return maxAvailable; }
  std::shared_ptr<const LevelDashConfig> Config() const override { return config; }
  void ClaimReward(const std::optional<LevelDashConfig::Reward>& reward) override {
    // A call without a reward leaves no trace, so claimed lists just the ranks that really paid.
    if (reward) claimed.push_back(reward->Rank);
  }
  void Save() override { ++saves; }
  void LogStarted(const LevelDashStarted&) override { ++started; }
  void LogEnded(const LevelDashEnded&) override { ++ended; }
  std::string GetTextForNotification(std::chrono::seconds, const liveops::ActivatedFeatureInstanceData&) override {
    return "hurry";
  }

  std::shared_ptr<LevelDashConfig> config = std::make_shared<LevelDashConfig>();
  // These defaults let a dash start: level 11 meets the LevelRequired of 11, and 103 - 11 leaves
  // 92 levels ahead where 10 are needed.
  int farthest = 11;
  int maxAvailable = 103;
  int saves = 0, started = 0, ended = 0;
  std::vector<int> claimed;
};

// Builds one answer that serves the join, submit, status and reward status requests alike. Entries
// keep the order given, which matters where the place is taken from the position in the list. An
// empty list gives an empty entries array, still with return code 0.
std::string Standing(const std::vector<std::pair<std::string, int>>& levels, int rewardStatus = 0) {
  std::string entries;
  for (const auto& [device, level] : levels) {
    if (!entries.empty()) entries += ",";
    entries += R"({"userId": "", "deviceId": ")" + device + R"(", "maxLevel": )" + std::to_string(level) +
               R"(, "tournamentId": 3})";
  }
  return R"({"returnCode": 0, "rewardStatus": )" + std::to_string(rewardStatus) +
         R"(, "featureId": "dash-0", "endAt": 0, "competitors": {"entries": [)" + entries + R"(], "users": []}})";
}

class LevelDash : public testing::Test {
 protected:
  // The config is filled before the dash is made and before the record is applied, so the dash
  // never meets a half-set config. The join answer is ready before a test steps its first frame.
  LevelDash() {
    RegisterEventsTypes(TypeRegistry::Global());
    provider->config->FeatureEnabled = true;
    provider->config->LevelRequired = 11;
    provider->config->MinimumRequiredLevels = 10;
    // Three prizes, for ranks 1 to 3.
    for (const int rank : {1, 2, 3}) provider->config->Rewards.push_back({.Rank = rank});
    dash = std::make_shared<LevelDashManager>(world.manager.get(), provider, fake.requestFactory, account);
    world.manager->RegisterFeatureHandler(dash);
    // kNow lies between the record's two times, an hour after the first and two days before the
    // second. PastTheEnd moves the clock to three days on, a day beyond the second.
    world.Apply({liveops::Record("dash-0", "level-dash", liveops::FeatureWorld::kNow - 3600,
                                 liveops::FeatureWorld::kNow + 2 * 86400, 86400, 86400, 0)});
    fake.Answer<cloud::LevelDashJoinRequest>(Standing({{"a", 13}, {"me", 11}, {"b", 11}}));
  }

  // The fade begins the join and the five frames let its answer arrive; without them there would
  // be no active instance yet. A failed ASSERT leaves just this helper, and the calling test
  // carries on.
  void Join() {
    dash->FadeToBlack();
    StepFrames(5);
    ASSERT_TRUE(dash->ActiveInstance());
  }
  void PastTheEnd() { world.manager->SetServerTime(liveops::FeatureWorld::kNow + 3 * 86400); }

  // First made and last gone: each test starts from a new device's store, whatever dash the one before it saved.
  FreshPreferences freshPreferences;
  // Members are destroyed in reverse order, so the fixture lets go of the dash before the world,
  // whose manager the dash was given as a raw pointer.
  liveops::FeatureWorld world;
  FakeCloud fake;
  std::shared_ptr<Account> account = std::make_shared<Account>();
  std::shared_ptr<Provider> provider = std::make_shared<Provider>();
  FakeConfiguration configuration;
  std::shared_ptr<LevelDashManager> dash;
};

TEST_F(LevelDash, StartsOnlyWithEnoughLevelsAheadAndJoinsWithTheFarthestLevel) {
  provider->maxAvailable = 20;  // nine levels ahead of 11
  dash->FadeToBlack();
  StepFrames(5);
  EXPECT_FALSE(dash->ActiveInstance());

  // Now 92 levels are ahead, and the next fade joins. The earlier refusal does not stick.
  provider->maxAvailable = 103;
  Join();
  EXPECT_EQ(fake.calls.back().parameters["level"], 11);
  EXPECT_EQ(dash->CustomInstanceData()->JoinedInstanceId, "dash-0");
  // Joining and presenting are separate steps: the instance is active after the join, but the
  // start view counts as presented, and the start is logged, only from StartFeature on.
  EXPECT_FALSE(dash->HasPresentedStartView());
  dash->StartFeature();
  EXPECT_TRUE(dash->HasPresentedStartView());
  EXPECT_EQ(provider->started, 1);
}

TEST_F(LevelDash, RanksAreDenseAndOnlyTheFirstPlacesWinAPrize) {
  Join();
  // Written straight into the local state to get a tie. Levels 30, 30, 28, 25 give ranks 1, 1, 2,
  // 3: equal levels share a rank and the next lower level takes the very next number, so the
  // player in third position is second and gets the prize of rank 2.
  dash->LocalState().Entries = {{"", "a", 30, 3}, {"", "b", 30, 3}, {"", "me", 28, 3}, {"", "c", 25, 3}};
  EXPECT_EQ(dash->GetRank("a", ""), 1);
  EXPECT_EQ(dash->GetRank("b", ""), 1);
  EXPECT_EQ(dash->GetMyRank(), 2);
  EXPECT_EQ(dash->GetRank("c", ""), 3);
  EXPECT_EQ(dash->GetMyReward()->Rank, 2);
  // A device that is not in the standing has rank -1.
  EXPECT_EQ(dash->GetRank("nobody", ""), -1);
  // Four entries less the player's own.
  EXPECT_THAT(dash->GetAllOtherEntries(), testing::SizeIs(3));
}

TEST_F(LevelDash, AWinSendsTheFarthestLevelOnceItIsSaved) {
  fake.Answer<cloud::LevelDashSubmitScoreRequest>(Standing({}));
  Join();
  // Raised before the event, since the event carries no level: the dash reads the farthest level
  // from the provider when it sends.
  provider->farthest = 12;
  provider->LevelCompleted.Raise();
  StepFrames(5);
  EXPECT_EQ(fake.calls.back().endpoint, "/game/v1/level-dash/submit-score");
  EXPECT_EQ(fake.calls.back().parameters["levelId"], 12);

  // The game's provider raises it on the event that follows the save, not on the level's end.
  const auto events = puzzle::GameEventManager::CreateInstance();
  // The real provider this time, set beside the fake one, to show which game event makes it raise
  // LevelCompleted. The first event leaves the count at 0, the second brings it to 1.
  LevelDashDataProvider game(ConfigGetter<LevelDashConfig>(configuration), nullptr);
  int completed = 0;
  const Subscription counted = game.LevelCompleted.Subscribe([&completed] { ++completed; });
  events->Emit(puzzle::GameEventType::LevelComplete, {}, 12);
  EXPECT_EQ(completed, 0);
  events->Emit(puzzle::GameEventType::TotalScoreInLevel, Any(11), 5000);
  EXPECT_EQ(completed, 1);
}

TEST_F(LevelDash, TheRefreshAfterTheEndReportsTheFinalStatus) {
  Join();
  PastTheEnd();
  ASSERT_TRUE(dash->ShouldEnd());
  // ShouldEnd already holds at this point, but a failed refresh must not pass for a final
  // standing. The flag stays false, and so the next fade asks again.
  fake.servers.erase(std::string(cloud::LevelDashStatusRequest::kEndpoint));  // the last refresh fails
  dash->FadeToBlack();
  StepFrames(5);
  EXPECT_FALSE(dash->CustomInstanceData()->HasReceivedFinalStatus);

  // The join had left the player at 11 behind "a" at 13. Rank 1 can therefore come only from this
  // last answer, with 15 against 13.
  fake.Answer<cloud::LevelDashStatusRequest>(Standing({{"me", 15}, {"a", 13}}));
  dash->FadeToBlack();
  StepFrames(5);
  EXPECT_TRUE(dash->CustomInstanceData()->HasReceivedFinalStatus);
  EXPECT_EQ(dash->GetMyRank(), 1);
}

TEST_F(LevelDash, AskedForItsRewardStatusTheDashKeepsOnlyAnAnswer) {
  dash->TryToSendGetRewardStatus();  // nothing joined: nothing asked
  StepFrames(5);
  Join();
  PastTheEnd();
  // With no answer the status keeps its Default value, so a failure can't be taken for a result.
  fake.servers.erase(std::string(cloud::LevelDashRewardStatusRequest::kEndpoint));
  dash->TryToSendGetRewardStatus();
  StepFrames(5);
  EXPECT_EQ(dash->CustomInstanceData()->ReceivedRewardStatus, RewardStatus::Default);

  // The 1 is the reward status that reads back as Presented. The same answer also replaces the
  // standing, which puts the player first.
  fake.Answer<cloud::LevelDashRewardStatusRequest>(Standing({{"me", 15}, {"a", 13}}, 1));
  dash->TryToSendGetRewardStatus();
  StepFrames(5);
  EXPECT_EQ(dash->CustomInstanceData()->ReceivedRewardStatus, RewardStatus::Presented);
  EXPECT_EQ(dash->GetMyRank(), 1);
}

// A previous dash's place is owed to the device that the service presented it to, and paid there once.
TEST_F(LevelDash, APreviousPrizeStaysWithItsDeviceAndPaidInAMerge) {
  // A place of -1 is one already paid, the value left behind once TakePreviousPrize has run.
  struct Case {
    int device;
    std::string deviceId;
    int cloud;
    std::string cloudId;
    int merged;
  };
  // The merged place is the device's own, except that a cloud copy already paid for the same dash
  // id clears it. Device 2 for d-1 against cloud -1 for d-1 gives -1, but against cloud -1 for d-0
  // it stays 2, as that payment was for another dash. A place found only in the cloud is not taken
  // over.
  for (const Case& test : {Case{-1, "d-1", 2, "d-1", -1},
                           {2, "d-1", -1, "d-1", -1},
                           {2, "d-1", -1, "d-0", 2},
                           {0, "", 3, "d-2", 0},  // owed to another device, never paid on this one too
                           {2, "d-1", 3, "d-2", 2},
                           {-1, "d-0", 3, "d-2", -1},
                           {2, "d-1", 0, "", 2}}) {
    LevelDashTypeCustomData device, cloud, merged;
    device.MyRankForPreviousLevelDash = test.device;
    device.PreviousLevelDashId = test.deviceId;
    cloud.MyRankForPreviousLevelDash = test.cloud;
    cloud.PreviousLevelDashId = test.cloudId;
    dash->MergeFeatureTypeState(merged, &device, &cloud);
    EXPECT_EQ(merged.MyRankForPreviousLevelDash, test.merged) << test.device << " " << test.cloud;
  }
}

TEST_F(LevelDash, MergesOfAnInstanceFollowTheStartLevels) {
  // The side with the higher start level gives both level and status: 12 against 15 yields 15 and
  // the cloud's Default, though the current side was Presented. At equal levels the cloud's
  // Presented is kept. A current start of 0 against 15 resets the merge to -1 and Default.
  struct Case {
    int current, cloud;
    RewardStatus currentStatus, cloudStatus;
    int startLevel;
    RewardStatus status;
  };
  using enum RewardStatus;
  for (const Case& test : {Case{-1, 12, Default, Presented, 12, Presented},
                           {12, 12, Default, Presented, 12, Presented},
                           {12, 15, Presented, Default, 15, Default},
                           {0, 15, Default, Presented, -1, Default}}) {
    LevelDashInstanceCustomData current, cloud, merged;
    current.StartLevel = test.current;
    current.ReceivedRewardStatus = test.currentStatus;
    // Set on the current side in each case and still false after each merge, so a merged dash has
    // its final status yet to receive.
    current.HasReceivedFinalStatus = true;
    cloud.StartLevel = test.cloud;
    cloud.ReceivedRewardStatus = test.cloudStatus;
    dash->MergeFeatureInstanceStates(merged, &current, &cloud);
    EXPECT_EQ(merged.StartLevel, test.startLevel) << test.current << " " << test.cloud;
    EXPECT_EQ(merged.ReceivedRewardStatus, test.status) << test.current << " " << test.cloud;
    EXPECT_FALSE(merged.HasReceivedFinalStatus);
  }
}

TEST_F(LevelDash, APreviousDashOwesThePositionWithinThePrizesAndPaysItOnce) {
  // Levels 20, 20, 19 would give the player rank 2 by dense ranking, but the place owed is 3, the
  // position in the list. The two ways of counting must not be mixed.
  fake.Answer<cloud::LevelDashRewardStatusRequest>(Standing({{"a", 20}, {"b", 20}, {"me", 19}}, 1));
  const auto old =
      liveops::MakeActivatedInstance("dash-old", "level-dash", std::make_shared<LevelDashInstanceCustomData>());
  dash->EndPreviousInstanceOfFeature(old);
  StepFrames(5);
  EXPECT_EQ(dash->TypeCustomData()->MyRankForPreviousLevelDash, 3);
  int rank = 0;
  // Writes the owed place to rank, claims its reward and marks it paid in one go. The second call
  // returns false and claims nothing, so claimed holds a single 3.
  EXPECT_TRUE(dash->TakePreviousPrize(rank));
  EXPECT_EQ(rank, 3);
  EXPECT_FALSE(dash->TakePreviousPrize(rank));
  EXPECT_THAT(provider->claimed, testing::ElementsAre(3));

  // The same dash settled again, as another merge may do, stays paid.
  dash->EndPreviousInstanceOfFeature(old);
  // The service answers with place 3 again, but the paid mark for this dash id outlasts the
  // answer.
  StepFrames(5);
  EXPECT_EQ(dash->TypeCustomData()->MyRankForPreviousLevelDash, -1);
}

TEST_F(LevelDash, EndingForgetsTheStandingAndLogsTheLevelsReached) {
  Join();
  dash->StartFeature();
  provider->farthest = 18;
  // Clears the active instance and the entries that the join had filled in, and logs one end.
  // Calling it again without an instance does nothing.
  dash->EndFeature();
  EXPECT_FALSE(dash->ActiveInstance());
  EXPECT_TRUE(dash->LocalState().Entries.empty());
  EXPECT_EQ(provider->ended, 1);
  dash->EndFeature();  // nothing to end
  EXPECT_EQ(provider->ended, 1);
}

// Once a visit, spent when it runs: a run that asks for it and then drops it, as a win that goes on to the next
// level's start view does, leaves it for the next arrival.
TEST_F(LevelDash, TheEndPopupIsOfferedOnceAVisitCountingOnlyTheRunsThatShowIt) {
  // No session is ever pending here, so a new visit comes only from raising NewSessionStarted. The
  // popup is given a pointer to this object, which is declared first and so outlives it.
  struct Sessions final : IGameSessionManager {
    bool HasPendingSessionForRecipient(const void*) const override { return false; }
    void ConsumeSessionForRecipient(const void*) override {}
  } sessions;
  const auto viewManager =
      views::UIViewManager::CreateInstance([](std::string_view text) { return std::string(text); }, true, 20, 0.3f);
  Join();
  PastTheEnd();
  fake.Answer<cloud::LevelDashStatusRequest>(Standing({{"me", 15}, {"a", 13}}));
  dash->FadeToBlack();
  StepFrames(5);
  ASSERT_TRUE(dash->CustomInstanceData()->HasReceivedFinalStatus);

  LevelDashEndPopup popup(std::make_shared<LevelDashViewController>(dash), &sessions);
  // Builds a fresh flow and lets the popup add to it without running anything, which is what a
  // dropped run looks like.
  const auto ask = [&] {
    auto flow = std::make_shared<views::PopupFlow>(popup);
    popup.TryShowPopup(-1, *flow);
    return flow;
  };
  EXPECT_TRUE(ask()->AnythingToShow());
  const auto kept = ask();
  ASSERT_TRUE(kept->AnythingToShow()) << "dropped unseen, it is offered again";

  // Running the routine, not asking for it, spends the offer for this visit.
  FiberCtrl::Pool().Run(kept->GetPopups().front());
  ASSERT_TRUE(StepUntil([] { return bool(views::UIViewManager::Instance().FindView<LevelDashEndedView>()); }, 5));
  views::UIViewManager::Instance().FindView<LevelDashEndedView>()->OnCloseButtonClicked();
  StepFrames(30);
  EXPECT_TRUE(dash->ActiveInstance()) << "put off, the dash waits for the next visit";
  EXPECT_FALSE(ask()->AnythingToShow());

  sessions.NewSessionStarted.Raise();
  EXPECT_TRUE(ask()->AnythingToShow());
  // Closes the view and steps on while the popup, the sessions and the view manager still exist.
  views::UIViewManager::Instance().CloseAll();
  StepFrames(30);
}

// The prize is in the inventory before its screen opens: the counter shows the coins without it, and counts its coins
// in only as they fly, never above what the player has.
using LevelDashPrizeScreen = PrizeScreenTest;

TEST_F(LevelDashPrizeScreen, TheCounterCountsThePrizesCoinsInAsTheyFly) {
  save.Facade().Add("Coin", 40 + 150, std::nullopt, std::nullopt, std::nullopt);  // the prize's coins are in
  // 190 coins are saved and 150 of them are this prize, so the counter has to open at 190 - 150 =
  // 40 and stay there until the claim.
  const LevelDashConfig::Reward prize{.Rank = 3, .Items = {{.ItemId = "Coin", .Amount = 150}}};
  const views::UIViewState shown = views::UIViewManager::Instance().ShowView<LevelDashRewardView>(prize);
  Step(60);
  EXPECT_EQ(Counted(), 40);
  const Ref<LevelDashRewardView> view = views::UIViewManager::Instance().FindView<LevelDashRewardView>();
  ASSERT_TRUE(view);
  view->ClaimClicked();
  // Gathers the counter's values until the screen closes. The list must run from 40 to 190 without
  // a step down; repeated values are fine, as is_sorted accepts equal neighbours.
  const std::vector<int> counted = CountedUntil([&] { return shown.IsClosed(); });
  ASSERT_FALSE(counted.empty());
  EXPECT_EQ(counted.front(), 40);
  EXPECT_EQ(counted.back(), 190);
  EXPECT_TRUE(std::ranges::is_sorted(counted)) << "it only counts up: " << testing::PrintToString(counted);
}

// The board opens with the player where they stood when it was last shown, before the row moves to its place now.
TEST(LevelDashBoard, OpensWithThePlayerAtTheOldPlace) {
  const auto levels = [](const std::vector<Entry>& entries) {
    std::vector<int> out;
    for (const Entry& entry : entries) out.push_back(entry.MaxLevel);
    return out;
  };
  const std::vector<Entry> standing{{.MaxLevel = 30}, {.MaxLevel = 28}, {.MaxLevel = 25}, {.MaxLevel = 20}};
  struct Case {
    int from, to;
    std::vector<int> shown;
  };
  // The row at from is taken out and put back at to, and the others close up. From 0 to 2, 30
  // leaves 28, 25, 20 and goes in at index 2, giving 28, 25, 30, 20. Here from is the place now
  // and to the old one. An index of -1 or 4, outside the four rows, leaves the order as it is.
  for (const Case& c : {Case{0, 2, {28, 25, 30, 20}}, Case{3, 1, {30, 20, 28, 25}}, Case{1, 1, {30, 28, 25, 20}},
                        Case{-1, 2, {30, 28, 25, 20}}, Case{0, 4, {30, 28, 25, 20}}}) {
    EXPECT_EQ(levels(PlacedAt(standing, c.from, c.to)), c.shown) << c.from << " to " << c.to;
  }
}

}  // namespace
}  // namespace tobrin::events::leveldash
