#include "shop/shop/shop_view.h"

#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "economy/inventory/user_care_manager.h"
#include "economy/shop/shop_manager.h"
#include "engine/input/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "fixtures/shop/shop_fixture.h"
#include "platform/storage/player_prefs.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/purchase/purchase_views.h"
#include "ui/elements/ui_element.h"
#include "ui/layouts/box_layouts.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop {
namespace {

using economy::ItemAmount;
using economy::PurchaseStatus;
using economy::ShopItem;
using testing::ElementsAre;

ShopItem CoinPack(std::string iap, int coins, int save = 0, std::string tag = "", int unlimitedSeconds = 0) {
  ShopItem item{.Type = "ShopItemCoinPack" + iap, .IAPIdentifier = iap, .CurrencyPrice = save, .CustomTag = tag};
  item.Rewards.push_back({.ItemId = "Coin", .Amount = coins});
  if (unlimitedSeconds > 0) item.Rewards.push_back({.ItemId = "UnlimitedLives", .Amount = unlimitedSeconds});
  return item;
}

economy::ShopConfig CoinShop() {
  economy::ShopConfig config{
      .ShowInfiniteLifeRibbon = true, .ShowMostPopularSticker = true, .ShowSaveAmountText = true};
  config.ShopItems = {CoinPack("small", 300), CoinPack("big", 400, 20, "mostPopular", 86400),
                      ShopItem{.Type = "ShopItemBoosterExtraMoves",
                               .CurrencyPrice = 600,
                               .Rewards = {{.ItemId = "ExtraMoves", .Amount = 3}}},
                      ShopItem{.Type = "ShopItemContinue", .CurrencyPrice = 900},
                      ShopItem{.Type = "ShopItemContinueSpecial", .CurrencyPrice = 600}};
  return config;
}

// The five packs that the game sells.
economy::ShopConfig FivePacks() {
  economy::ShopConfig config{.ShowInfiniteLifeRibbon = true, .ShowMostPopularSticker = true};
  for (int pack = 1; pack <= 5; ++pack) {
    config.ShopItems.push_back(CoinPack("pack" + std::to_string(pack), 500 * pack, 0, pack == 3 ? "mostPopular" : "",
                                        pack > 2 ? 3600 * pack : 0));
  }
  return config;
}

// Where a part of a view shows on the screen, in pixels.
Rect OnScreen(const SceneObject& part, const Camera& camera) {
  const Vec2 half = ui::GetElement(part)->Size() / 2.f;
  return Rect::FromMinMax(Vec2(camera.WorldToScreenPoint(part.TransformPoint(Vec3(-half, 0)))),
                          Vec2(camera.WorldToScreenPoint(part.TransformPoint(Vec3(half, 0)))));
}

// Where the part takes touches: its collider, which may reach beyond its rectangle.
Rect TouchOnScreen(const SceneObject& part, const Camera& camera) {
  const Bounds touch = part.GetComponent<BoxCollider>()->WorldBounds();
  return Rect::FromMinMax(Vec2(camera.WorldToScreenPoint(touch.Min())), Vec2(camera.WorldToScreenPoint(touch.Max())));
}

bool Inside(Rect inner, Rect outer) {
  return inner.x >= outer.x - .5f && inner.y >= outer.y - .5f && inner.XMax() <= outer.XMax() + .5f &&
         inner.YMax() <= outer.YMax() + .5f;
}

// The coin shop with two packs in the store.
struct ShopTest : ShopFixture {
  ShopTest() : ShopFixture(CoinShop(), {{"small", "€0.99"}, {"big", "€1.99"}}) {}

  views::UIViewManager& Manager() { return views::UIViewManager::Instance(); }
  int Coins() const { return save.Facade().Coins(); }
  void SetCoins(int coins) { save.Facade().SetAmount("Coin", coins, std::nullopt); }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60)); }

  Ref<Shop::ShopView> OpenShop(int coinsNeeded) {
    shown = Manager().ShowView<Shop::ShopView>(coinsNeeded);
    StepSeconds(1);
    return shown.View().As<Shop::ShopView>();
  }
  Ref<Shop::ShopViewItem> Pack(const Ref<Shop::ShopView>& shop, const std::string& name) {
    return shop->gridForShopItems->Owner().Find(name)->GetComponent<Shop::ShopViewItem>();
  }

  views::UIViewState shown;
};

