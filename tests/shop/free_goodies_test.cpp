/*
 * Steps the free booster popup frame by frame and reads its outcome from the closing result. The
 * fixture sets the price, and each test opens the popup through the view manager, acts on the
 * view, steps until it closes and passes the closing result to Info::FromResult. Coins are read
 * from the save game that the purchase draws on. Input is held while the panel grows in, so a test
 * that wants its tap heard has to step past that first.
 */
#include <gtest/gtest.h>

#include "ads/system/ads_system.h"
#include "fixtures/platform/fakes.h"
#include "fixtures/shop/shop_views.h"
#include "shop/freebooster/free_goodies_view.h"
#include "ui/input/ui_camera.h"

namespace tobrin::shop::FreeBooster {
namespace {

using Info = FreeGoodiesView::FreeGoodiesInfo;

TEST(FreeGoodies, TheResultReadsAsNoBoosterUnlessTheViewGaveOne) {
  const Info paid = Info::FromResult(Any(Info{.gotFreeBee = true, .paidForFreeBee = true}));
  EXPECT_TRUE(paid.gotFreeBee);
  EXPECT_TRUE(paid.paidForFreeBee);
  // An int, which Close(0) leaves, and an empty Any hold no FreeGoodiesInfo, so both must come out
  // with the two flags false.
  for (const Any& closedFromOutside : {Any(0), Any()}) {
    const Info none = Info::FromResult(closedFromOutside);
    EXPECT_FALSE(none.gotFreeBee);
    EXPECT_FALSE(none.paidForFreeBee);
  }
}

// The popup before a level, without a video to offer: a booster for 30 coins.
struct FreeGoodiesViewTest : ShopViewsFixture {
  FreeGoodiesViewTest() {
    configuration.SetConfig(ads::HVAdConfig{.FreeBeeVideoCurrencyPrice = 30});
    // The deleter does nothing: the configuration is a member of the fixture, so the repository's
    // pointer must not delete it.
    repository.Register<IConfigurationManager>(std::shared_ptr<IConfigurationManager>(&configuration, [](auto*) {}));
    Step();
  }

  views::UIViewStateGeneric<FreeGoodiesView> Open() { return viewManager->ShowView<FreeGoodiesView>(); }
  Info Result(const views::UIViewState& shown) { return Info::FromResult(shown.ClosingResult()); }

  FakeConfiguration configuration;
};

TEST_F(FreeGoodiesViewTest, ThePanelComesInAfterTheViewAndUntouchedThePopupClosesWithNothingAfterThreeSeconds) {
  const auto shown = Open();
  Step(20);
  const Ref<SceneObject> panel = shown.View()->animatedPivot ? Ref(&shown.View()->animatedPivot->Owner()) : nullptr;
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->IsActiveSelf());
  EXPECT_LT(panel->LocalScale().x, 0.99f) << "it grows in once the view is up";
  EXPECT_FALSE(shown.View()->pivotPlayVideoButton->IsActiveSelf()) << "no video to offer";
  // After 140 steps in all the popup must still be up, and the loop then gives it 180 more to
  // close by itself.
  Step(60 * 2);
  EXPECT_FALSE(shown.IsClosed());
  for (int frame = 0; frame < 60 * 3 && !shown.IsClosed(); ++frame) Step();
  ASSERT_TRUE(shown.IsClosed());
  EXPECT_FALSE(Result(shown).gotFreeBee);
}

TEST_F(FreeGoodiesViewTest, WithTheCoinsTheBoosterIsPaidAndThePopupClosesAtOnce) {
  save.Facade().SetAmount("Coin", 100, std::nullopt);
  const auto shown = Open();
  Step(60);
  shown.View()->OnBuyButtonClick();
  for (int frame = 0; frame < 60 * 5 && !shown.IsClosed(); ++frame) Step();
  ASSERT_TRUE(shown.IsClosed());
  EXPECT_TRUE(Result(shown).gotFreeBee);
  EXPECT_TRUE(Result(shown).paidForFreeBee);
  // 100 coins less the price of 30.
  EXPECT_EQ(save.Facade().Coins(), 70);
}

TEST_F(FreeGoodiesViewTest, TapsWaitForThePanelToGrowInAndAPopupClosedMeanwhileFreesThem) {
  save.Facade().SetAmount("Coin", 100, std::nullopt);
  const auto shown = Open();
  Step(2);
  ASSERT_LT(shown.View()->animatedPivot->Owner().LocalScale().x, 0.99f);
  EXPECT_TRUE(ui::UICamera::InputDisabled()) << "held while the panel grows";
  shown.View()->OnBuyButtonClick();
  Step(60);
  EXPECT_EQ(save.Facade().Coins(), 100) << "a tap before the panel is up buys nothing";
  EXPECT_FALSE(ui::UICamera::InputDisabled());
  shown.View()->DismissClicked();
  for (int frame = 0; frame < 60 && !shown.IsClosed(); ++frame) Step();
  ASSERT_TRUE(shown.IsClosed());

  // The second popup is closed two steps in, while it still holds the input. Closing has to end
  // that hold, or later taps would stay blocked.
  const auto again = Open();
  Step(2);
  ASSERT_TRUE(ui::UICamera::InputDisabled());
  again.View()->Close(0);
  for (int frame = 0; frame < 60 && !again.IsClosed(); ++frame) Step();
  ASSERT_TRUE(again.IsClosed());
  EXPECT_FALSE(ui::UICamera::InputDisabled()) << "a popup gone mid-entrance leaves input free";
  EXPECT_FALSE(Info::FromResult(again.ClosingResult()).gotFreeBee);
}

}  // namespace
}  // namespace tobrin::shop::FreeBooster
