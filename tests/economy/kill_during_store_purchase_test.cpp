#include <gmock/gmock.h>

#include "economy/purchasing/in_app_purchase_system.h"
#include "economy/shop/shop_manager.h"
#include "economy/shop_items/shop_purchasing.h"
#include "engine/storage/preferences.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "sdk/billing/desktop_billing.h"

// A store purchase is killed after each of its frames in turn, the store being the desktop's stand-in, which keeps
// what it sold across the crash as a real one does. Whatever frame the game dies in, the next starts leave the player
// either charged and with the goods, once, or not charged and without them.
namespace tobrin::economy {
namespace {

constexpr int kBoosters = 3;
constexpr int kLastFrame = 60;

std::string Product() { return InAppProductQuorvelInfo{.Identifier = "boosters"}.FullIdentifier(); }

// One start of the game with its store and shop, as far as a special offer bought in the store needs them.
struct Game {
  explicit Game(const std::filesystem::path& folder) : billing(sdk::DesktopBilling::Install(folder)) {
    billing->SetAnswer(sdk::BillingAnswer::Buy);
    configuration.SetConfig(IAPConfig{.InAppProducts = {{.Identifier = "boosters",
                                                         .Title = "Boosters",
                                                         .Price = 1.99,
                                                         .CurrencyCode = "EUR",
                                                         .FormattedPrice = "€1.99",
                                                         .ProductType = "Consumable"}}});
    configuration.SetConfig(ShopConfig{});
    iap = InAppPurchaseSystemBuilder::Build(configuration, *save.store, save.analytics, save.lifeCycle, external);
    shopManager =
        ShopManager::CreateInstance(std::make_shared<ShopManagerInterface>(), *save.store, save.Facade(), *iap.products,
                                    *iap.deferredPurchaseNotifier, ConfigGetter<ShopConfig>(configuration));
    registry.RegisterSupportedGameItems(std::make_shared<InventorySupportedGameItems>(*shopManager));
    purchasing = ShopItemPurchasingSystemBuilder::Build(*iap.products, *iap.purchaseFlowFactory, *shopManager, registry,
                                                        *iap.deferredPurchaseNotifier, save.analytics);
    save.lifeCycle.BootWasCompleted();
  }

  SaveGame save;
  FakeConfiguration configuration;
  analytics::ExternalAnalytics external;
  std::shared_ptr<sdk::DesktopBilling> billing;
  InAppPurchaseSystem iap;
  std::shared_ptr<ShopManager> shopManager;
  SupportedGameItemsRegistry registry{save.analytics};
  ShopItemPurchasingSystem purchasing;
};

// Starts a game, buys as soon as the store has listed its products, and dies that many frames later.
[[noreturn]] void BuyAndDie(const std::filesystem::path& folder, int frames) {
  Preferences::Instance().Open(folder);
  {
    Game game(folder);
    while (!game.iap.products->HasStoreReadyProducts()) CommittedFrame();
    IShop& shop = *game.purchasing.shop;
    shop.Purchase({.iapIdentifier = Product(),
                   .gameItems = {{.ItemType = "Inventory", .ItemId = "ExtraMoves", .Amount = kBoosters}}},
                  "specialOffer", [&shop] { shop.DistributeCompletedPurchases(); });
    for (int frame = 0; frame < frames; ++frame) CommittedFrame();
  }
  _exit(0);
}

struct Outcome {
  int charges = 0;
  int boosters = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* stream) {
  *stream << outcome.charges << " charges and " << outcome.boosters << " boosters";
}

// A start after the crash: the store is asked what is owned, and the special offers hand out what was paid for.
Outcome Restart(const std::filesystem::path& folder) {
  Preferences::Instance().Open(folder);
  Outcome outcome;
  {
    Game game(folder);
    StepUntil([&] { return game.iap.products->HasStoreReadyProducts(); });
    for (int frame = 0; frame < 10; ++frame) CommittedFrame();
    game.purchasing.shop->DistributeCompletedPurchases();
    CommittedFrame();
    outcome = {game.billing->Charges(), game.save.Inventory().GetAmount("ExtraMoves")};
  }
  Preferences::Instance().Close();
  sdk::NativeBridge::Install<sdk::BillingPlugin>(nullptr);
  return outcome;
}

TEST(KillDuringStorePurchaseTest, LeavesTheGoodsOnceOrTheMoney) {
  const Outcome unpaid{0, 0};
  const Outcome delivered{1, kBoosters};
  std::vector<Outcome> outcomes;
  for (int frames = 0; frames <= kLastFrame; ++frames) {
    TemporaryFolder folder;
    PlayInAChildThatDies([&] { BuyAndDie(folder.path, frames); });
    if (HasFailure()) return;

    outcomes.push_back(Restart(folder.path));
    EXPECT_THAT(outcomes.back(), testing::AnyOf(unpaid, delivered)) << "killed after frame " << frames;
    // A second start neither gives the goods again nor takes them.
    EXPECT_EQ(Restart(folder.path), outcomes.back()) << "killed after frame " << frames;
  }
  EXPECT_EQ(outcomes.front(), unpaid);
  EXPECT_EQ(outcomes.back(), delivered);
  EXPECT_NE(std::ranges::find(outcomes, delivered), outcomes.end());
}

}  // namespace
}  // namespace tobrin::economy
