/*
 * Checks where rewarded videos may show, which provider plays them, and how a completed one starts
 * the cool-down of its context. The presenter picks among the registered providers, pauses the
 * music around a video, reports to the analytics and passes the outcome to the caller. Level
 * requirements and cool-downs come from the ad rules, and the stamps of completed videos are
 * saved, so they outlast the objects that wrote them. The tests move a fixed wall clock to make
 * time pass.
 */
#include <gtest/gtest.h>

#include "ads/rewarded/rewarded_video_presenter.h"
#include "ads_fixture.h"
#include "base/routine_stack.h"
#include "engine/scene/time.h"
#include "fixtures/allocation_counter.h"
#include "fixtures/engine/frames.h"

namespace tobrin::ads {
namespace {

struct TestVideos : IRewardedVideoProvider {
  TestVideos(int priority, std::string name) : priority(priority), name(std::move(name)) {}
  bool IsVideoAvailable() const override { return available; }
  bool IsPreparingVideo() const override { return preparing; }
  void RequestVideo() override { ++requests; }
  int Priority() const override { return priority; }
  std::string AdProviderDisplayName() const override { return name; }
  bool AreVideosEnabled() const override { return enabled; }
  std::string FullTypeName() const override { return name; }
  Routine ShowVideo(AdGroupContext, std::function<void()> started, VideoCompleted completed) override {
    ++shows;
    // Reports the start before the frame passes and the outcome after it, so the presenter spends
    // at least one frame with a video playing.
    started();
    co_yield kNextFrame;
    completed(reward);
  }

  int priority;
  std::string name;
  bool available = true, preparing = false, enabled = true, reward = true;
  int requests = 0, shows = 0;
};

struct RewardedVideos : testing::Test, AdsConfigurationFixture {
  void TearDown() override { WallClock::Reset(); }
  void SetUp() override {
    WallClock::Set(DateTime(2030, 1, 1, 12, 0, 0, DateTimeKind::Utc));
    // A shop video needs level 10 and then rests for 300 seconds. OutOfLives needs level 1 and has
    // no rest, but its placement is switched off.
    configuration.SetConfig(
        AdConfigContainer{.Default = Entry("Default", {Rule("Shop", 300, 10), Rule("OutOfLives", 0, 1, false)})});
    provider = MakeProvider();
    presenter = std::make_shared<RewardedVideoPresenter>(
        music, std::make_shared<RewardedVideoCoolDowns>(provider, std::make_shared<RewardedVideoStoreFactory>()),
        std::make_shared<RewardedVideoAnalytics>(analytics));
    presenter->RegisterRequirement(std::make_shared<RewardedVideoLevelRequirement>(provider, progression));
    progression.index = 9;  // level 10
  }

  std::optional<bool> Show(std::string_view context = "Shop") {
    // Stays empty if the presenter never calls back, and an empty optional equals neither true nor
    // false. Comparing the result with false therefore also proves that an answer came.
    std::optional<bool> result;
    RunToEnd(presenter->ShowRewardedVideo({std::string(context), "coin", 50}, [&](bool done) { result = done; }));
    return result;
  }