TEST_F(ShopTest, UnlimitedLivesReadInWholeHoursAndPacksTakeTheirPlacesPicture) {
  const std::pair<int, std::string> hours[] = {{3600, "1h"}, {10800, "3h"}, {86400, "24h"}, {90000, "25h"}};
  for (const auto& [seconds, text] : hours) EXPECT_EQ(Shop::ShopViewItem::UnlimitedLivesText(seconds), text);
  EXPECT_EQ(Shop::ShopView::GetCoinPackIcon(1), "coins_01");
  EXPECT_EQ(Shop::ShopView::GetCoinPackIcon(5), "coins_05");
  EXPECT_EQ(Shop::ShopView::GetCoinPackIcon(6), "coins_05");
  EXPECT_EQ(Shop::ShopView::GetCoinPackIcon(0), "coins_05");
}

TEST_F(ShopTest, TheGridListsEveryStoreItemThatRewardsCoinsWithItsSavingStickerAndRibbon) {
  const Ref<Shop::ShopView> shop = OpenShop(0);
  std::vector<std::string> names;
  for (const auto& child : shop->gridForShopItems->Owner().Children()) names.push_back(child->name);
  EXPECT_THAT(names, ElementsAre("1", "2"));
  const Ref<Shop::ShopViewItem> small = Pack(shop, "1");
  const Ref<Shop::ShopViewItem> big = Pack(shop, "2");
  EXPECT_EQ(small->amount->Text(), "300");
  EXPECT_EQ(small->price->Text(), "€0.99");
  EXPECT_FALSE(small->saveAmount->Owner().IsActiveSelf());
  EXPECT_FALSE(small->blueRibbon->IsActiveSelf());
  EXPECT_FALSE(small->mostPopularSticker->IsActiveSelf());
  EXPECT_EQ(big->saveAmount->Text(), "20%");
  EXPECT_TRUE(big->mostPopularSticker->IsActiveSelf());
  EXPECT_EQ(big->infLivesInHours->Text(), "24h");
  EXPECT_EQ(big->icon->SpriteName(), "ShopCoinPack2");
}

TEST_F(ShopTest, ItClosesOnceAPurchaseHasBroughtTheCoinsUpToWhatWasNeeded) {
  SetCoins(120);
  const Ref<Shop::ShopView> shop = OpenShop(500);
  shop->HandleCoinItemClicked(Pack(shop, "1"));
  StepSeconds(6);
  EXPECT_EQ(Coins(), 420);
  EXPECT_FALSE(shown.IsClosed()) << "420 coins are still short of 500";
  EXPECT_FALSE(CoinsAnimationHelper::IsCoinsUpdatePaused());
  shop->HandleCoinItemClicked(Pack(shop, "2"));
  StepSeconds(6);
  EXPECT_EQ(Coins(), 820);
  EXPECT_TRUE(shown.IsClosed());
  EXPECT_EQ(shown.ClosingResult().As<int>(), 0);
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(ShopTest, ASecondTapDuringAPurchaseAndAFailedPurchaseBuyNothingMore) {
  SetCoins(0);
  const Ref<Shop::ShopView> shop = OpenShop(0);
  shop->HandleCoinItemClicked(Pack(shop, "1"));
  shop->HandleCoinItemClicked(Pack(shop, "2"));
  StepSeconds(6);
  EXPECT_EQ(store.purchases, 1);
  EXPECT_EQ(Coins(), 300);
  for (const PurchaseStatus status : {PurchaseStatus::Cancelled, PurchaseStatus::Failed, PurchaseStatus::Deferred}) {
    store.answer = status;
    shop->HandleCoinItemClicked(Pack(shop, "2"));
    StepSeconds(1);
    EXPECT_EQ(Coins(), 300);
    EXPECT_FALSE(CoinsAnimationHelper::IsCoinsUpdatePaused());
    EXPECT_FALSE(shown.IsClosed());
  }
  EXPECT_FALSE(UICamera::InputDisabled());
}

TEST_F(ShopTest, APaymentShortOfCoinsOpensTheShopWithThePriceAndFailsWhenItClosesShort) {
  SetCoins(500);
  const auto answer = std::make_shared<std::optional<bool>>();
  Fiber payment(helper->TryPurchase(900, *shopManager->GetShopItem("ShopItemContinue"), nullptr,
                                    [answer](bool paid) { *answer = paid; }));
  StepSeconds(1);
  const Ref<Shop::ShopView> shop = Manager().FindView<Shop::ShopView>();
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->NeedCoinsForPurchase(), 900) << "the price, which the shop compares with the whole balance";
  shop->ButtonCloseClicked();
  StepSeconds(1);
  EXPECT_EQ(*answer, std::optional<bool>(false));
  EXPECT_EQ(Coins(), 500);
}

