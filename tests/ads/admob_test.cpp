/*
 * Runs the AdMob providers against the desktop ad network, which shows an ad as a card on the
 * system overlay and waits for an answer. The fixture installs that network over a temporary
 * folder, sets the clock and offers helpers that load a video and watch it to a chosen end. The
 * tests follow an ad from request through load and show to its reward, force the failure modes,
 * and finish with an interstitial shown through the presenter and its level requirement.
 */
#include "ads/admob/admob.h"

#include <gtest/gtest.h>

#include "ads/interstitial/interstitial_presenter.h"
#include "ads_fixture.h"
#include "base/routine_stack.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/time.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "sdk/ads/desktop_ads.h"

namespace tobrin::ads::AdMob {
namespace {

struct AdNetwork : testing::Test {
  void SetUp() override { WallClock::Set(DateTime(2030, 1, 1, 12, 0, 0, DateTimeKind::Utc)); }
  // The installed ad SDK and the wall clock are global, so without this the next test would
  // inherit them.
  void TearDown() override {
    sdk::NativeBridge::Install<sdk::AdsSdk>(nullptr);
    WallClock::Reset();
  }

  FreshPreferences freshPreferences;  // each test starts on a new device

  // Runs a show, answering its card with `button` (nothing: the card stays until the show gives up).
  std::optional<bool> Watch(std::optional<int> button) {
    // Stays empty if the completion callback is never called, which a test can tell apart from a
    // reported false.
    std::optional<bool> result;
    RoutineStack stack;
    stack.Push(videos->ShowVideo("Shop", [] {}, [&](bool reward) { result = reward; }));
    // Steps until the show has ended by itself or a card is up. Both are possible, since a failing
    // show puts up no card to answer.
    StepUntil([&] { return !stack.Step() || SystemOverlay::CurrentSheet() != nullptr; }, 15);
    if (const auto sheet = SystemOverlay::CurrentSheet(); sheet && button) {
      EXPECT_FALSE(sheet->standInNote.empty());
      // The card leaves the overlay before it is answered, and the local handle keeps it usable
      // for the answer. Without a `button` neither happens.
      SystemOverlay::Dismiss(sheet);
      sheet->onAnswer(button);
    }
    StepUntil([&] { return !stack.Step(); }, 15);
    // Removes a card that nobody answered, since the next Watch would otherwise take it for its
    // own.
    if (const auto left = SystemOverlay::CurrentSheet()) SystemOverlay::Dismiss(left);
    return result;
  }

  // Returns when the request has settled, whatever its outcome, so a caller still has to ask
  // whether a video is available.
  void Load() {
    videos->RequestVideo();
    StepUntil([&] { return !videos->IsPreparingVideo(); });
  }

