/*
 * Tests the shop in two layers that share one saved inventory. The lower layer is the shop
 * manager, which answers catalogue questions, takes coins through the screens' routine and
 * delivers what a store purchase brings. The upper layer sells packages put together at run time:
 * a purchase is first kept as pending, then as completed, and reaches the inventory only when
 * completed purchases are distributed. Coin purchases and store answers take frames, so the tests
 * step frames until a callback has run before they read the result.
 */
#include <gmock/gmock.h>

#include "economy/shop/shop_manager.h"
#include "economy/shop_items/shop_purchasing.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"

namespace tobrin::economy {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The game's screens: a coin shop in which the player buys `coinsBought`, and no animation.
class FakeScreens final : public IShopManagerInterface {
 public:
  explicit FakeScreens(IInventoryManager& inventory) : inventory(inventory) {}
  // Each visit is logged with the price, so a test can read back which screen the manager asked
  // for and in what order. The coins bought are added before the routine ends, which lets the
  // manager find them when it checks the balance again.
  Routine TrySpendingCoins(bool canAfford, ShopItem shopItem, Ref<SceneObject>) override {
    calls.push_back((canAfford ? "spend " : "coin shop ") + std::to_string(shopItem.CurrencyPrice));
    if (!canAfford && coinsBought > 0) inventory.Add("Coin", coinsBought, "ShopItemCoinPack1", "", "");
    // Keeps the purchase running past the call that started it, so that a second attempt can
    // arrive in between.
    co_yield kNextFrame;
  }
  void LogCoinsSpentToAnalytics(const ShopItem&, const Ref<SceneObject>&) override {}

  // Held by reference, so the save game that owns the inventory has to outlive the screens.
  IInventoryManager& inventory;
  int coinsBought = 0;
  std::vector<std::string> calls;
};

// An item without a store identifier is one that costs coins; the defaults leave out rewards,
// identifier and tag.
ShopItem Item(std::string type, int price, std::vector<ItemAmount> rewards = {}, std::string iap = "",
              std::string tag = "") {
  return {.Type = std::move(type),
          .IAPIdentifier = std::move(iap),
          .CurrencyPrice = price,
          .CustomTag = std::move(tag),
          .Rewards = std::move(rewards)};
}

// Builds a shop manager over a small catalogue and records each item it reports as bought. The
// members are declared in the order they depend on each other: the screens take the inventory from
// the save game, and the manager takes the screens.
struct ShopTest : testing::Test {
  ShopTest() {
    ShopConfig config;
    // Four kinds of item: goods for coins, a tagged store pack with two rewards, a plain store
    // pack, and an item whose reward amount is zero.
    config.ShopItems = {
        Item("ShopItemBoosterExtraMoves", 100, {{"ExtraMoves", 3}}),
        Item("ShopItemCoinPack3", 0, {{"Coin", 2800}, {"UnlimitedLives", 3600}}, "coinpack3", "mostPopular"),
        Item("ShopItemCoinPack1", 0, {{"Coin", 500}}, "coinpack1"), Item("ShopItemZero", 40, {{"Coin", 0}})};
    configuration.SetConfig(config);
    manager = ShopManager::CreateInstance(screens, *save.store, save.Facade(), noPurchases, noPurchases,
                                          ConfigGetter<ShopConfig>(configuration));
    bought = manager->ShopItemBought.Subscribe([this](const ShopItem& item) { boughtItems.push_back(item.Type); });
  }

  std::vector<std::string> Types(const std::vector<ShopItem>& items) {
    std::vector<std::string> types;
    for (const ShopItem& item : items) types.push_back(item.Type);
    return types;
  }

