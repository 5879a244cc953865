/*
 * Checks the celebration screen by itself and over the coin bar. The first fixture builds the view
 * from its template and hands it a reward collection, a kind and further values, as the view
 * manager would. The second opens it through a view manager, so that closing, the coin bar and the
 * input lock take part. Those tests put the prize into the inventory first, then press OK and
 * record the bar's text frame by frame. The view counts down the shared reward collection as it
 * delivers the items.
 */
#include "features/celebrations/celebration_view.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "base/files.h"
#include "boot/fibers/fiber_ctrl.h"
#include "features/celebrations/booster_unlock_celebration.h"
#include "features/types.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/shop/shop_views.h"
#include "fixtures/ui/feature_views.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/input/ui_camera.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct CelebrationViewTest : FeatureViewsFixture {
  // The view reads its values by position: the collection, then the kind, then extras such as a
  // booster's key. They are loaded before the view is told that it will appear, and one frame is
  // stepped so that the screen is laid out. Each call builds the template again.
  CelebrationView& Open(RewardType kind, RewardCollection collection, std::vector<Any> others = {}) {
    Build("template: Views/CelebrationView");
    rewards = std::make_shared<RewardCollection>(std::move(collection));
    views::ViewParameters parameters;
    parameters.values = {Any(rewards), Any(kind)};
    for (Any& other : others) parameters.values.push_back(std::move(other));
    CelebrationView& view = Get<CelebrationView>();
    view.LoadedFromPool(parameters);
    root->SendMessage("ViewWillAppear");
    Step();
    return view;
  }

  // Gives "name:amount" for each item shown; a lone unit has no amount text, so its entry ends at
  // the colon.
  std::vector<std::string> Amounts(const CelebrationView& view) {
    std::vector<std::string> amounts;
    for (const Ref<CelebrationItem>& item : view.RewardItems()) {
      amounts.push_back(item->RewardName + ":" + item->itemAmount->Text());
    }
    return amounts;
  }

  void Shot(const std::string& name) {
    // Writes a picture only if SHOTS names a folder; otherwise the tests leave no files behind.
    if (const char* folder = std::getenv("SHOTS")) {
      WriteFile(std::string(folder) + "/" + name + ".png", loop.Screenshot().EncodePng(), Durability::SurvivesCrash);
    }
  }

  std::shared_ptr<RewardCollection> rewards;
};

// Three extra moves stand as three items without a number. Five and three, eight units in all, are
// drawn as one item a kind with "x 5" and "x 3". Coins get no item of their own.
TEST_F(CelebrationViewTest, FewItemsStandOneAUnitAndManyOneAKind) {
  CelebrationView& few = Open(RewardType::Pack, {{"ExtraMoves", 3}, {"Coins", 100}});
  EXPECT_EQ(few.title->Text(), "Offer Purchased!");
  EXPECT_THAT(Amounts(few), ElementsAre("ExtraMoves:", "ExtraMoves:", "ExtraMoves:"));
  // The first item stands at x 15 and the third at -15, so the row runs from high x to low.
  EXPECT_EQ(few.RewardItems()[0]->Owner().LocalPosition(), (Vec3{15, -15, -3}));
  EXPECT_EQ(few.RewardItems()[2]->Owner().LocalPosition().x, -15);
  Shot("celebration-pack");

  CelebrationView& many = Open(RewardType::LikeUsBooster, {{"ExtraMoves", 5}, {"PiecePainter", 3}});
  EXPECT_THAT(Amounts(many), ElementsAre("ExtraMoves:x 5", "PiecePainter:x 3"));
}

TEST_F(CelebrationViewTest, KindsWithoutItemsShowNone) {
  // The collection holds two extra moves, yet this kind shows none: the kind decides, not the
  // contents.
  EXPECT_THAT(Open(RewardType::GateUnlock, {{"ExtraMoves", 2}}).RewardItems(), IsEmpty());
  EXPECT_TRUE(root->Find("Panel/GateLocked")) << "the gate's picture shows";
  Shot("celebration-gate");
  CelebrationView& quest = Open(RewardType::QuestReward, {{"ExtraMoves", 2}});
  EXPECT_THAT(quest.RewardItems(), IsEmpty());
  EXPECT_EQ(quest.description->Text(), "");
  // The booster's key travels as the third value and selects the description.
  CelebrationView& booster = Open(RewardType::BoosterUnlock, {{"PowerPieces", 3}}, {Any(std::string("PowerPieces"))});
  EXPECT_EQ(booster.description->Text(), "Start with 2 Rockets on the board.");
  Shot("celebration-booster");
}

TEST_F(CelebrationViewTest, OkByTouchSlidesThePanelAwayAndClosesWithOne) {
  CelebrationView& view = Open(RewardType::Pack, {{"ExtraMoves", 2}, {"UnlimitedLives", 3600}});
  Step(30);  // the button takes touches once it has popped in
  const Ref<SceneObject> button = root->Find("Panel/Ok");
  const Ref<SceneObject> panel = root->Find("Panel");
  // Read before the first tap, because the panel slides away and would take the button's position
  // with it.
  const Vec3 ok = button->Position();
  Tap({ok.x, ok.y});
  Tap({ok.x, ok.y});  // a second tap finds the button gone
  EXPECT_FALSE(button->IsActiveSelf());
  // Stops as soon as the view closes; after 240 frames it gives up, and the assertion below
  // reports it.
  for (int frame = 0; frame < 240 && !view.IsClosing(); ++frame) Step();
  ASSERT_TRUE(view.IsClosing());
  EXPECT_EQ(view.ClosingResult().As<int>(), 1);
  EXPECT_FALSE(panel->IsActiveSelf());
}