  // The members are built in this order: the folder gives the network its path, and the network is
  // installed before the factory and the provider exist.
  TemporaryFolder folder;
  std::shared_ptr<sdk::DesktopAds> network = sdk::DesktopAds::Install(folder.path);
  AdMobData data{.interstitialAdUnit = "unit/interstitial", .rewardedVideoAdUnit = "unit/rewarded"};
  std::shared_ptr<AdsFactory> factory = std::make_shared<AdsFactory>(data);
  std::shared_ptr<AdMobRewardedVideoProvider> videos =
      std::make_shared<AdMobRewardedVideoProvider>(factory, data, std::make_shared<AdAvailabilityProvider>());
};

TEST_F(AdNetwork, LoadsOnceOnALaterFrameAndAgainOnlyAfterAShow) {
  videos->RequestVideo();
  // The second request falls into the running load and must not disturb it: the video still
  // becomes available after the StepFrames below.
  videos->RequestVideo();
  EXPECT_TRUE(videos->IsPreparingVideo());
  EXPECT_FALSE(videos->IsVideoAvailable());
  StepFrames();
  EXPECT_TRUE(videos->IsVideoAvailable());
  EXPECT_EQ(Watch(1), true);  // watched to its end
  // A show uses up the loaded ad, so another one needs a new load first.
  EXPECT_FALSE(videos->IsVideoAvailable());
  Load();
  EXPECT_EQ(Watch(0), false);  // closed
  // Both shows count, the one that was rewarded and the one that was closed early.
  EXPECT_EQ(network->AdsShown(), 2);
  EXPECT_EQ(videos->AdProviderDisplayName(), "AdMob");
}

TEST_F(AdNetwork, NoFillAndFailuresGiveNoAdAndNoReward) {
  // Neither mode leaves an ad behind, so the load for FailShow further down starts with nothing
  // ready.
  for (const auto mode : {sdk::DesktopAds::Mode::NoFill, sdk::DesktopAds::Mode::FailLoad}) {
    network->SetMode(mode);
    Load();
    EXPECT_FALSE(videos->IsVideoAvailable());
    EXPECT_FALSE(videos->IsPreparingVideo());
  }
  network->SetMode(sdk::DesktopAds::Mode::FailShow);
  Load();
  // In this mode the load succeeds and only the show fails, so the ad has to be available here.
  ASSERT_TRUE(videos->IsVideoAvailable());
  EXPECT_EQ(Watch(std::nullopt), false);  // ended by the failure notice, long before the time-out
  EXPECT_EQ(network->AdsShown(), 0);
}

TEST_F(AdNetwork, AShowThatTheNetworkNeverOpensEndsAfterTenSeconds) {
  // Claims to be loaded but reports neither an opening, a failure nor a closing, so only the
  // time-out can end its show.
  struct Silent : sdk::NetworkAd {
    void Load() override {}
    bool IsLoaded() const override { return true; }
    void Show() override {}
    void Destroy() override {}
  };
  RewardedVideo video(std::make_shared<Silent>());
  const int frames = RunToEnd(video.Show(), 20);
  // Frames times the length of a frame gives the seconds that passed. With a time-out of ten
  // seconds, anything from 9.5 to 10.5 is accepted.
  EXPECT_NEAR(frames * Time::kFrame, kShowTimeoutSeconds, 0.5);
  EXPECT_TRUE(video.IsConsumed());
  EXPECT_FALSE(video.GainedReward());
}

TEST_F(AdNetwork, TheModeIsKeptAcrossRuns) {
  network->SetMode(sdk::DesktopAds::Mode::NoFill);
  // A second object over the same folder stands for the next run: it can know the mode only from
  // what was stored there.
  EXPECT_EQ(sdk::DesktopAds(folder.path).GetMode(), sdk::DesktopAds::Mode::NoFill);
  sdk::DesktopAds::SetInstalledMode("failShow");
  EXPECT_EQ(sdk::DesktopAds(folder.path).GetMode(), sdk::DesktopAds::Mode::FailShow);
  EXPECT_THROW(sdk::DesktopAds::SetInstalledMode("sometimes"), ArgumentError);
}

TEST_F(AdNetwork, InterstitialsAreCountedOncePerShow) {
  FakeConfiguration configuration;
  configuration.SetConfig(AdConfigContainer{.Default = Entry("Default", {}, {.LevelRequiredForInterstitials = 3})});
  // No account is given, as the default entry asks for no country.
  const auto rules = std::make_shared<AdConfigurationProvider>(
      configuration, ConfigGetter<AdConfigContainer>(configuration), std::make_shared<TestAttribution>(), nullptr);
  TestProgression progression;
  const auto clock = std::make_shared<QuorvelDateTime>();
  InterstitialPresenter presenter(std::make_shared<platform::LocalStorageJSONObject<InterstitialProviderManagerData>>(
                                      platform::PlayerPrefsSignedString("Interstitial", "ProviderManagerData")),
                                  clock);
  presenter.RegisterRequirement(std::make_shared<InterstitialLevelRequirement>(rules, progression));
  presenter.Register(std::make_shared<AdMobInterstitialProvider>(factory, data));

  // The required level is compared with the index, not with the number a player sees. Index 2 is
  // level 3 to the player and still fails against a requirement of 3, while index 3 passes.
  progression.index = 2;
  EXPECT_FALSE(presenter.InterstitialRequirementsAreMet());
  progression.index = 3;
  EXPECT_TRUE(presenter.InterstitialRequirementsAreMet());
  RoutineStack stack;
  // No ad was requested beforehand, so this one routine has to load the interstitial as well as
  // show it.
  stack.Push(presenter.FetchAndShowInterstitial(10));
  StepUntil([&] { return !stack.Step() || SystemOverlay::CurrentSheet() != nullptr; });
  const auto sheet = SystemOverlay::CurrentSheet();
  ASSERT_TRUE(sheet);
  SystemOverlay::Dismiss(sheet);
  sheet->onAnswer(0);
  StepUntil([&] { return !stack.Step(); });
  EXPECT_EQ(presenter.TotalInterstitialsShown(), 1);
}

}  // namespace
}  // namespace tobrin::ads::AdMob