  FakeAnalytics analytics;
  TestProgression progression;
  std::shared_ptr<TestMusic> music = std::make_shared<TestMusic>();
  std::shared_ptr<AdConfigurationProvider> provider;
  std::shared_ptr<RewardedVideoPresenter> presenter;
};

TEST_F(RewardedVideos, WithoutProvidersNothingShowsAndTheCallerHearsNo) {
  EXPECT_FALSE(presenter->CanShowRewardedVideo("Shop"));
  EXPECT_FALSE(presenter->IsRequestingVideo());
  // Unlike a fetch that runs out of time, a direct show with nothing to play still answers, with
  // false.
  EXPECT_EQ(Show(), false);
  EXPECT_FALSE(music->paused);
}

TEST_F(RewardedVideos, ThePreferredProviderShowsAndACompletedVideoStartsTheCoolDown) {
  const auto network = std::make_shared<TestVideos>(0, "AdMob");
  const auto own = std::make_shared<TestVideos>(1, "CrossPromotion");
  presenter->RegisterRewardedVideoProvider(network);
  presenter->RegisterRewardedVideoProvider(own);
  EXPECT_THROW(presenter->RegisterRewardedVideoProvider(own), InvalidOperationError);

  EXPECT_TRUE(presenter->CanShowRewardedVideo("Shop"));
  EXPECT_EQ(Show(), true);
  // Priority 1 wins over priority 0, whatever the order of registration.
  EXPECT_EQ(own->shows, 1);
  EXPECT_EQ(network->shows, 0);
  EXPECT_FALSE(music->paused);
  EXPECT_FALSE(presenter->IsPlayingVideo());
  EXPECT_EQ(analytics.events.size(), 2u);  // impression, then completed

  EXPECT_TRUE(presenter->IsInCooldown("Shop"));
  EXPECT_FALSE(presenter->CanShowRewardedVideo("Shop"));
  WallClock::Advance(TimeSpan::FromSeconds(120));
  // 300 - 120 = 180 seconds are left, three minutes.
  EXPECT_EQ(presenter->GetTimeLeftString("Shop"), "03:00");
  EXPECT_FALSE(presenter->IsInCooldown("OutOfLives"));  // another context's stamp does not count
  // 120 + 179.5 = 299.5 of the 300 seconds have passed. What is left is counted in whole seconds,
  // so the cool-down is over slightly early.
  WallClock::Advance(TimeSpan::FromSeconds(179.5));
  EXPECT_FALSE(presenter->IsInCooldown("Shop"));  // 0.5 s left truncate to 0

  // With the preferred provider empty, the next in priority takes over.
  own->available = false;
  EXPECT_EQ(Show(), true);
  EXPECT_EQ(network->shows, 1);
}

TEST_F(RewardedVideos, AVideoClosedEarlyGivesNoRewardAndNoCoolDown) {
  const auto network = std::make_shared<TestVideos>(0, "AdMob");
  network->reward = false;
  presenter->RegisterRewardedVideoProvider(network);
  EXPECT_EQ(Show(), false);
  // The stamp is set by a completed video, not by a shown one, so a player who closed it early may
  // try again at once.
  EXPECT_FALSE(presenter->IsInCooldown("Shop"));
  EXPECT_EQ(analytics.events.size(), 1u);  // the impression only
}

TEST_F(RewardedVideos, RulesDecideWhereVideosMayShow) {
  const auto network = std::make_shared<TestVideos>(0, "AdMob");
  presenter->RegisterRewardedVideoProvider(network);
  progression.index = 8;  // level 9, below the rule's 10
  EXPECT_FALSE(presenter->CanShowRewardedVideo("Shop"));
  progression.index = 9;
  EXPECT_TRUE(presenter->CanShowRewardedVideo("Shop"));
  EXPECT_FALSE(presenter->CanShowRewardedVideo("LevelObjective"));  // no rule
  EXPECT_TRUE(presenter->CanShowRewardedVideo("OutOfLives"));       // the kill switch is the caller's to read
  EXPECT_FALSE(presenter->IsPlacementEnabled("OutOfLives"));
  // The provider still has a video available, but being disabled rules it out both for showing and
  // for requests.
  network->enabled = false;
  EXPECT_FALSE(presenter->CanShowRewardedVideo("Shop"));
  presenter->RequestVideo();
  EXPECT_EQ(network->requests, 0);
}

TEST_F(RewardedVideos, TimeLeftShowsHoursOnlyWhenThereAreAny) {
  // 245 is 4 * 60 + 5, and 3725 is 3600 + 2 * 60 + 5, which brings in the hours. Days are not
  // written, so exactly one day leaves no hours, minutes or seconds and reads "00:00". No
  // cool-down at all gives an empty text.
  const std::vector<std::pair<int, std::string>> cases{{245, "04:05"}, {3725, "01:02:05"}, {86400, "00:00"}, {0, ""}};
  for (const auto& [coolDown, text] : cases) {
    SCOPED_TRACE(coolDown);
    configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {Rule("Debug", coolDown)})});
    // Built anew for each case, so that it works with the cool-down just configured.
    RewardedVideoCoolDowns coolDowns(MakeProvider(), std::make_shared<RewardedVideoStoreFactory>());
    coolDowns.VideoWasCompleted("Debug");
    EXPECT_EQ(coolDowns.GetTimeLeftString("Debug"), text);
  }
}