// A celebration over the coin bar, as on the map: the items were granted before it opened.
struct CelebrationFlightTest : shop::ShopViewsFixture {
  CelebrationFlightTest() {
    // A static local registers the types once for the process, though the fixture is constructed
    // for each test.
    static const bool registered = [] {
      RegisterFeaturesTypes(TypeRegistry::Global());
      return true;
    }();
    (void)registered;
    Step();
  }
};

TEST_F(CelebrationFlightTest, EachUnitFliesIntoTheCoinBarWhoseCountRisesByOneAndInputIsFreeAfterwards) {
  save.Facade().Add("ExtraMoves", 3, "test", std::nullopt, std::nullopt);
  // The balance already includes the prize: 170 less the 70 in the collection gives the 100 that
  // the bar shows first. The inventory's key is "Coin", the collection's is "Coins".
  save.Facade().SetAmount("Coin", 170, std::nullopt);
  const auto rewards = std::make_shared<RewardCollection>();
  rewards->Set("ExtraMoves", 3);
  rewards->Set("Coins", 70);
  const auto shown = viewManager->ShowView<CelebrationView>(rewards, RewardType::Pack);
  Step(60);
  const Ref<shop::CurrencyOverlay> overlay = viewManager->FindOverlay<shop::CurrencyOverlay>();
  ASSERT_TRUE(overlay) << "a celebration that delivers items holds the coin bar";
  // Three items for the extra moves; the 70 coins add none.
  ASSERT_EQ(shown.View()->RewardItems().size(), 3u);
  if (const char* folder = std::getenv("SHOTS")) {
    WriteFile(std::string(folder) + "/celebration-flight.png", loop.Screenshot().EncodePng(),
              Durability::SurvivesCrash);
  }
  shown.View()->OkClicked();
  std::vector<std::string> counts;
  // Ten seconds at 60 frames each is the limit, so a view that never closes fails the test instead
  // of hanging it.
  for (int frame = 0; frame < 60 * 10 && !shown.IsClosed(); ++frame) {
    Step();
    if (!overlay) break;  // released as the view went
    // Notes a text only when it differs from the last one, so the list holds the changes and not
    // the frames.
    if (counts.empty() || counts.back() != overlay->coins->Text()) counts.push_back(overlay->coins->Text());
  }
  ASSERT_TRUE(shown.IsClosed());
  EXPECT_EQ(shown.ClosingResult().As<int>(), 1);
  // From the coins before the prize to the extra moves still to come, one up a landing (the third lands as the coins
  // fly), back to the coins before the prize, and up to the balance once the coins are in.
  EXPECT_THAT(counts, ElementsAre("100", "0", "1", "2", "100", "170"));
  // The view works on this same collection and has taken each delivered unit out of it.
  EXPECT_EQ(rewards->At("ExtraMoves"), 0);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(CelebrationFlightTest, TheMapsBoosterUnlockOpensTheCelebrationWithTheBoostersLineAndEndsOnOk) {
  save.Facade().Add("ExtraMoves", 3, "test", std::nullopt, std::nullopt);
  const auto manager = std::make_shared<CelebrationManager>();
  BoosterUnlockCelebration celebration(manager);
  celebration.AddRewardForCelebration("ExtraMoves", 3);
  bool ended = false;
  // The lambda captures nothing: its arguments are copied into the routine's frame and live on
  // after the lambda itself is gone. `ended` is passed as a pointer, so the test must outlast the
  // routine.
  FiberCtrl::Pool().Run([](Routine shown, bool* ended) -> Routine {
    co_yield std::move(shown);
    *ended = true;
  }(celebration.ShowBoosterUnlock("ExtraMoves"), &ended));
  Step(60);
  // The celebration returns a routine and no handle to its view, so the view has to be looked up.
  const Ref<CelebrationView> view = viewManager->FindView<CelebrationView>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->title->Text(), "Booster Unlocked!");
  EXPECT_EQ(view->description->Text(), "Fizzet's help will give you 5 extra moves.");
  EXPECT_EQ(view->RewardItems().size(), 3u);
  view->OkClicked();
  // The view's closing alone is not enough; the flag is set only when the whole unlock routine has
  // ended.
  for (int frame = 0; frame < 60 * 10 && !ended; ++frame) Step();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(viewManager->FindView<CelebrationView>());
  EXPECT_FALSE(UICamera::InputDisabled());
}

// The sign-in's free coins were granted before the popup opened: the bar under it reads the balance before them, and
// rises only once the coins have flown in.
TEST_F(CelebrationFlightTest, TheCoinBarHoldsTheBalanceBeforeTheCoinsUntilTheyHaveFlownIn) {
  // 570 less the 70 new coins gives the 500 that the bar has to hold.
  save.Facade().SetAmount("Coin", 570, std::nullopt);
  const auto rewards = std::make_shared<RewardCollection>();
  rewards->Set("Coins", 70);
  const auto shown = viewManager->ShowView<CelebrationView>(rewards, RewardType::FirstTimeFacebookLogin);
  Step(60);
  const Ref<shop::CurrencyOverlay> overlay = viewManager->FindOverlay<shop::CurrencyOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->coins->Text(), "500");
  shown.View()->OkClicked();
  std::vector<std::string> counts;
  for (int frame = 0; frame < 60 * 10 && !shown.IsClosed(); ++frame) {
    Step();
    if (!overlay) break;
    if (counts.empty() || counts.back() != overlay->coins->Text()) counts.push_back(overlay->coins->Text());
  }
  ASSERT_TRUE(shown.IsClosed());
  // One step from 500 to 570, with no counts between: there are no other items whose landings the
  // bar would count.
  EXPECT_THAT(counts, ElementsAre("500", "570"));
}

}  // namespace
}  // namespace tobrin::features