TEST_F(ShopTest, TheContinueOfferClosesWithWhatWasBoughtAndIgnoresItsCrossMeanwhile) {
  SetCoins(2000);
  for (const auto& [identifier, special, result] :
       {std::tuple{"ShopItemContinue", false, 1}, {"ShopItemContinueSpecial", true, 2}}) {
    SCOPED_TRACE(identifier);
    const auto offer =
        special ? views::UIViewState(Manager().ShowView<Purchase::PurchaseSpecialContinueView>(std::string(identifier)))
                : views::UIViewState(Manager().ShowView<Purchase::PurchaseContinueView>(std::string(identifier)));
    StepSeconds(1);
    const Ref<Purchase::PurchaseContinueView> view = offer.View().As<Purchase::PurchaseContinueView>();
    EXPECT_EQ(view->title->Text(), special ? "Out of moves" : "Out of Moves!");
    // Each button says what it charges: the special price stands on the special button, not on the plain one.
    EXPECT_EQ(view->buyButtonPrice->Text(), "900");
    if (special) EXPECT_EQ(view.As<Purchase::PurchaseSpecialContinueView>()->buyButtonSpecialPrice->Text(), "600");
    const int before = Coins();
    if (special) {
      view.As<Purchase::PurchaseSpecialContinueView>()->PurchaseClickedSpecial();
    } else {
      view->PurchaseClicked();
    }
    EXPECT_TRUE(view->IsBlockingInput());
    view->Dismiss();  // ignored while the coins are paid
    StepSeconds(4);
    ASSERT_TRUE(offer.IsClosed());
    EXPECT_EQ(offer.ClosingResult().As<int>(), result);
    EXPECT_EQ(Coins(), before - (special ? 600 : 900));
    EXPECT_FALSE(UICamera::InputDisabled());
  }
}

struct NoCrash final : ICrashReporter {
  bool DidCrashInLastSession() const override { return false; }
};

// The coins of a continue are spent inside the level: a game that dies before the level ends gives them back.
TEST_F(ShopTest, AContinuesCoinsAreKeptForAGameThatDiesInTheLevel) {
  repository.Register(std::make_shared<economy::UserCareManager>(save.Facade(), std::make_shared<NoCrash>(), nullptr));
  SetCoins(2000);
  for (const auto& [identifier, special] : {std::pair{"ShopItemContinue", false}, {"ShopItemContinueSpecial", true}}) {
    const auto offer =
        special ? views::UIViewState(Manager().ShowView<Purchase::PurchaseSpecialContinueView>(std::string(identifier)))
                : views::UIViewState(Manager().ShowView<Purchase::PurchaseContinueView>(std::string(identifier)));
    StepSeconds(1);
    const Ref<Purchase::PurchaseContinueView> view = offer.View().As<Purchase::PurchaseContinueView>();
    if (special) {
      view.As<Purchase::PurchaseSpecialContinueView>()->PurchaseClickedSpecial();
    } else {
      view->PurchaseClicked();
    }
    // Recorded in the frame that takes the coins, before they have flown.
    Step();
    Step();
    EXPECT_EQ(Coins(), special ? 500 : 1100);
    EXPECT_EQ(QuorvelPlayerPrefs::GetInt(economy::UserCareManager::kCoinsUsedKey), special ? 1500 : 900);
    StepSeconds(4);
  }
}