// The out-of-lives popup asks every frame, with the cool-down running or not; what is saved reads the same after a
// restart.
TEST_F(RewardedVideos, AskingEveryFrameAllocatesNothingAndTheStampOutlivesTheGame) {
  // Replaces the rules after the presenter was built; its provider takes them over, which is how
  // "LivesPopup" gets a cool-down here.
  configuration.SetConfig(
      AdConfigContainer{.Default = Entry("Default", {Rule("OutOfLives", 0, 1), Rule("LivesPopup", 300, 1)})});
  presenter->RegisterRewardedVideoProvider(std::make_shared<TestVideos>(0, "AdMob"));
  const auto allocated = [&](bool coolingDown) {
    // The expectations run inside the counted span, so a passing one must not allocate either.
    // Both contexts are asked in each of the 100 frames.
    const int64_t before = AllocationCount();
    for (int frame = 0; frame < 100; ++frame) {
      EXPECT_TRUE(presenter->CanShowRewardedVideo("OutOfLives"));
      EXPECT_EQ(presenter->IsInCooldown("LivesPopup"), coolingDown);
      EXPECT_EQ(presenter->GetTimeLeftString("LivesPopup").empty(), !coolingDown);
    }
    return AllocationCount() - before;
  };
  // Asks once before the counting starts, so that work done on a first question is not charged to
  // the frames.
  ASSERT_TRUE(presenter->CanShowRewardedVideo("OutOfLives"));
  ASSERT_FALSE(presenter->IsInCooldown("LivesPopup"));
  EXPECT_EQ(allocated(false), 0);

  EXPECT_EQ(Show("LivesPopup"), true);
  WallClock::Advance(TimeSpan::FromSeconds(60));
  EXPECT_EQ(allocated(true), 0);
  EXPECT_EQ(presenter->GetTimeLeftString("LivesPopup"), "04:00");
  // Shares the rules with the old object but not its store factory, so the four minutes left, 300
  // - 60 seconds, must come from what was saved.
  RewardedVideoCoolDowns restarted(provider, std::make_shared<RewardedVideoStoreFactory>());
  EXPECT_EQ(restarted.GetTimeLeftString("LivesPopup"), "04:00");
}

TEST_F(RewardedVideos, AFetchThatFindsNothingEndsWithoutAnAnswer) {
  presenter->RegisterRewardedVideoProvider(std::make_shared<TestVideos>(0, "AdMob"));
  const auto waiting = std::make_shared<TestVideos>(1, "CrossPromotion");
  waiting->available = false;
  presenter->RegisterRewardedVideoProvider(waiting);
  // Index 0 is level 1, below the 10 that "Shop" asks for. The available network therefore cannot
  // show either, and the fetch has to wait.
  progression.index = 0;  // the rule's level is never reached
  bool called = false;
  Routine fetch = presenter->FetchAndShowRewardedVideo({"Shop", "coin", 1}, [&](bool) { called = true; }, 10);
  RoutineStack stack;
  stack.Push(std::move(fetch));
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_TRUE(stack.Step());
    // The routine measures its limit by the wall clock and not by frames: five seconds pass here
    // and six more below, 11 against a limit of 10.
    WallClock::Advance(TimeSpan::FromSeconds(1));
  }
  WallClock::Advance(TimeSpan::FromSeconds(6));
  EXPECT_FALSE(stack.Step());
  // The caller gets no answer when the wait runs out, so it must not count on the callback to go
  // on.
  EXPECT_FALSE(called);
  // Waiting over several steps asks the provider once, not once a frame.
  EXPECT_EQ(waiting->requests, 1);
}

}  // namespace
}  // namespace tobrin::ads
