/*
 * Plays reward links from their arrival to the pay-out against a fake cloud. A link handed to the
 * registry's handler becomes a stored identifier; the claim flow then asks the cloud what the
 * reward holds, claims it, adds the items to the inventory and logs the outcome. Recording views
 * and a recording animator stand in for the screen, so the tests can check what was shown and in
 * which order. The stored list outlives a restart, which lets a claim that was cut off be taken up
 * again.
 */
#include "features/engagement/engagement_rewards.h"

#include <gmock/gmock.h>

#include "boot/fibers/fiber_ctrl.h"
#include "engine/storage/preferences.h"
#include "features/engagement/engagement_rewards_flow.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/cloud/fake_cloud.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "platform/storage/local_storage_string.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;

constexpr std::string_view kGet = "/game/v1/engagement-reward/get";
constexpr std::string_view kClaim = "/game/v1/engagement-reward/claim";
constexpr std::string_view kLink = "vashtortobrinnomwick://engagement-reward/";

// The prizes are pasted as raw JSON objects between the brackets, so several must arrive already
// separated by commas. Doubled braces are how fmt writes a literal one. Passing a device id as
// claimedBy makes the reward read as taken by that device.
std::string RewardAnswer(std::string_view prizes, std::string_view claimedBy = "") {
  return fmt::format(R"({{"returnCode": 0, "reward": {{"campaignId": "beach-party", "rewardId": "r1",
      "network": "Instagram", "prizes": [{}], "claimedByDeviceId": "{}"}}}})",
                     prizes, claimedBy);
}

constexpr std::string_view kCoinsAndMoves =
    R"({"name": "Inventory", "gameEnum": "Coin", "amount": 100},
       {"name": "Inventory", "gameEnum": "ExtraMoves", "amount": 2})";

// Records the views that the flow shows, each closed by the player at once, and when the spinner is up.
struct ShownViews final : IViewControllerFactory, IEngagementRewardsFlowWaitForProgressViewController {
  struct Controller final : Object, IViewController {
    Controller(ShownViews& views, std::string name) : views(views), name(std::move(name)) {}
    // The name carries a suffix when the spinner is up, so an expected plain "claim" also checks
    // that no spinner lay under the view.
    Routine ShowView() override {
      views.shown.push_back(name + (views.spinnerUp ? " over the spinner" : ""));
      co_yield kNextFrame;
    }
    ShownViews& views;
    std::string name;
  };

  std::shared_ptr<IViewController> CreateClaimViewController() override {
    return std::make_shared<Controller>(*this, "claim");
  }
  std::shared_ptr<IViewController> CreateAlreadyClaimedViewController() override {
    return std::make_shared<Controller>(*this, "already claimed");
  }
  std::shared_ptr<IViewController> CreateFailedViewController() override {
    return std::make_shared<Controller>(*this, "failed");
  }
  void ShowView(std::string text) override {
    spinnerUp = true;
    spinnerText = text;
  }
  // The text is left in place, so a test can still read it after the flow has closed the spinner.
  void CloseView() override { spinnerUp = false; }

  std::vector<std::string> shown;
  bool spinnerUp = false;
  std::string spinnerText;
};

// Notes what the flow wants animated as "amount item", for example "100 Coin". It adds nothing to
// the inventory, so the amounts checked there come from the flow's own grant.
struct RecordingAnimator final : IEngagementRewardsAnimator {
  Routine AnimateClaimingRewards(std::vector<economy::ItemAmount> rewards) override {
    for (const auto& item : rewards) shown.push_back(fmt::format("{} {}", item.Amount, item.ItemId));
    co_yield kNextFrame;
  }
  std::vector<std::string> shown;
};

// Wires the module as the game would, with fakes at its edges. The member order matters: the
// system is built from the cloud and the handlers, and the provider and reporter from the save, so
// those must be declared first.
class EngagementRewardsTest : public testing::Test {
 protected:
  EngagementRewardsTest() {
    RegisterSaveGameTypes();
    views::LocalizationSystemBuilder::Build({});
    // The constructor runs for each test, but a static local is initialised once per process, so
    // the types go into the global registry a single time.
    static const bool registered = (RegisterFeaturesTypes(TypeRegistry::Global()), true);
    (void)registered;
    // The server reads the member when the request comes in, so a test can change the answer
    // between two runs without installing a new server.
    cloud.servers[std::string(kGet)] = [this](const Hashtable&) { return getAnswer; };
    cloud.servers[std::string(kClaim)] = [this](const Hashtable&) { return claimAnswer; };
  }