TEST_F(ShopTest, AContinueThatCannotBePaidLeavesTheOfferOpenAndItsCrossClosesWithNothing) {
  SetCoins(100);
  const auto offer = Manager().ShowView<Purchase::PurchaseContinueView>(std::string("ShopItemContinue"));
  StepSeconds(1);
  // The coin bar stands below the level's score bar for as long as the offer is up, the shop over it included.
  const Ref<CurrencyOverlay> overlay = Manager().FindOverlay<CurrencyOverlay>();
  ASSERT_TRUE(overlay);
  const float barY = overlay->coinsButton->Owner().LocalPosition().y;
  const float drop = overlay->BarOffset().y;
  EXPECT_LT(drop, 0) << "below the score bar, in portrait";
  offer.View()->PurchaseClicked();
  StepSeconds(1);
  const Ref<Shop::ShopView> shop = Manager().FindView<Shop::ShopView>();
  ASSERT_TRUE(shop);
  EXPECT_NEAR(overlay->coinsButton->Owner().LocalPosition().y, barY, .5f);
  shop->ButtonCloseClicked();
  StepSeconds(1);
  EXPECT_FALSE(offer.IsClosed());
  EXPECT_FALSE(offer.View()->IsBlockingInput());
  offer.View()->Dismiss();
  StepSeconds(1);
  ASSERT_TRUE(offer.IsClosed());
  EXPECT_EQ(offer.ClosingResult().As<int>(), 0);
  EXPECT_EQ(Coins(), 100);
  if (overlay) {
    EXPECT_EQ(overlay->BarOffset(), Vec2());
    EXPECT_FLOAT_EQ(overlay->coinsButton->Owner().LocalPosition().y, barY - drop);
  }
}

// The score bar stands at the top left of a turned screen, where the coin bar goes beside it rather than below; the
// bar follows the screen as it turns, and stands in its own place again once the offer has gone.
TEST_F(ShopTest, TurnedSidewaysTheContinuesCoinBarStandsBesideTheScoreBar) {
  SetCoins(100);
  Screen::SetWindowSize({640, 1136});
  const auto offer = Manager().ShowView<Purchase::PurchaseContinueView>(std::string("ShopItemContinue"));
  StepSeconds(1);
  const Ref<CurrencyOverlay> overlay = Manager().FindOverlay<CurrencyOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->BarOffset().x, 0);
  EXPECT_LT(overlay->BarOffset().y, 0);
  Screen::SetWindowSize({1136, 640});
  StepSeconds(1);
  EXPECT_GT(overlay->BarOffset().x, 0) << "beside the score bar, in landscape";
  EXPECT_EQ(overlay->BarOffset().y, 0);
  Screen::SetWindowSize({640, 1136});
  StepSeconds(1);
  EXPECT_EQ(overlay->BarOffset().x, 0);
  EXPECT_LT(overlay->BarOffset().y, 0);
  offer.View()->Dismiss();
  StepSeconds(1);
  ASSERT_TRUE(offer.IsClosed());
  if (overlay) EXPECT_EQ(overlay->BarOffset(), Vec2());
}

// The VIP club's button, the friends' and the video's share the bottom row, upright as on a screen on its side: each at
// the touch size, clear of the others and on the panel, and the video's picture, amount and coin clear of each other on
// their button.
TEST_F(ShopTest, TheThreeBottomButtonsEachStandWholeAtTheTouchSize) {
  const Ref<Shop::ShopView> shop = OpenShop(0);
  for (const Ref<SceneObject>& button :
       {shop->vipButton, shop->playWithFriendsButton, shop->watchAdButton, Ref(&shop->pivotPlayVideoButton->Owner())}) {
    button->SetActive(true);
  }
  for (const PixelSize screen : {PixelSize{1136, 640}, PixelSize{640, 1136}}) {
    SCOPED_TRACE(screen.width);
    Screen::SetWindowSize(screen);
    StepSeconds(1);
    ASSERT_EQ(shop->bottomButtons->numColums, 3);
    const Camera& camera = *shop->ViewCamera();
    const Rect panel = OnScreen(*shop->Owner().Find("Panel"), camera);
    SceneObject& play = shop->pivotPlayVideoButton->Owner();
    const Rect buttons[] = {OnScreen(*shop->vipButton, camera), OnScreen(*shop->playWithFriendsButton, camera),
                            OnScreen(play, camera)};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(buttons[i].width, 88) << "the touch size";
      EXPECT_GE(buttons[i].height, 88) << "the touch size";
      EXPECT_TRUE(Inside(buttons[i], panel));
      EXPECT_FALSE(buttons[i].Overlaps(buttons[(i + 1) % 3]));
    }
    const Rect face[] = {OnScreen(*play.Find("Fit/Face/Video"), camera),
                         OnScreen(shop->pivotPlayVideoButton->amount->Owner(), camera),
                         OnScreen(*shop->pivotPlayVideoButton->coinSpawnPos, camera)};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Inside(face[i], buttons[2]));
      EXPECT_GE(face[i].height, 36) << "as large as a counter";
      if (i < 2) EXPECT_LE(face[i].XMax(), face[i + 1].x + .5f);
    }
  }
}

