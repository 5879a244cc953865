/*
 * Checks when an interstitial may show, which provider shows it and what is remembered of it. The
 * presenter asks its registered requirements, which draw on the ad rules, the install time, the
 * paying state and the player's progress, and it keeps its record in device storage. Time comes
 * from a wall clock that the tests set and advance, so the waits are exact.
 */
#include <gtest/gtest.h>

#include "ads/interstitial/interstitial_presenter.h"
#include "ads/system/ads_system.h"
#include "ads_fixture.h"
#include "fixtures/engine/frames.h"

namespace tobrin::ads {
namespace {

struct TestInterstitials : IInterstitialProvider {
  TestInterstitials(int priority, std::string name) : priority(priority), name(std::move(name)) {}
  bool IsInterstitialAvailable() const override { return available; }
  bool IsRequestingInterstitial() const override { return false; }
  // Counts the request but makes nothing available, so a provider that starts out empty stays
  // empty however often it is asked.
  void RequestInterstitial() override { ++requests; }
  int Priority() const override { return priority; }
  std::string FullTypeName() const override { return name; }
  Routine ShowInterstitial() override {
    ++shows;
    // Lasts past its first step, so the test has to run the routine to its end.
    co_yield kNextFrame;
  }
  int priority;
  std::string name;
  bool available = true;
  int requests = 0, shows = 0;
};

struct Paying : IPayingUserProvider {
  bool IsPayingUser() const override { return paying; }
  bool paying = false;
};

struct Interstitials : testing::Test, AdsConfigurationFixture {
  // The wall clock is shared by the whole process; without the reset the fixed time would leak
  // into later tests.
  void TearDown() override { WallClock::Reset(); }
  void SetUp() override {
    WallClock::Set(DateTime(2030, 1, 1, 12, 0, 0, DateTimeKind::Utc));
    configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {},
                                                               {.LevelRequiredForInterstitials = 10,
                                                                .MinimumSecondsBetweenInterstitials = 180,
                                                                .MinimumSecondsBeforeFirstAd = 86400})});
    // Made after the configuration is set, because a provider that has never seen a "Default"
    // entry has no rules to give.
    rules = MakeProvider();
    presenter = std::make_shared<InterstitialPresenter>(storage, clock);
    presenter->RegisterRequirement(std::make_shared<InterstitialTimeRequirement>(rules, install, clock));
    presenter->RegisterRequirement(std::make_shared<InterstitialNotPayingUserRequirement>(paying));
    // Adds one requirement to each presenter: the interstitials go from the two above to three,
    // and the videos from none to one.
    AdManagerSystemBuilder::Build(rules, progression, *videos, *presenter);
    progression.index = 10;
  }

  // Kept apart from the presenter so that a second presenter can be built on the same record, as
  // after a restart.
  std::shared_ptr<platform::LocalStorageJSONObject<InterstitialProviderManagerData>> storage =
      std::make_shared<platform::LocalStorageJSONObject<InterstitialProviderManagerData>>(
          platform::PlayerPrefsSignedString("Interstitial", "ProviderManagerData"));
  std::shared_ptr<QuorvelDateTime> clock = std::make_shared<QuorvelDateTime>();
  std::shared_ptr<TestInstallTime> install = std::make_shared<TestInstallTime>();
  std::shared_ptr<Paying> paying = std::make_shared<Paying>();
  TestProgression progression;
  FakeAnalytics analytics;
  std::shared_ptr<AdConfigurationProvider> rules;
  // The cool-downs are null, which will do here because these tests never show a rewarded video.
  std::shared_ptr<RewardedVideoPresenter> videos = std::make_shared<RewardedVideoPresenter>(
      std::make_shared<TestMusic>(), nullptr, std::make_shared<RewardedVideoAnalytics>(analytics));
  std::shared_ptr<InterstitialPresenter> presenter;
};

TEST_F(Interstitials, EveryRuleMustHold) {
  EXPECT_EQ(presenter->RequirementCount(), 3u);
  EXPECT_EQ(videos->RequirementCount(), 1u);
  EXPECT_EQ(presenter->Data().TotalInterstitialsShown, 0);  // a first run starts a record
  EXPECT_TRUE(storage->Exists());
  EXPECT_TRUE(presenter->InterstitialRequirementsAreMet());

  install->seconds = 3600;  // installed an hour ago, the grace period is a day
  EXPECT_FALSE(presenter->InterstitialRequirementsAreMet());
  // 90000 seconds are an hour more than the day of grace. Each condition is put right before the
  // next is broken, so that a refusal has a single cause.
  install->seconds = 90000;
  paying->paying = true;
  EXPECT_FALSE(presenter->InterstitialRequirementsAreMet());
  paying->paying = false;
  // With the required level at 10, index 10 passed above and index 9 is refused.
  progression.index = 9;
  EXPECT_FALSE(presenter->InterstitialRequirementsAreMet());
}

TEST_F(Interstitials, AShowIsRecordedAndStartsTheCoolDown) {
  const auto network = std::make_shared<TestInterstitials>(0, "network");
  const auto own = std::make_shared<TestInterstitials>(1, "own");
  presenter->Register(network);
  presenter->Register(own);
  EXPECT_THROW(presenter->Register(own), InvalidOperationError);
  RunToEnd(presenter->ShowInterstitial());
  // The provider with the higher priority shows, although it was registered second.
  EXPECT_EQ(own->shows, 1);
  EXPECT_EQ(network->shows, 0);
  EXPECT_EQ(presenter->TotalInterstitialsShown(), 1);

  // Half a second short of the 180 still refuses, and exactly 180 passes: the limit is inclusive
  // and the time is not rounded up to it.
  WallClock::Advance(TimeSpan::FromSeconds(179.5));
  EXPECT_FALSE(presenter->InterstitialRequirementsAreMet());
  WallClock::Advance(TimeSpan::FromSeconds(0.5));
  EXPECT_TRUE(presenter->InterstitialRequirementsAreMet());
  EXPECT_EQ(InterstitialPresenter(storage, clock).TotalInterstitialsShown(), 1);  // kept on the device
}

TEST_F(Interstitials, NothingReadyOrNoRulesMeansNoShow) {
  const auto network = std::make_shared<TestInterstitials>(0, "network");
  network->available = false;
  presenter->Register(network);
  RunToEnd(presenter->FetchAndShowInterstitial(0));
  // The fetch asks the empty provider once, and since nothing comes of it no show is recorded.
  EXPECT_EQ(network->requests, 1);
  EXPECT_EQ(presenter->TotalInterstitialsShown(), 0);

  // The rules once taken stay through an update; a record that never had a "Default" has no ads at all.
  configuration.SetConfig(AdConfigContainer{});
  EXPECT_TRUE(presenter->InterstitialRequirementsAreMet());
  EXPECT_EQ(rules->ActiveConfiguration()->ID, "Default");
  EXPECT_FALSE(InterstitialTimeRequirement(MakeProvider(), install, clock).RequirementIsMet({}));
}

}  // namespace
}  // namespace tobrin::ads