  void Open(const std::string& url) {
    // The handler is looked up at each call, so links reach the current registry even after a test
    // has replaced it.
    handlers->GetHandler("engagement-reward")->Handle(analytics::DeepLinking::DeepLink(url));
  }
  // Lists the identifiers in stored order, with " sent" behind those whose claim has already gone
  // out.
  std::vector<std::string> Pending() const {
    std::vector<std::string> listed;
    for (const auto& entry : system.engagementRewards->GetRewardIdentifiers()) {
      listed.push_back(entry.RewardIdentifier + (entry.ClaimSent ? " sent" : ""));
    }
    return listed;
  }
  // Runs one flow to its end, which handles one link. The same ShownViews object serves as view
  // factory and as spinner, which is how it knows whether they overlap.
  void RunFlow() {
    RunToEnd(std::make_shared<ClaimFlow>(system.engagementRewards, views, provider, views, reporter)->Run());
  }
  // State and rewards are joined by a space, so an outcome without rewards reads "Error " with the
  // space at its end.
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (const auto& event : save->analytics.Logged<EngagementRewardsRequestedEvent>()) {
      states.push_back(*event.State + " " + *event.Rewards);
    }
    return states;
  }
  int Coins() const { return save->Inventory().GetAmount("Coin"); }
  int Calls(std::string_view path) const {
    return static_cast<int>(std::ranges::count(cloud.calls, std::string(path), &FakeCloud::Call::endpoint));
  }

  // First made and last gone: each test starts from a new device's store, whatever the one before it was paid.
  FreshPreferences freshPreferences;
  std::unique_ptr<SaveGame> save = std::make_unique<SaveGame>();
  FakeCloud cloud;
  std::shared_ptr<analytics::DeepLinking::DeepLinkHandlersRegistry> handlers =
      std::make_shared<analytics::DeepLinking::DeepLinkHandlersRegistry>();
  EngagementRewardsSystem system = EngagementRewardsSystemBuilder::Build(cloud.requestFactory, *handlers);
  std::shared_ptr<ShownViews> views = std::make_shared<ShownViews>();
  std::shared_ptr<RecordingAnimator> animator = std::make_shared<RecordingAnimator>();
  std::shared_ptr<RewardFlowProvider> provider =
      std::make_shared<RewardFlowProvider>(save->Inventory(), animator, save->analytics);
  std::shared_ptr<EngagementRewardsAnalyticsReporter> reporter =
      std::make_shared<EngagementRewardsAnalyticsReporter>(save->analytics);
  std::string getAnswer = RewardAnswer(kCoinsAndMoves);
  std::string claimAnswer = R"({"returnCode": 0, "claimed": true})";
};

TEST_F(EngagementRewardsTest, LinksStoreTheirLastSegmentOnceInOrderAndSurviveARestart) {
  int received = 0;
  const auto handler =
      std::dynamic_pointer_cast<EngagementRewardsDeepLinkHandler>(handlers->GetHandler("engagement-reward"));
  const auto heard = handler->DeepLinkReceived.Subscribe([&] { ++received; });
  Open(std::string(kLink) + "campaign/r1");
  Open(std::string(kLink) + "r2");
  Open(std::string(kLink) + "r1");
  Open("vashtortobrinnomwick://engagement-reward");
  Open("vashtortobrinnomwick://engagement-reward/");
  // Five links leave two entries: the repeated r1 is not added again and keeps its place, and the
  // two links without a segment add none.
  EXPECT_THAT(Pending(), ElementsAre("r1", "r2"));
  EXPECT_EQ(received, 3);

  CommittedFrame();
  // A second system over the same store plays the restart: it has only the committed list to read
  // from.
  auto restarted = EngagementRewardsSystemBuilder::Build(cloud.requestFactory, *handlers);
  EXPECT_EQ(restarted.engagementRewards->GetRewardIdentifiers().size(), 2u);

  // Text that cannot be parsed must give an empty list, not stop the module from being built.
  platform::PlayerPrefsUnsignedString("QuorvelModules.EngagementRewards", "RewardIdentifiers").Save("{not json");
  auto damaged = EngagementRewardsSystemBuilder::Build(cloud.requestFactory, *handlers);
  EXPECT_TRUE(damaged.engagementRewards->GetRewardIdentifiers().empty());
}

