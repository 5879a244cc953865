/*
 * Joins the shipped shop items to the shipped store products by identifier and compares their
 * amounts, types and prices, then instantiates the progress template and reads its single label
 * back.
 */
#include <gmock/gmock.h>

#include "economy/purchasing/purchase_flow.h"
#include "economy/shop/shop_config.h"
#include "engine/assets/resources.h"
#include "fixtures/economy/save_game.h"
#include "platform/configuration/configuration_system.h"
#include "platform/device/system_info.h"

// The shipped store catalogue and the purchase's progress view.
namespace tobrin::economy {
namespace {

TEST(ShippedStoreTest, EveryProductThatTheShopSellsIsConfiguredAndCoinsGrowCheaper) {
  RegisterSaveGameTypes();
  SystemInfo systemInfo;
  const auto configuration = ConfigurationSystemBuilder::Build(systemInfo).configurationManager;
  const auto products = configuration->GetConfig<IAPConfig>()->InAppProducts;
  // An upper bound for the first pack, far above a plausible value: 500 coins for 0.99 come to
  // about 0.002 each. After that, each pack must be cheaper per coin than the one listed before
  // it.
  double previousPricePerCoin = 1;
  for (const ShopItem& item : configuration->GetConfig<ShopConfig>()->ShopItems) {
    // Items sold for coins have no store product to look up.
    if (item.IAPIdentifier.empty()) continue;
    SCOPED_TRACE(item.Type);
    const auto product = std::ranges::find(products, item.IAPIdentifier, &InAppProductQuorvelInfo::Identifier);
    ASSERT_NE(product, products.end());
    EXPECT_GT(product->Price, 0);
    EXPECT_FALSE(product->FormattedPrice.empty());
    // Compares two truths: the VIP item must not be a consumable, and every other store item must
    // be one.
    EXPECT_EQ(product->ProductType == "Consumable", item.Type != "ShopItemVip");
    if (item.Type.starts_with("ShopItemCoinPack")) {
      // The coin count stands in both configurations, so a change to one needs the same change in
      // the other.
      EXPECT_EQ(product->Amount, item.CoinAmount());
      const double pricePerCoin = product->Price / item.CoinAmount();
      EXPECT_LT(pricePerCoin, previousPricePerCoin);
      previousPricePerCoin = pricePerCoin;
    }
  }
}

TEST(ShippedStoreTest, TheProgressViewSaysWhatItWaitsFor) {
  RegisterSaveGameTypes();
  const Ref<ProgressView> view = Resources::Require<Template>(ProgressView::kTemplate)->Instantiate<ProgressView>();
  view->Initialize("Please wait...");
  const auto labels = view->Owner().GetComponentsInChildren<UILabel>();
  ASSERT_THAT(labels, testing::SizeIs(1));
  EXPECT_EQ(labels[0]->Text(), "Please wait...");
}

}  // namespace
}  // namespace tobrin::economy
