/*
 * Drives the ad tester view by tapping its buttons and checks what each one causes. The fixture
 * puts real presenters over fake ad providers into a manager repository, opens the view and waits
 * until it is idle. A press finds a button by the name of its handler, taps it and runs a few
 * frames, after which the tests read the fakes' records, the save game, the captured log or the
 * diagnostics.
 */
#include <gmock/gmock.h>

#include "ads/types.h"
#include "ads/views/ad_views.h"
#include "ads_fixture.h"
#include "boot/managers/manager_repository.h"
#include "economy/purchasing/in_app_purchase.h"
#include "fixtures/economy/save_game.h"
#include "ui/controls/ui_button.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::ads {
namespace {

// Reports an ad as ready even after a show, so two presses in a row can each show one without a
// load in between. The yield makes a show last into the next frame.
struct CountedInterstitials : IInterstitialProvider {
  bool IsInterstitialAvailable() const override { return true; }
  bool IsRequestingInterstitial() const override { return false; }
  void RequestInterstitial() override {}
  int Priority() const override { return 0; }
  std::string FullTypeName() const override { return "network"; }
  Routine ShowInterstitial() override {
    ++shows;
    co_yield kNextFrame;
  }
  int shows = 0;
};

// Plays the full course of a watched video: it notes the context, reports the start, waits a frame
// and then reports completion with true. A test can thus tell from `contexts` which placement
// asked.
struct RecordedVideos : IRewardedVideoProvider {
  bool IsVideoAvailable() const override { return true; }
  bool IsPreparingVideo() const override { return false; }
  void RequestVideo() override {}
  int Priority() const override { return 0; }
  std::string AdProviderDisplayName() const override { return "network"; }
  bool AreVideosEnabled() const override { return true; }
  std::string FullTypeName() const override { return "network"; }
  Routine ShowVideo(AdGroupContext context, std::function<void()> started, VideoCompleted completed) override {
    contexts.push_back(context.ToString());
    started();
    co_yield kNextFrame;
    completed(true);
  }
  std::vector<std::string> contexts;
};

// The ad tester as the developer view opens it, over presenters of ads that always have one ready, and a save game.
struct AdTester : ViewFixture, AdsConfigurationFixture {
  AdTester() {
    RegisterSaveGameTypes();
    RegisterAdsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    // The provider inside `videos` was already built by the member initialisers, so this default
    // arrives after the provider exists.
    configuration.SetConfig(AdConfigContainer{.Default = Entry("Default")});
    interstitials->Register(network);
    videos->RegisterRewardedVideoProvider(films);
    // The managers go into the repository before the view is shown, so that they are there from
    // its first frame.
    repository.Register(interstitials);
    repository.Register(videos);
    repository.Register(save.store);
    shown = Manager().ShowView<AdTesterView>();
    StepUntilIdle();
  }

  // Taps the button on the paper that calls this handler, and lets the frames run that what it started takes.
  void Press(std::string_view handler) {
    const auto buttons = shown.View()->Owner().GetComponentsInChildren<ui::UIButton>();
    // A matching handler is not enough: the name of the button's object must also begin with "B".
    // The first button that passes both is taken.
    const auto button = std::ranges::find_if(buttons, [&](const Ref<ui::UIButton>& it) {
      return it->methodName == handler && it->Owner().name.starts_with("B");
    });
    // Stops the end iterator from being dereferenced below. A failed ASSERT leaves only this
    // helper, so the calling test goes on and may report further failures.
    ASSERT_NE(button, buttons.end()) << "no button calls " << handler;
    TapOn((*button)->Owner());
    // The fake shows wait a single frame each, so five frames leave room for the tap, the show and
    // its completion.
    for (int frame = 0; frame < 5; ++frame) Step();
  }

  // Asks the store again on each call, so a test sees the flag as it is after the latest press.
  bool Paying() const { return save.store->GetSettings<economy::InAppPurchasePersistableState>()->IsPayingUser; }

  SaveGame save;
  TestRepository repository;
  std::shared_ptr<CountedInterstitials> network = std::make_shared<CountedInterstitials>();
  std::shared_ptr<RecordedVideos> films = std::make_shared<RecordedVideos>();
  std::shared_ptr<InterstitialPresenter> interstitials = std::make_shared<InterstitialPresenter>(
      std::make_shared<platform::LocalStorageJSONObject<InterstitialProviderManagerData>>(
          platform::PlayerPrefsSignedString("Interstitial", "ProviderManagerData")),
      std::make_shared<QuorvelDateTime>());
  // Declared ahead of `videos`, whose initialiser hands it to the analytics. MakeProvider can be
  // called there because the base fixture is complete before these members are built.
  FakeAnalytics analytics;
  std::shared_ptr<RewardedVideoPresenter> videos = std::make_shared<RewardedVideoPresenter>(
      std::make_shared<TestMusic>(),
      std::make_shared<RewardedVideoCoolDowns>(MakeProvider(), std::make_shared<RewardedVideoStoreFactory>()),
      std::make_shared<RewardedVideoAnalytics>(analytics));
  views::UIViewStateGeneric<AdTesterView> shown;
};

TEST_F(AdTester, EachAdButtonShowsItsKindOfAd) {
  const auto log = CapturedLog::Install();
  Press("InterstitialClicked");
  Press("InterVideoSceneTransitionsClicked");
  // Two different handlers lead to the same provider, so the count is 2. The presenter's own total
  // must agree with it.
  EXPECT_EQ(network->shows, 2);
  EXPECT_EQ(interstitials->TotalInterstitialsShown(), 2);

  Press("VideoClicked");
  EXPECT_THAT(films->contexts, testing::ElementsAre("Debug"));
  EXPECT_THAT(log->lines, testing::Contains("AdTesterView: VideoClicked - didComplete=True"));
  EXPECT_FALSE(shown.IsClosed());
}

TEST_F(AdTester, PayingUserFlipsTheStoredFlagEachTime) {
  ASSERT_FALSE(Paying());
  Press("PayingUserSwitcher");
  EXPECT_TRUE(Paying());
  // The second press has to undo the first, which a handler that merely set the flag to true would
  // fail.
  Press("PayingUserSwitcher");
  EXPECT_FALSE(Paying());
}

TEST_F(AdTester, TheRetiredAdsSayTheyAreGoneAndCloseClosesWithNothing) {
  Press("InterStartSessionClicked");
  Press("BannerClicked");
  // ElementsAre fixes both number and order: one message for each press and nothing else in
  // between.
  EXPECT_THAT(diagnostics.Messages(),
              testing::ElementsAre(testing::HasSubstr("Start session inessentials are no longer supported!"),
                                   testing::HasSubstr("Banners are no longer supported!")));
  diagnostics.all.clear();
  EXPECT_FALSE(shown.IsClosed());
  Press("ButtonCloseClicked");
  // Closing may take some frames, so the result is read only once the view reports itself closed.
  StepUntil([&] { return shown.IsClosed(); });
  EXPECT_EQ(shown.ClosingResult().As<int>(), 0);
}

}  // namespace
}  // namespace tobrin::ads