TEST_F(EngagementRewardsTest, AClaimAddsTheItemsOnceShowsThemAndReportsThem) {
  Open(std::string(kLink) + "r1");
  Open(std::string(kLink) + "r2");
  const int coins = Coins();
  // Both the get and the claim show their wait once the claim view has closed.
  std::vector<std::string> asked;
  // These servers note whether the spinner was up at the moment of each request, which cannot be
  // seen once the flow has ended.
  for (const std::string_view path : {kGet, kClaim}) {
    cloud.servers[std::string(path)] = [this, &asked, path](const Hashtable&) {
      asked.push_back(std::string(path == kGet ? "get" : "claim") + (views->spinnerUp ? " waiting" : ""));
      return path == kGet ? getAnswer : claimAnswer;
    };
  }
  RunFlow();
  EXPECT_THAT(asked, ElementsAre("get waiting", "claim waiting"));
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(save->Inventory().GetAmount("ExtraMoves"), 2);
  EXPECT_THAT(animator->shown, ElementsAre("100 Coin", "2 ExtraMoves"));
  EXPECT_THAT(views->shown, ElementsAre("claim"));
  EXPECT_FALSE(views->spinnerUp);
  EXPECT_EQ(views->spinnerText, "Claiming Reward");
  EXPECT_THAT(States(), ElementsAre("Success 100xCoin,2xExtraMoves"));
  const auto event = save->analytics.Logged<EngagementRewardsRequestedEvent>().at(0);
  EXPECT_EQ(*event.Source, "Instagram");
  EXPECT_EQ(*event.Id, "r1");
  EXPECT_EQ(*event.CampaignId, "beach-party");
  // Only the older link was handled.
  EXPECT_THAT(Pending(), ElementsAre("r2"));

  views->shown.clear();
  // r1 goes in behind the waiting r2, so this run takes r2. The fake answers both links alike, and
  // a reward held by another device pays nothing.
  Open(std::string(kLink) + "r1");
  getAnswer = RewardAnswer(kCoinsAndMoves, "another-device");
  RunFlow();
  EXPECT_THAT(views->shown, ElementsAre("claim", "already claimed"));
  EXPECT_EQ(Coins(), coins + 100);
}

