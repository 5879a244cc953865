/*
 * Runs placements with small runnables that write their ids to a shared list, so the order and
 * extent of a run can be compared with the configuration. Each placement has a section with a view
 * limit, a list of unskippable runnables and a list of skippable ones, and the runner takes them
 * in that order. Runnables are registered by id first; the section then decides which of them run.
 * Problems are not thrown by a run but logged to the analytics, where the tests read them.
 */
#include "shop/placements/placements.h"

#include <gtest/gtest.h>

#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"

namespace tobrin::shop::Placements {
namespace {

using Data = PlacementConfigData::PlacementRunnableData;

// Counts itself as run, and shows `views` views through the mediator's count.
struct Runnable : IPlacementRunnableNoBreak {
  Runnable(std::string id, std::vector<std::string>& ran, int views = 0) : id(std::move(id)), ran(ran), views(views) {}
  std::string ID() const override { return id; }
  Routine Run(std::shared_ptr<IPlacementViewMediator> mediator) override {
    ran.push_back(id);
    // The cast is unchecked and holds because the fixture gives its runner a
    // PlacementViewMediator.
    for (int view = 0; view < views; ++view)
      std::static_pointer_cast<PlacementViewMediator>(mediator)->IncrementViewShownCount();
    co_return;
  }
  std::string id;
  // Refers to the fixture's list, which is declared above the registry and so outlives the
  // runnables in it.
  std::vector<std::string>& ran;
  int views;
};

// Asks for the flow to stop as soon as it has run. It has the interface that can break, so only a
// placement run with a result to break can take it.
struct Breaker : IPlacementRunnableCanBreak {
  explicit Breaker(std::vector<std::string>& ran) : ran(ran) {}
  std::string ID() const override { return "IncompatibleVersionPlacement"; }
  Routine Run(std::shared_ptr<IPlacementViewMediator>, EnumeratorResult<bool> breakFlow) override {
    ran.push_back(ID());
    breakFlow.Set(true);
    co_return;
  }
  std::vector<std::string>& ran;
};

struct PlacementRuns : testing::Test {
  void SetUp() override {
    registry->RegisterRunnable(std::make_shared<Runnable>("AskForNotificationsPopup", ran, notificationViews));
    registry->RegisterRunnable(std::make_shared<Runnable>("AvailableSpecialOffers", ran, offerViews));
    registry->RegisterRunnable(std::make_shared<Runnable>("EngagementRewards", ran));
  }

  // A limit of 0 or less means no limit. The flag beside each id switches that runnable on or off.
  void Configure(int limit,
                 std::vector<Data> skippable = {{"AvailableSpecialOffers", true}, {"EngagementRewards", true}}) {
    configuration.SetConfig(PlacementsConfig{
        .PreAnimateAvatar = PlacementConfigData{limit, {{"AskForNotificationsPopup", true}}, std::move(skippable)},
        .PostAnimateAvatar = PlacementConfigData{},
        .SessionStart = PlacementConfigData{}});
  }

  std::vector<std::string> Run() {
    // Cleared first, so that the list returned holds this run alone.
    ran.clear();
    RunToEnd(runner->Run(PlacementIdentifier::PreAnimateAvatar));
    return ran;
  }

