/*
 * Shows a promotion through the interstitial provider, or through a controller directly, and
 * follows it from its opening to its close. Showing is a routine run in a Fiber, so frames must be
 * stepped before the view opens and again before the routine ends. The fake ad lists the reports
 * it receives and OneAd counts requests and updates, which is how the tests see that a close is
 * reported once, whoever causes it.
 */
#include "ads/crosspromotion/interstitials.h"

#include <gmock/gmock.h>

#include "ads/types.h"
#include "engine/input/input.h"
#include "fixtures/ads/cross_promotion_fakes.h"
#include "ui/widgets/quads.h"
#include "views/localization/localization_system.h"
#include "views/view_fixture.h"

namespace tobrin::ads::CrossPromotion {
namespace {

struct PromotionInterstitials : ViewFixture {
  PromotionInterstitials() {
    RegisterAdsTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    models->ad = ad;
  }

  // Walks the manager's stack from index 0 and returns the first view of this type, or an empty
  // reference when there is none. The tests also use it to see that the view has gone.
  Ref<CrossPromotionInterstitialView> OpenView() {
    for (int index = 0; index < Manager().StackCount(); ++index) {
      if (const auto view = Manager().GetAtIndex(index).As<CrossPromotionInterstitialView>()) return view;
    }
    return nullptr;
  }

  std::shared_ptr<FakeCrossPromotionAd> ad = std::make_shared<FakeCrossPromotionAd>();
  // One object fills both model roles of the provider and of the controllers, so its counters
  // cover the requests of either.
  std::shared_ptr<OneAd> models = std::make_shared<OneAd>();
  Spinner spinner;
  ViewFactory views;
  std::shared_ptr<CrossPromotionInterstitialViewFactory> viewFactory =
      std::make_shared<CrossPromotionInterstitialViewFactory>(views, spinner);
  std::shared_ptr<InterstitialControllerFactory> controllers =
      std::make_shared<InterstitialControllerFactory>(Manager(), viewFactory, models, models);
  InterstitialProvider provider{models, models, controllers};
};

TEST_F(PromotionInterstitials, WithoutAnAdNothingShowsAndAnUpdateIsAskedFor) {
  models->ad = nullptr;
  EXPECT_FALSE(provider.IsInterstitialAvailable());
  Fiber showing(provider.ShowInterstitial());
  Step();
  EXPECT_TRUE(showing.IsTerminated());
  EXPECT_EQ(models->updates, 1);
  EXPECT_FALSE(OpenView());
}

TEST_F(PromotionInterstitials, APictureTapGoesToTheStoreAndLeavesTheViewOpenUntilItsClose) {
  ASSERT_TRUE(provider.IsInterstitialAvailable());
  Fiber showing(provider.ShowInterstitial());
  StepUntilIdle();
  const Ref<CrossPromotionInterstitialView> view = OpenView();
  ASSERT_TRUE(view);
  EXPECT_EQ(models->requests, 1);  // the next ad is on its way while this one shows
  EXPECT_FALSE(provider.IsInterstitialAvailable());

  TapOn(view->image->Owner());
  Step();
  EXPECT_THAT(ad->reports, testing::ElementsAre("shown Popup", "clicked Popup", "store"));
  EXPECT_EQ(spinner.shown, std::vector<std::string>{"Please wait"});
  ASSERT_TRUE(ad->storeOpened);
  // The fake ad holds the callback until the test calls it, which keeps the spinner up for as long
  // as the store takes to open. Calling it closes the spinner but not the view.
  ad->storeOpened();
  EXPECT_EQ(spinner.closed, 1);
  Step();
  EXPECT_FALSE(showing.IsTerminated());
  EXPECT_TRUE(OpenView());

  view->CloseView();
  view->CloseView();  // a second press on its way out
  StepUntil([&] { return showing.IsTerminated(); });
  EXPECT_EQ(std::ranges::count(ad->reports, "closed Popup"), 1);
  // The routine may end while the view is still on its way out, so its removal is awaited
  // separately.
  StepUntil([&] { return !OpenView(); });
}

TEST_F(PromotionInterstitials, AViewClosedByAnotherHandEndsTheWaitAndCountsAsClosedOnce) {
  // Using the controller without the provider lets the test choose the place, which the reports
  // then name as MainMapButton instead of Popup.
  const auto controller = controllers->CreateViewController();
  ASSERT_TRUE(controller->ShowViewIfPossible(AdGroupContext(AdGroupContext::MAIN_MAP_BUTTON)));
  Fiber waiting(controller->WaitForClose());
  StepUntilIdle();
  Manager().CloseAll();
  StepUntil([&] { return waiting.IsTerminated(); });
  EXPECT_THAT(ad->reports, testing::ElementsAre("shown MainMapButton", "closed MainMapButton"));

  // Nothing more to show until the next ad is in; waiting on nothing ends at once.
  EXPECT_FALSE(controller->ShowViewIfPossible(AdGroupContext(AdGroupContext::MAIN_MAP_BUTTON)));
  EXPECT_EQ(models->updates, 1);
}

TEST_F(PromotionInterstitials, TheBackKeyClosesTheView) {
  Fiber showing(provider.ShowInterstitial());
  StepUntilIdle();
  // Press and release are posted with a step between them, so that they arrive in different
  // frames.
  Input::Post(KeyChanged{KeyCode::Escape, true});
  Step();
  Input::Post(KeyChanged{KeyCode::Escape, false});
  StepUntil([&] { return showing.IsTerminated(); });
  EXPECT_EQ(std::ranges::count(ad->reports, "closed Popup"), 1);
}

}  // namespace
}  // namespace tobrin::ads::CrossPromotion