  // First made and last gone: each test starts from a new device's store, and its restarts from it.
  FreshPreferences freshPreferences;
  SaveGame save;
  FakeConfiguration configuration;
  FakeStore noPurchases;
  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>(save.Facade());
  std::shared_ptr<ShopManager> manager;
  std::vector<std::string> boughtItems;
  // Declared last, so it is destroyed before the list that its callback writes to.
  Subscription bought;
};

TEST_F(ShopTest, TheCatalogueAnswersFromTheConfiguration) {
  EXPECT_EQ(manager->GetShopItem("ShopItemCoinPack1")->CoinAmount(), 500);
  EXPECT_EQ(manager->GetShopItem("Nothing"), std::nullopt);
  EXPECT_EQ(manager->GetShopItemFromFullIapIdentifier(""), std::nullopt);  // items for coins have no identifier
  const std::string full = manager->GetShopItem("ShopItemCoinPack3")->FullIAPIdentifier();
  EXPECT_THAT(full, testing::EndsWith(".iap.coinpack3"));
  EXPECT_EQ(manager->GetShopItemFromFullIapIdentifier(full)->Type, "ShopItemCoinPack3");
  // A tag matches by a part of its text, with upper and lower case told apart: "Popular" finds
  // "mostPopular", but "mostpopular" does not.
  EXPECT_THAT(Types(manager->ShopItemsWithCustomTag("Popular")), ElementsAre("ShopItemCoinPack3"));
  EXPECT_THAT(Types(manager->ShopItemsWithCustomTag("mostpopular")), IsEmpty());
  // ShopItemZero also rewards coins, yet it is left out because the store does not sell it. The
  // order is that of the configuration.
  EXPECT_THAT(Types(manager->ShopItemsWithIAPForItems("Coin")), ElementsAre("ShopItemCoinPack3", "ShopItemCoinPack1"));
  EXPECT_THAT(Types(manager->ShopItemsWithIAPForItems("UnlimitedLives")), ElementsAre("ShopItemCoinPack3"));
  // The reward amount is 0, so there is nothing to divide by, and the whole price of 40 comes
  // back.
  EXPECT_FLOAT_EQ(manager->GetShopItem("ShopItemZero")->CalculatePricePerItem(noPurchases), 40);
  // Without a price from the store a dash takes its place.
  EXPECT_EQ(manager->GetShopItem("ShopItemCoinPack1")->FormattedPricePreferIAP(noPurchases), "-");
  EXPECT_EQ(ShopManagerHelper::GetShopItemFromBoosterType("ResetBombs"), "ShopItemContinueResetBombs");
  EXPECT_EQ(ShopManagerHelper::GetShopItemFromBoosterType("None"), std::nullopt);
}

// Each part of the app's version must be no higher than the configured part in the same position,
// with no part outranking the next. So 1.9.0 against 2.5.0 is not shown, because 9 is above 5
// although 1 is below 2. A missing version or one with two parts shows nothing, while the
// unreadable first part of x.2.3 does not keep 0.1.1 from passing.
TEST_F(ShopTest, TheRemoveAdsTextComparesEachPartOfTheVersion) {
  const struct {
    std::optional<std::string> configured;
    std::string app;
    bool shown;
  } cases[] = {{"3.1.4", "3.1.4", true},  {"3.1.4", "3.1.5", false}, {"3.1", "3.1.0", false},
               {"2.5.0", "1.9.0", false}, {"2.5.0", "1.4.0", true},  {std::nullopt, "1.0.0", false},
               {"x.2.3", "0.1.1", true}};
  for (const auto& test : cases) {
    ShopConfig config;
    config.MinimumVersionToShowAdRemovalTextIOS = test.configured;
    EXPECT_EQ(config.ShouldShowRemoveAdsText(test.app), test.shown)
        << test.configured.value_or("none") << " " << test.app;
  }
}

TEST_F(ShopTest, BuyingForCoinsSendsThePlayerToTheCoinShopWhenShort) {
  save.Inventory().Add("Coin", 80, "start");
  // The player starts with 80 against a price of 100 and buys 50 more in the coin shop. The
  // manager then spends from 130, which leaves the 30 checked below.
  screens->coinsBought = 50;
  std::vector<bool> results;
  manager->TrySpendCoins("ShopItemBoosterExtraMoves", {}, [&](bool success) { results.push_back(success); });
  manager->TrySpendCoins("ShopItemBoosterExtraMoves", {}, [&](bool success) { results.push_back(success); });
  StepUntil([&] { return results.size() == 2; });
  // Two more frames give a late callback or a second delivery the chance to show up in the checks
  // below.
  StepFrames(2);
  EXPECT_THAT(results, ElementsAre(false, true));  // the second was refused at once while the first ran
  EXPECT_THAT(screens->calls, ElementsAre("coin shop 100", "spend 100"));
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 30);
  EXPECT_EQ(save.Inventory().GetAmount("ExtraMoves"), 3);
  EXPECT_THAT(boughtItems, ElementsAre("ShopItemBoosterExtraMoves"));
  EXPECT_FALSE(manager->IsSpendingCoins());