  // Copied into the runnables by SetUp, so a change made in a test body comes too late for those
  // already registered.
  int notificationViews = 0, offerViews = 0;
  std::vector<std::string> ran;
  FakeConfiguration configuration;
  FakeAnalytics analytics;
  std::shared_ptr<ConfigPropertyGetter> properties =
      std::make_shared<ConfigPropertyGetter>(ConfigGetter<PlacementsConfig>(configuration));
  std::shared_ptr<PlacementRunnableRegistry> registry =
      std::make_shared<PlacementRunnableRegistry>(properties, analytics);
  std::shared_ptr<PlacementViewMediator> mediator = std::make_shared<PlacementViewMediator>(nullptr);
  std::shared_ptr<PlacementRunner> runner =
      std::make_shared<PlacementRunner>(registry, mediator, properties, analytics);
};

TEST_F(PlacementRuns, TheViewLimitCoversTheWholeRun) {
  // A registry of its own, with a notification and an offer that each show a view.
  registry = std::make_shared<PlacementRunnableRegistry>(properties, analytics);
  // The runner keeps the registry it was made with, so a new registry needs a new runner.
  // Registering again in the old one would throw, as its ids are taken.
  runner = std::make_shared<PlacementRunner>(registry, mediator, properties, analytics);
  registry->RegisterRunnable(std::make_shared<Runnable>("AskForNotificationsPopup", ran, 1));
  registry->RegisterRunnable(std::make_shared<Runnable>("AvailableSpecialOffers", ran, 1));
  registry->RegisterRunnable(std::make_shared<Runnable>("EngagementRewards", ran));
  Configure(1);
  // The first view uses up the limit of 1, so even EngagementRewards, which shows none, is not
  // reached.
  EXPECT_EQ(Run(), std::vector<std::string>{"AskForNotificationsPopup"});
  // The mediator is the same as in the run before, so this passes only if each run starts its
  // count of views anew. The second view then reaches the limit, and EngagementRewards is left out
  // again.
  Configure(2);
  EXPECT_EQ(Run(), (std::vector<std::string>{"AskForNotificationsPopup", "AvailableSpecialOffers"}));
  for (const int unlimited : {0, -3}) {
    Configure(unlimited);
    EXPECT_EQ(Run().size(), 3u);
  }
}

// A default is tied to the identifier object and the section to its text. The new identifier at
// the end therefore finds the configured notification but not Late, which makes one runnable.
TEST_F(PlacementRuns, DefaultsApplyOnlyToRunnablesNoSectionNames) {
  registry->RegisterRunnable(std::make_shared<Runnable>("Late", ran), PlacementIdentifier::PreAnimateAvatar,
                             PlacementBehavior::Unskippable);
  // Its default would let it run, but the section names it with false, and the section wins.
  registry->RegisterRunnable(std::make_shared<Runnable>("Switched", ran), PlacementIdentifier::PreAnimateAvatar,
                             PlacementBehavior::Skippable);
  // An id can be registered once; the second attempt throws even without a default.
  EXPECT_THROW(registry->RegisterRunnable(std::make_shared<Runnable>("Late", ran)), InvalidOperationError);
  Configure(0, {{"AvailableSpecialOffers", true}, {"EngagementRewards", true}, {"Switched", false}, {"Nobody", true}});
  EXPECT_EQ(Run(), (std::vector<std::string>{"AskForNotificationsPopup", "Late", "AvailableSpecialOffers",
                                             "EngagementRewards"}));
  // A new identifier with the same text is another placement.
  EXPECT_TRUE(registry
                  ->GetRunnables(std::make_shared<NonBreakablePlacementIdentifier>("PreAnimateAvatar"),
                                 PlacementBehavior::Unskippable)
                  .size() == 1);
}

TEST_F(PlacementRuns, AMissingSectionRunsNothingAndIsReportedForEachHalf) {
  // Late has a default for this placement, yet without a section it doesn't run either.
  registry->RegisterRunnable(std::make_shared<Runnable>("Late", ran), PlacementIdentifier::PreAnimateAvatar,
                             PlacementBehavior::Unskippable);
  configuration.SetConfig(PlacementsConfig{});
  EXPECT_TRUE(Run().empty());
  // The unskippable and the skippable half each look for the section, so one run logs two errors.
  EXPECT_EQ(analytics.Logged<ClientErrorEvent>().size(), 2u);
  EXPECT_EQ(analytics.Logged<ClientErrorEvent>()[0].data0, "Could not locate config for placement PreAnimateAvatar");
}

TEST_F(PlacementRuns, ABreakingRunnableStopsABreakablePlacementOnly) {
  registry->RegisterRunnable(std::make_shared<Breaker>(ran));
  Configure(0, {{"IncompatibleVersionPlacement", true}, {"EngagementRewards", true}});
  // PreAnimateAvatar can't be broken off, so the breaker is passed over and logged, and the run
  // goes on with the next runnable.
  EXPECT_EQ(Run(), (std::vector<std::string>{"AskForNotificationsPopup", "EngagementRewards"}));
  const auto mismatch = analytics.Logged<ClientErrorEvent>().at(0);
  EXPECT_EQ(mismatch.errorName, "PlacementRunnableTypeMismatch");
  EXPECT_EQ(mismatch.data0, "IncompatibleVersionPlacement");
  EXPECT_EQ(mismatch.data1, "PreAnimateAvatar");

  configuration.SetConfig(PlacementsConfig{
      .SessionStart = PlacementConfigData{0, {{"IncompatibleVersionPlacement", true}}, {{"EngagementRewards", true}}}});
  // This run goes directly through the runner and not through Run(), so the list has to be cleared
  // here.
  ran.clear();
  // Receives whether the run was broken off; SessionStart is run with it, and the breaker's true
  // arrives here.
  EnumeratorResult<bool> broken;
  RunToEnd(runner->Run(PlacementIdentifier::SessionStart, broken));
  EXPECT_TRUE(broken.Value());
  // The break in the unskippable half also keeps the skippable half, with EngagementRewards, from
  // running.
  EXPECT_EQ(ran, std::vector<std::string>{"IncompatibleVersionPlacement"});
}

}  // namespace
}  // namespace tobrin::shop::Placements