struct FivePackShopTest : ShopTest {
  FivePackShopTest() {
    configuration.SetConfig(FivePacks());
    for (int pack = 1; pack <= 5; ++pack) store.Sell("pack" + std::to_string(pack), fmt::format("€{}.99", pack));
  }
  ~FivePackShopTest() override { Screen::SetWindowSize({640, 1136}); }
};

// A screen on its side is too low for the upright column: there the panel is wide and low, and every pack stands in
// sight at once, its button at the touch size, clear of the others and of the buttons below; turned back, the packs
// stand two a row again, and the last one waits below the edge of their list.
TEST_F(FivePackShopTest, TurnedSidewaysEveryPackIsInSightWithItsButtonAtTheTouchSize) {
  Screen::SetWindowSize({1136, 640});
  Step();
  const Ref<Shop::ShopView> shop = OpenShop(0);
  const SceneObject& list = *shop->Owner().Find("Packs");
  const SceneObject& bottom = shop->bottomButtons->Owner();
  for (const bool landscape : {true, false}) {
    SCOPED_TRACE(landscape ? "landscape" : "upright");
    const Camera& camera = *shop->ViewCamera();
    for (int pack = 1; pack <= 5; ++pack) {
      SCOPED_TRACE(pack);
      SceneObject& element = Pack(shop, std::to_string(pack))->Owner();
      const Rect card = OnScreen(*element.Find("Card"), camera);
      const Rect buy = OnScreen(*element.Find("Buy"), camera);
      if (landscape) EXPECT_GE(buy.height, 88) << "the touch size";
      EXPECT_GE(TouchOnScreen(*element.Find("Buy"), camera).height, 88) << "the touch of a lower button upright";
      EXPECT_TRUE(Inside(buy, card));
      const bool inSight = Inside(card, OnScreen(list, camera));
      EXPECT_EQ(inSight, landscape || pack < 5) << "in sight without scrolling";
      if (inSight) EXPECT_FALSE(card.Overlaps(OnScreen(bottom, camera)));
    }
    EXPECT_EQ(shop->gridForShopItems->numColums, landscape ? 4 : 2);
    Screen::SetWindowSize({640, 1136});
    Step(3);
  }
}

// Upright the packs' list reaches down to what stands below it on the panel, the buttons or, where it shows, the note
// on the ads: no empty band stays between them, and the last row is cut at the list's foot, which says that it
// scrolls.
TEST_F(FivePackShopTest, UprightThePacksReachDownToWhatStandsBelowThem) {
  const Ref<Shop::ShopView> shop = OpenShop(0);
  for (const bool note : {false, true}) {
    SCOPED_TRACE(note ? "with the note on the ads" : "without it");
    shop->removeAdsLabel->Owner().SetActive(note);
    shop->Owner().SendMessage("ScreenSizeChanged");
    Step();
    const Camera& camera = *shop->ViewCamera();
    const Rect list = OnScreen(*shop->Owner().Find("Packs"), camera);
    const Rect below = OnScreen(note ? shop->removeAdsLabel->Owner() : shop->bottomButtons->Owner(), camera);
    EXPECT_GE(list.y, below.YMax()) << "clear of it";
    EXPECT_LE(list.y - below.YMax(), 16) << "no empty band";
    const Rect last = OnScreen(*Pack(shop, "5")->Owner().Find("Card"), camera);
    EXPECT_TRUE(last.y < list.y && last.YMax() > list.y) << "the last row cut at the list's foot";
  }
}

}  // namespace
}  // namespace tobrin::shop