  // Short again, and the player leaves the coin shop without buying.
  screens->coinsBought = 0;
  manager->TrySpendCoins("ShopItemBoosterExtraMoves", {}, [&](bool success) { results.push_back(success); });
  StepUntil([&] { return results.size() == 3; });
  EXPECT_THAT(results, ElementsAre(false, true, false));
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 30);
  // An unknown item is refused within the call itself, so the result can be read without stepping
  // a frame.
  manager->TrySpendCoins("Nothing", {}, [&](bool success) { results.push_back(success); });
  EXPECT_EQ(results.back(), false);
}

TEST_F(ShopTest, TheHelperWaitsForThePaymentItStarts) {
  save.Inventory().Add("Coin", 150, "start");
  ShopManagerHelper helper(*manager, ConfigGetter<ShopConfig>(configuration), save.Facade());
  std::vector<bool> results;
  // What the item brings besides its rewards comes in the step that takes the coins, after the rewards.
  std::vector<std::string> paid;
  // Reads the inventory at the moment of the callback, which proves the order: of 150 coins 100
  // are already gone, and the three moves are already there.
  const auto onPaid = [&] {
    paid.push_back(std::to_string(save.Inventory().GetAmount("Coin")) + " coins, " +
                   std::to_string(save.Inventory().GetAmount("ExtraMoves")) + " moves");
  };
  const ShopItem moves = *manager->GetShopItem("ShopItemBoosterExtraMoves");
  RunToEnd(helper.TryPurchase(100, moves, {}, [&](bool success) { results.push_back(success); }, onPaid));
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_EQ(save.Inventory().GetAmount("ExtraMoves"), 3);
  EXPECT_THAT(paid, ElementsAre("50 coins, 3 moves"));
  RunToEnd(helper.TryPurchase(100, moves, {}, [&](bool success) { results.push_back(success); }, onPaid));
  EXPECT_THAT(results, ElementsAre(true, false));  // 50 left, and the coin shop is not there yet
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 50);
  // The refused attempt must not run the payment callback, so the count stays at one.
  EXPECT_EQ(paid.size(), 1u);
}

TEST_F(ShopTest, AStorePurchaseDeliversWithItsSessionAndTransaction) {
  const InAppProduct pack({.Identifier = manager->GetShopItem("ShopItemCoinPack1")->IAPIdentifier});
  manager->HandleIapSuccess(
      pack, {.Status = PurchaseStatus::Succeeded, .Transaction = TransactionData{.Id = "t-1"}, .SessionId = "s-1"});
  // A product that matches no shop item. Its success must change nothing, which is why the balance
  // below stays at the 500 of the first pack and only one item is reported as bought.
  InAppProduct other({});
  other.AddStoreInfo({.ProductIdentifier = "com.other.iap.nothing"});
  manager->HandleIapSuccess(other, {.Status = PurchaseStatus::Succeeded});
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 500);
  EXPECT_THAT(boughtItems, ElementsAre("ShopItemCoinPack1"));
  ShopDeferredPurchaseObserver observer(*manager);
  EXPECT_FALSE(observer.CanHandlePurchase({.ProductIdentifier = "com.other.iap.nothing"}));
}

// Shop purchasing: packages put together at run time, kept pending and completed until handed out.
struct ShopPurchasingTest : ShopTest {
  // Only the "Inventory" kind of item gets a receiver here. The sticker in the package has none,
  // so each delivery of a package meets one item that cannot be given.
  ShopPurchasingTest() {
    registry.RegisterSupportedGameItems(std::make_shared<InventorySupportedGameItems>(*manager));
    Rebuild();
  }
  void Rebuild() {
    // Builds the purchasing parts anew over the same storage, as a restart would. What a test
    // still finds afterwards must have been saved and not merely held in memory.
    system = ShopItemPurchasingSystemBuilder::Build(store, store, *manager, registry, notifier, save.analytics);
  }
  // The callback writes to a local variable, so this must not return before the purchase has
  // ended, whatever its outcome.
  void Buy(PurchaseDTO purchase) {
    bool done = false;
    system.shop->Purchase(std::move(purchase), "specialOffer", [&] { done = true; });
    StepUntil([&] { return done; });
  }
  static std::vector<GameItem> Package() {
    return {{.ItemType = "Inventory", .ItemId = "Coin", .Amount = 1000},
            {.ItemType = "Sticker", .ItemId = "Cat", .Amount = 1}};
  }

