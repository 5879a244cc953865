/*
 * Covers link parsing on its own, then the whole route of a link: a URL sent over the native
 * bridge is held by the desktop plugin until a lifecycle event makes the system take it, pass it
 * to a registered handler and log an event. The fixture's tests therefore work in two steps, first
 * opening a URL and then raising the event. Whether the plugin still holds the link afterwards
 * shows if it was used up or kept for another try.
 */
#include "analytics/deeplinks/deep_links.h"

#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "sdk/activity/activity_plugin.h"
#include "sdk/deeplinks/desktop_deep_links.h"

namespace tobrin::analytics::DeepLinking {
namespace {

using namespace testing;

TEST(DeepLink, ReadsDomainPathAndParametersWithoutEverFailing) {
  const DeepLink reward("vashtortobrinnomwick://engagement-reward/abc");
  EXPECT_TRUE(reward.IsValid());
  EXPECT_EQ(reward.GetDomain(), "engagement-reward");
  EXPECT_THAT(reward.GetPath(), ElementsAre("abc"));
  EXPECT_TRUE(reward.GetParameters().empty());

  // One URL covers many rules: the host is lower-cased and loses its port, empty path segments
  // vanish, %20 becomes a space, and "b" without "=" is left out. The first "a" wins over the
  // second, and only the first "=" splits, so c is "x=y".
  const DeepLink query("game://Host:80//a//b%20c/?a=1&b&c=x=y&a=2#top");
  EXPECT_EQ(query.GetDomain(), "host");
  EXPECT_THAT(query.GetPath(), ElementsAre("a", "b c"));
  EXPECT_EQ(query.GetParameters().size(), 2u);
  EXPECT_EQ(query.GetParameters().At("a"), "1");
  EXPECT_EQ(query.GetParameters().At("c"), "x=y");

  // Bad input gives an invalid link, not an exception. "1x" fails because a scheme may not begin
  // with a digit, and the last URL has a path but no domain between its slashes.
  for (const char* bad : {"", "no link", "://nothing", "1x://host/a", "game:///path-only"}) {
    EXPECT_FALSE(DeepLink(bad).IsValid()) << bad;
  }
}

struct Handler : IDeepLinkHandler {
  explicit Handler(std::string domain) : domain(std::move(domain)) {}
  std::string GetDomain() const override { return domain; }
  void Handle(const DeepLink& link) override {
    // Throws before recording, so a failed call leaves the handled list as it was.
    if (fails) throw InvalidOperationError("No such reward.");
    // Needs a path with at least one segment, as the links sent to this handler have.
    handled.push_back(link.GetPath().back());
  }
  std::string domain;
  std::vector<std::string> handled;
  bool fails = false;
};

// The desktop stand-in holds the link, as the phone's plugin does, until the game consumes it.
struct DeepLinksTest : Test {
  // Runs after all members are set up, so this handler is the first for its domain in every test
  // of the fixture.
  DeepLinksTest() { registry->Add(handler); }

  // Raises no lifecycle event itself, so the link stays pending until the test raises one.
  void Open(const std::string& url) {
    sdk::NativeBridge::SendMessage(sdk::ActivityPlugin::kReceiver, "onOpenUrl", url);
    StepFrames();
  }

  std::vector<std::pair<std::string, bool>> Reported() const {
    std::vector<std::pair<std::string, bool>> reports;
    for (const auto& event : analytics.Logged<DeepLinkEvent>())
      reports.emplace_back(*event.deepLinkUrl, *event.hasHandler);
    return reports;
  }

  // The order of these members matters: the plugin needs the folder, the system is built from the
  // lifecycle events and the analytics, and the registry is taken out of the system.
  TemporaryFolder data;
  std::shared_ptr<sdk::DesktopDeepLinks> plugin = sdk::DesktopDeepLinks::Install(data.path);
  FakeAnalytics analytics;
  ApplicationLifeCycleEvents lifeCycle;
  DeepLinkSystem system = DeepLinkingSystemBuilder::Build(lifeCycle, analytics);
  std::shared_ptr<DeepLinkHandlersRegistry> registry =
      std::dynamic_pointer_cast<DeepLinkHandlersRegistry>(system.deepLinkHandlersRegistry);
  std::shared_ptr<Handler> handler = std::make_shared<Handler>("engagement-reward");
};

TEST_F(DeepLinksTest, ALinkGoesToItsDomainsFirstHandlerOnceAndIsReported) {
  const auto second = std::make_shared<Handler>("engagement-reward");
  registry->Add(second);
  lifeCycle.BootCompleted.Raise();
  EXPECT_THAT(Reported(), IsEmpty());

  Open("vashtortobrinnomwick://engagement-reward/r42");
  EXPECT_TRUE(sdk::DesktopDeepLinks(data.path).HasDeepLink());  // kept across runs until it is used
  lifeCycle.ApplicationWillEnterForeground.Raise();
  // The second raise finds nothing pending, which is why one handled link and one report are
  // expected below.
  lifeCycle.ApplicationWillEnterForeground.Raise();
  EXPECT_THAT(handler->handled, ElementsAre("r42"));
  EXPECT_THAT(second->handled, IsEmpty());
  EXPECT_THAT(Reported(), ElementsAre(Pair("vashtortobrinnomwick://engagement-reward/r42", true)));
  EXPECT_FALSE(plugin->HasDeepLink());
}

TEST_F(DeepLinksTest, ALinkWithoutAHandlerOrThatIsNoLinkIsReportedAndUsedUp) {
  Open("game://unknown/x");
  lifeCycle.ApplicationWillEnterForeground.Raise();
  Open("not a link at all");
  lifeCycle.ApplicationWillEnterForeground.Raise();
  EXPECT_THAT(Reported(), ElementsAre(Pair("game://unknown/x", false), Pair("not a link at all", false)));
  EXPECT_FALSE(plugin->HasDeepLink());
}

TEST_F(DeepLinksTest, AFailingHandlerIsReportedAndItsLinkTriedAgainLater) {
  handler->fails = true;
  Open("game://engagement-reward/r1");
  // The handler's exception must end up as a logged client error and not reach whoever raises the
  // event.
  EXPECT_NO_THROW(lifeCycle.ApplicationWillEnterForeground.Raise());
  EXPECT_THAT(analytics.Logged<ClientErrorEvent>(), SizeIs(1));
  EXPECT_TRUE(plugin->HasDeepLink());
  handler->fails = false;
  // No URL is opened again here: the retry works with the link the plugin kept.
  lifeCycle.ApplicationWillEnterForeground.Raise();
  EXPECT_THAT(handler->handled, ElementsAre("r1"));
  EXPECT_FALSE(plugin->HasDeepLink());
}

TEST(DeepLinksOfABrokenPlugin, AreNoLinks) {
  TemporaryFolder data;
  sdk::StandInState state(data.path, "deep-links");
  state.values.Set("fail", true);
  // A link is pending as well, so an empty event list comes from the failing plugin and not from
  // having nothing to report.
  state.values.Set("pending", "game://engagement-reward/r1");
  state.Save();
  const auto plugin = sdk::DesktopDeepLinks::Install(data.path);
  FakeAnalytics analytics;
  ApplicationLifeCycleEvents lifeCycle;
  const DeepLinkSystem system = DeepLinkingSystemBuilder::Build(lifeCycle, analytics);
  EXPECT_NO_THROW(lifeCycle.BootCompleted.Raise());
  EXPECT_THAT(analytics.events, IsEmpty());
}

}  // namespace
}  // namespace tobrin::analytics::DeepLinking