TEST_F(EngagementRewardsTest, EachOutcomeShowsItsViewAndKeepsTheLinkOnlyWhileItMayStillPayOut) {
  struct Case {
    std::string name;
    // An empty optional leaves that endpoint without a server, unlike a refusal, which does have a
    // body.
    std::optional<std::string> get, claim;  // none: no answer at all
    std::vector<std::string> views;
    std::vector<std::string> pending;
    std::string state;
  };
  const std::string unclaimed = RewardAnswer(kCoinsAndMoves);
  // A get without an answer keeps the link, while the get's error codes here and both "already
  // claimed" outcomes drop it. Once the claim has gone out, silence or an error keeps the link as
  // sent, because the service may have recorded the claim.
  const std::vector<Case> cases{
      {"service down", std::nullopt, std::nullopt, {"claim", "failed"}, {"r1"}, "Error "},
      {"unknown link", R"({"returnCode": -404, "errorInfo": "none"})", std::nullopt, {"claim", "failed"}, {}, "Error "},
      {"refused body", R"({"returnCode": -7, "errorInfo": "bad"})", std::nullopt, {"claim", "failed"}, {}, "Error "},
      {"another device's",
       RewardAnswer(kCoinsAndMoves, "x"),
       std::nullopt,
       {"claim", "already claimed"},
       {},
       "AlreadyClaimed 100xCoin,2xExtraMoves"},
      {"campaign taken",
       unclaimed,
       R"({"returnCode": 0, "claimed": false})",
       {"claim", "already claimed"},
       {},
       "CampaignAlreadyClaimed 100xCoin,2xExtraMoves"},
      {"claim unanswered", unclaimed, std::nullopt, {"claim", "failed"}, {"r1 sent"}, "Error "},
      {"claim failing",
       unclaimed,
       R"({"returnCode": -1, "errorInfo": "oops"})",
       {"claim", "failed"},
       {"r1 sent"},
       "Error "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Some cases leave r1 behind, even marked as sent. Carried over, that mark would change how
    // the next case starts.
    system.engagementRewards->RemoveRewardIdentifier("r1");
    save->analytics.events.clear();
    views->shown.clear();
    cloud.servers.clear();
    if (test.get) cloud.servers[std::string(kGet)] = [answer = *test.get](const Hashtable&) { return answer; };
    if (test.claim) cloud.servers[std::string(kClaim)] = [answer = *test.claim](const Hashtable&) { return answer; };
    const int coins = Coins();
    Open(std::string(kLink) + "r1");
    RunFlow();
    EXPECT_EQ(views->shown, test.views);
    EXPECT_EQ(Pending(), test.pending);
    EXPECT_THAT(States(), ElementsAre(test.state));
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(views->spinnerUp);
  }
}

TEST_F(EngagementRewardsTest, AClaimWhoseAnswerWasLostIsTakenAgainOnceAfterARestart) {
  TemporaryFolder folder;
  // A start of the game on the folder: its save game, the module and the hand-over.
  const auto start = [&] {
    Preferences::Instance().Open(folder.path);
    save = std::make_unique<SaveGame>();
    handlers = std::make_shared<analytics::DeepLinking::DeepLinkHandlersRegistry>();
    system = EngagementRewardsSystemBuilder::Build(cloud.requestFactory, *handlers);
    // The provider and reporter were built on the former save's inventory and analytics, so they
    // are made again after the new save.
    provider = std::make_shared<RewardFlowProvider>(save->Inventory(), animator, save->analytics);
    reporter = std::make_shared<EngagementRewardsAnalyticsReporter>(save->analytics);
  };
  PlayInAChildThatDies([&] {
    start();
    Open(std::string(kLink) + "r1");
    cloud.servers.erase(std::string(kClaim));  // sent, never answered
    // The flow goes to the pool rather than through RunFlow, since the child has to stop in the
    // middle of it, while the claim is still waiting.
    FiberCtrl::Pool().Run(
        std::make_shared<ClaimFlow>(system.engagementRewards, views, provider, views, reporter)->Run());
    StepUntil([&] { return Calls(kClaim) == 1; });
    // Stores the link with its sent mark before the child dies. The mark is what the next start
    // has to go by.
    Preferences::Instance().Commit();
  });

  start();
  ASSERT_THAT(Pending(), ElementsAre("r1 sent"));
  const int coins = Coins();
  // The service holds the claim for this device now, and answers it true again.
  getAnswer = RewardAnswer(kCoinsAndMoves, "this-device");
  // The get now names a holder, as in the "another device's" case, but the sent mark makes the
  // flow claim again instead of showing "already claimed". The 100 coins are paid here for the
  // first time.
  RunFlow();
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(Calls(kClaim), 1);  // the child's call went with it
  // The link left the list with the payment, so another run finds nothing to claim and the coins
  // stay the same.
  RunFlow();
  EXPECT_EQ(Coins(), coins + 100);
  Preferences::Instance().Close();
}

TEST_F(EngagementRewardsTest, OnlyPositiveAmountsOfKnownItemsAreHandedOut) {
  getAnswer = RewardAnswer(R"({"name": "Inventory", "gameEnum": "Coin", "amount": -500},
      {"name": "Inventory", "gameEnum": "Coin", "amount": 0},
      {"name": "Inventory", "gameEnum": "Diamonds", "amount": 5},
      {"name": "Inventory", "gameEnum": "PowerPieces", "amount": 2})");
  Open(std::string(kLink) + "r1");
  const int coins = Coins();
  RunFlow();
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(save->Inventory().GetAmount("PowerPieces"), 2);
  EXPECT_THAT(animator->shown, ElementsAre("2 PowerPieces"));
  // One error for each refused prize: the -500, the 0 and the unknown "Diamonds". They do not hold
  // back the two PowerPieces, and the link is still used up.
  EXPECT_EQ(save->analytics.Logged<ClientErrorEvent>().size(), 3u);
  EXPECT_TRUE(Pending().empty());
}

TEST_F(EngagementRewardsTest, WithNothingPendingTheFlowShowsAndLogsNothing) {
  RunFlow();
  EXPECT_TRUE(views->shown.empty());
  EXPECT_TRUE(States().empty());
  // Without a link the flow must end before its first request, not just before its first view.
  EXPECT_TRUE(cloud.calls.empty());
}

}  // namespace
}  // namespace tobrin::features