  FakeStore store;
  FakeStore notifier;
  SupportedGameItemsRegistry registry{save.analytics};
  ShopItemPurchasingSystem system;
};

TEST_F(ShopPurchasingTest, AStorePurchaseIsDeliveredOnceWhenHandedOut) {
  // The player has no coins, yet the purchase goes through and the full 1000 arrive later. With a
  // store identifier present, the coin price of 300 is neither required nor taken.
  Buy({.iapIdentifier = "offer", .coinPrice = 300, .gameItems = Package()});
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 0);  // paid, waiting to be handed out
  Rebuild();                                         // and kept across a restart
  system.shop->DistributeCompletedPurchases();
  // The repeated call must find nothing left to give; otherwise the balance would be 2000.
  system.shop->DistributeCompletedPurchases();
  EXPECT_EQ(save.Inventory().GetAmount("Coin"), 1000);
  // An item that cannot be given does not hold back the coins beside it. One error after two calls
  // shows that it is not tried again either.
  EXPECT_EQ(save.analytics.Logged<ClientErrorEvent>().size(), 1u);  // the sticker has no receiver
  EXPECT_EQ(*save.analytics.Logged<ClientErrorEvent>()[0].data0,
            "GameItem With Type=Sticker and Id=Cat is not supported.");
  EXPECT_EQ(save.Inventory().GetAmount("Life"), 4);
}

TEST_F(ShopPurchasingTest, ADeferredPurchaseKeepsItsRecordUntilTheStoreReportsIt) {
  store.answer = PurchaseStatus::Deferred;
  Buy({.iapIdentifier = "offer", .gameItems = {{.ItemType = "Inventory", .ItemId = "Coin", .Amount = 10}}});
  // A later offer of the same product replaces the record that the interrupted one left.
  Buy({.iapIdentifier = "offer", .gameItems = Package()});
  Rebuild();
  // Opens the stored record through a second object with the same key, so the check sees what was
  // saved.
  PersistedPendingIapPurchases pending(std::make_shared<LocalStorageJSONObject<PendingIapPurchases>>(
      PlayerPrefsSignedString(ShopItemPurchasingSystemBuilder::kDomain, "PendingIAPPurchases")));
  ASSERT_TRUE(pending.Get("offer"));
  EXPECT_EQ(pending.Get("offer")->GameItems, Package());

  ShopPurchaseAnalyticsReporter reporter(save.analytics);
  DeferredIapPurchases deferred(pending, *system.completedPurchases, reporter);
  ASSERT_TRUE(deferred.CanHandlePurchase({.ProductIdentifier = "offer"}));
  // The store's late report moves the record from pending to completed: the product can no longer
  // be claimed, and the one completed purchase is marked as deferred. Handing it out is still a
  // separate step.
  deferred.GivePurchaseRewards({.ProductIdentifier = "offer", .Transaction = TransactionData{.Id = "late"}});
  EXPECT_FALSE(deferred.CanHandlePurchase({.ProductIdentifier = "offer"}));
  ASSERT_EQ(system.completedPurchases->GetAll().size(), 1u);
  EXPECT_TRUE(system.completedPurchases->GetAll()[0].Info.DeferredPurchase);
}

TEST_F(ShopPurchasingTest, ACancelledPurchaseLeavesNothingBehind) {
  store.answer = PurchaseStatus::Cancelled;
  Buy({.iapIdentifier = "offer", .gameItems = Package()});
  // Buy returns only after the callback, so this purchase too has to end by itself, and like the
  // cancelled one it may leave neither a completed nor a pending record.
  Buy({.iapIdentifier = "not sold", .gameItems = Package()});
  EXPECT_TRUE(system.completedPurchases->GetAll().empty());
  PersistedPendingIapPurchases pending(std::make_shared<LocalStorageJSONObject<PendingIapPurchases>>(
      PlayerPrefsSignedString(ShopItemPurchasingSystemBuilder::kDomain, "PendingIAPPurchases")));
  ShopPurchaseAnalyticsReporter reporter(save.analytics);
  DeferredIapPurchases deferred(pending, *system.completedPurchases, reporter);
  EXPECT_FALSE(deferred.CanHandlePurchase({.ProductIdentifier = "offer"}));
}

}  // namespace
}  // namespace tobrin::economy
