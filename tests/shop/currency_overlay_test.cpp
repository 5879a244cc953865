/*
 * Tests the coin counter shown over other screens: which icon and number it displays, and how the
 * number moves while coins fly in or out. The fixture builds the view on an inventory from a test
 * save, so a test changes the inventory, steps frames and reads the text. Flights are routines
 * that Run steps to their end while noting the numbers shown. The inventory changes before a
 * flight starts, so the counter has to be paused or set back first, or it would show the final
 * balance too early.
 */
#include "shop/overlay/currency_overlay.h"

#include <cstdlib>

#include <gmock/gmock.h>

#include "base/files.h"
#include "boot/managers/manager_repository.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/shop/shop_views.h"
#include "fixtures/ui/ui_fixture.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/overlay/coin_animation.h"
#include "shop/rewards/reward_flight.h"
#include "shop/types.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "views/localization/localization_system.h"

namespace tobrin::shop {
namespace {

using testing::ElementsAreArray;

// Up to five coins fly, and each takes off a fifth of the amount, rounded up and at least 1. For
// 12 that is 3, so five landings could take 15; the count stops at 0 after the fourth and the
// fifth changes nothing.
TEST(CoinBatches, AtMostFiveCoinsFlyAndTheRemainderNeverGoesBelowNothing) {
  struct Case {
    int coins;
    int steps;
    int amountStep;
    std::vector<int> remaining;  // after each coin lands
  };
  const Case cases[] = {
      {0, 0, 1, {}},
      {3, 3, 1, {2, 1, 0}},
      {5, 5, 1, {4, 3, 2, 1, 0}},
      {6, 5, 2, {4, 2, 0, 0, 0}},
      {12, 5, 3, {9, 6, 3, 0, 0}},
      {250, 5, 50, {200, 150, 100, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    const CoinBatches batches = CoinBatches::For(c.coins);
    EXPECT_EQ(batches.steps, c.steps);
    EXPECT_EQ(batches.amountStep, c.amountStep);
    std::vector<int> remaining;
    for (int left = c.coins, round = 0; round < batches.steps; ++round) remaining.push_back(left = batches.Land(left));
    EXPECT_THAT(remaining, ElementsAreArray(c.remaining));
  }
}

struct CurrencyOverlayTest : UiFixture {
  // The inventory manager is registered before the view is built, and a frame is run after it
  // appears, so tests start from a counter that has had its first refresh.
  CurrencyOverlayTest() {
    RegisterShopTestTypes();
    repository.Register<economy::IInventoryManager>(save.inventory.inventoryManager);
    Build("template: Views/CurrencyOverlay");
    root->SendMessage("ViewWillAppear");
    Step();
  }

  CurrencyOverlay& Overlay() { return Get<CurrencyOverlay>(); }
  std::string Shown() { return Overlay().coins->Text(); }
  int Balance() { return save.Facade().Coins(); }

  // Runs a flight to its end, and gives every number it showed.
  std::vector<int> Run(Routine flight) {
    // Notes a number when it differs from the one before, so the last element is what the counter
    // ended on. The limit of 600 frames makes a flight that never ends fail the check below rather
    // than hang the test.
    Fiber fiber(std::move(flight));
    std::vector<int> shown;
    for (int frame = 0; frame < 600 && !fiber.IsTerminated(); ++frame) {
      Step();
      const int value = std::stoi(Shown());
      if (shown.empty() || shown.back() != value) shown.push_back(value);
    }
    EXPECT_TRUE(fiber.IsTerminated());
    return shown;
  }

  // Writes a picture when the SHOTS environment variable names a folder, and otherwise does
  // nothing.
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SHOTS")) {
      WriteFile(std::string(folder) + "/" + name + ".png", loop.Screenshot().EncodePng(), Durability::SurvivesCrash);
    }
  }

  FreshPreferences freshPreferences;
  // Comes before the repository, which is given this save's inventory manager, so the repository
  // is destroyed first.
  SaveGame save;
  ManagerRepository repository;
};

TEST_F(CurrencyOverlayTest, CoinsThatArriveCountUpToTheBalanceAndNoFurther) {
  for (const int reward : {12, 6, 3}) {
    SCOPED_TRACE(reward);
    save.Facade().Add("Coin", reward, std::nullopt, std::nullopt, std::nullopt);
    // The reward is already in the inventory, so the counter is set back by that much and paused
    // before the flight. The balance carries over between rounds: the last one counts from 18 to
    // 21.
    Overlay().PrepareDisplayInfo("", Balance() - reward);
    Overlay().PauseRefreshingCoins(true);
    const std::vector<int> shown = Run(Overlay().AnimateCoins(reward, Vec3{0, -200, 0}, false));
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(*std::max_element(shown.begin(), shown.end()), Balance());
    EXPECT_EQ(shown.back(), Balance());
    EXPECT_FALSE(UICamera::InputDisabled());
  }
}

TEST_F(CurrencyOverlayTest, CoinsThatLeaveCountDownToTheBalanceAndNoFurther) {
  save.Facade().Add("Coin", 100, std::nullopt, std::nullopt, std::nullopt);
  // Lets the counter show 100 before the coins are spent. No frame runs between spending and
  // pausing, so it still reads 100 when the flight starts.
  Step();
  save.Facade().ConsumeCoins(12, std::nullopt);
  Overlay().PauseRefreshingCoins(true);
  const std::vector<int> shown = Run(Overlay().AnimateCoinsSpent(12, Vec3{0, -200, 0}));
  // Five coins worth 3 each would take the number down to 85 if nothing held it at the balance of
  // 88.
  EXPECT_GE(*std::min_element(shown.begin(), shown.end()), 88);
  EXPECT_EQ(shown.back(), 88);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(CurrencyOverlayTest, AFlightCutShortGivesInputBack) {
  save.Facade().Add("Coin", 12, std::nullopt, std::nullopt, std::nullopt);
  {
    Fiber fiber(Overlay().AnimateCoins(12, Vec3{}, false));
    Step(3);
    EXPECT_TRUE(UICamera::InputDisabled());
    // Ending the routine midway must undo its hold on input, which the check after the block sees
    // before another frame has run. The counter is given 120 frames to settle on the balance.
    fiber.Terminate();
  }
  EXPECT_FALSE(UICamera::InputDisabled());
  Step(120);
  EXPECT_EQ(Shown(), std::to_string(Balance()));
}

TEST_F(CurrencyOverlayTest, APausedCounterKeepsItsNumberUntilResumed) {
  save.Facade().Add("Coin", 40, std::nullopt, std::nullopt, std::nullopt);
  Step();
  EXPECT_EQ(Shown(), "40");
  Overlay().PauseRefreshingCoins(true);
  save.Facade().Add("Coin", 10, std::nullopt, std::nullopt, std::nullopt);
  // A change to another item must not make a paused counter refresh either.
  save.Facade().SetAmount("Life", 2, std::nullopt);
  Step(2);
  EXPECT_EQ(Shown(), "40");
  Overlay().PauseRefreshingCoins(false);
  Step();
  EXPECT_EQ(Shown(), "50");
}

// A prize screen comes with its coins already in the inventory: the counter that comes on screen with it, and so
// refreshes itself in its first frame, shows the balance without them until they count in, and then the balance.
TEST_F(CurrencyOverlayTest, APrizesCoinsAreNotCountedBeforeTheyFlyIn) {
  repository.Register<economy::IInventoryService>(save.inventory.inventoryService);
  save.Facade().Add("Coin", 40, std::nullopt, std::nullopt, std::nullopt);
  Step();
  save.Facade().Add("Coin", 600, std::nullopt, std::nullopt, std::nullopt);
  // Switching the view off and on makes it refresh in its next frame, which would show 640 if the
  // prize were not held back.
  root->SetActive(false);
  root->SetActive(true);  // on screen with the prize's view
  const Ref<views::UIView> overlay(&Overlay());
  // Only the coins of the prize count: 640 - 600 = 40, whatever else is in the list.
  Rewards::ShowBalanceBefore(overlay, {{"PowerPieces", 2}, {"Coin", 600}});
  Step(30);
  EXPECT_EQ(Shown(), "40");
  const Ref<SceneObject> coins = SceneObject::Create("Coins");
  const std::vector<int> shown = Run(Rewards::CollectReward(overlay, coins, {"Coin", 600}, 0, {}));
  // The first number seen is still the old balance, so handing over to the flight causes no jump.
  EXPECT_EQ(shown.front(), 40);
  EXPECT_EQ(shown.back(), 640);

  // A screen closed before its prize flies gives the counter back to the balance.
  save.Facade().Add("Coin", 5, std::nullopt, std::nullopt, std::nullopt);
  Rewards::ShowBalanceBefore(overlay, {{"Coin", 5}});
  Step(5);
  EXPECT_EQ(Shown(), "640");
  Rewards::FollowBalance(overlay);
  Step();
  EXPECT_EQ(Shown(), "645");
}

TEST_F(CurrencyOverlayTest, OtherItemsShowTheirOwnIconAndNeverANegativeAmount) {
  Overlay().PrepareDisplayInfo("TicketGold", -4);
  EXPECT_EQ(Overlay().ShownSprite(), "IconTicketGold");
  EXPECT_EQ(Shown(), "0");
  save.Facade().Add("Coin", 7, std::nullopt, std::nullopt, std::nullopt);
  // The name "none" leaves the icon as it was but goes back to the number of coins;
  // SetDisplayToCoins is what restores the coin icon.
  Overlay().PrepareDisplayInfo("none");
  EXPECT_EQ(Overlay().ShownSprite(), "IconTicketGold");
  EXPECT_EQ(Shown(), "7");
  Overlay().SetDisplayToCoins();
  EXPECT_EQ(Overlay().ShownSprite(), "IconCoin");
}

TEST_F(CurrencyOverlayTest, TicketsAndBoostersShowTheirStockInTheInventory) {
  save.Facade().SetAmount("TicketGold", 3, std::nullopt);
  save.Facade().SetAmount("PiecePainter", 2, std::nullopt);
  // No amount is passed, so it comes from the inventory. The booster's icon name differs from its
  // item name: BoostIcon_Painter shows the stock of PiecePainter. An item that was never set shows
  // 0.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"TicketGold", "3"}, {"TicketSilver", "0"}, {"BoostIcon_Painter", "2"}, {"BoostIcon_ExtraMoves", "0"}};
  for (const auto& [item, shown] : cases) {
    SCOPED_TRACE(item);
    Overlay().PrepareDisplayInfo(item);
    EXPECT_EQ(Shown(), shown);
  }
}

// A treat that flies in without counting the coins, such as a ticket: its count stays under its icon, and the coins'
// comes back with the coin, never under the ticket.
TEST_F(CurrencyOverlayTest, AnItemsCountStaysUnderItsIconUntilTheCoinReturns) {
  save.Facade().Add("Coin", 600, std::nullopt, std::nullopt, std::nullopt);
  save.Facade().SetAmount("TicketBronze", 2, std::nullopt);
  Step();
  Overlay().PrepareDisplayInfo("TicketBronze");
  Overlay().AnimateCoins(false, 1);
  bool returned = false;
  for (int frame = 0; frame < 240; ++frame) {
    Step();
    // Icon and number are read in the same frame, so a switch that changed one a frame before the
    // other would fail.
    const bool ticket = Overlay().ShownSprite() == "IconTicketBronze";
    EXPECT_EQ(Shown(), ticket ? "2" : "600") << "frame " << frame << ", " << Overlay().ShownSprite();
    returned = returned || !ticket;
  }
  // Without this the loop would also pass if the ticket simply stayed for all 240 frames.
  EXPECT_TRUE(returned);
  EXPECT_EQ(Overlay().ShownSprite(), "IconCoin");
}

TEST_F(CurrencyOverlayTest, ABoosterShownAfterAPulseIsNotTurnedBackToCoins) {
  Overlay().AnimateCoins(true, 1);
  Step(40);
  // The pulse itself is over, but a return to coins that it left pending could still replace the
  // booster in the frames that follow.
  ASSERT_FALSE(Overlay().IsAnimating());
  Overlay().PrepareDisplayInfo("BoostIcon_Painter", 3);
  Step(150);
  EXPECT_EQ(Overlay().ShownSprite(), "IconPiecePainter");
  EXPECT_EQ(Shown(), "3");

  // Shows that 150 frames are enough for a pulse to bring the coins back, so the wait above was
  // long enough to catch an unwanted return.
  Overlay().AnimateCoins(true, 1);
  Step(150);
  EXPECT_EQ(Overlay().ShownSprite(), "IconCoin");
}

TEST_F(CurrencyOverlayTest, ATapCallsOnlyTheHandlerThatIsSet) {
  // With no handler set, a tap has to pass without effect.
  Overlay().ShopClicked({});
  int taps = 0;
  Overlay().OnCoinButtonClicked = [&] { ++taps; };
  Overlay().ShopClicked({});
  EXPECT_EQ(taps, 1);
  Shot("currency-overlay");
}

TEST_F(CurrencyOverlayTest, TheCounterStaysAtTheTopWhenTheScreenTurns) {
  Overlay().GetElement()->SetSizeAndDoLayout({1136, 640});
  // The bar moves down by half the height lost, (1136 - 640) / 2 = 248, which puts it at 275.
  EXPECT_FLOAT_EQ(root->Find("Bar")->LocalPosition().y, 523 - (1136 - 640) / 2.f);
}

// Runs without the fixture, so there is no overlay to pause: the request is dropped and not
// remembered.
TEST(CoinsAnimationHelper, DoesNothingWithoutAnOverlay) {
  CoinsAnimationHelper::PauseCoinsUpdate(true);
  EXPECT_FALSE(CoinsAnimationHelper::IsCoinsUpdatePaused());
}

}  // namespace
}  // namespace tobrin::shop
