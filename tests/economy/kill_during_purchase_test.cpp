#include <gmock/gmock.h>

#include "economy/shop/shop_manager.h"
#include "economy/shop_items/shop_purchasing.h"
#include "engine/storage/preferences.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/fake_store.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"

// A purchase for coins is killed after each of its frames in turn. Whatever frame it dies in, the next start has
// either the goods, once, or the coins.
namespace tobrin::economy {
namespace {

constexpr int kStartCoins = 250;
constexpr int kPrice = 100;
constexpr int kBoosters = 3;
constexpr int kAnimationFrames = 12;

// The coins fly for a while, as on a real screen.
class SlowCoinScreens final : public IShopManagerInterface {
 public:
  Routine TrySpendingCoins(bool canAfford, ShopItem, Ref<SceneObject>) override {
    if (!canAfford) co_return;
    for (int frame = 0; frame < kAnimationFrames; ++frame) co_yield kNextFrame;
  }
  void LogCoinsSpentToAnalytics(const ShopItem&, const Ref<SceneObject>&) override {}
};

ShopConfig Catalogue() {
  ShopConfig config;
  config.ShopItems.push_back({.Type = std::string(ShopItemIdentifier::ExtraMoves),
                              .CurrencyPrice = kPrice,
                              .Rewards = {{.ItemId = "ExtraMoves", .Amount = kBoosters}}});
  return config;
}

// One start of the game with its shop.
struct Game {
  Game() {
    configuration.SetConfig(Catalogue());
    shopManager = ShopManager::CreateInstance(std::make_shared<SlowCoinScreens>(), *save.store, save.Facade(),
                                              noPurchases, noPurchases, ConfigGetter<ShopConfig>(configuration));
    registry.RegisterSupportedGameItems(std::make_shared<InventorySupportedGameItems>(*shopManager));
    purchasing = ShopItemPurchasingSystemBuilder::Build(noPurchases, noPurchases, *shopManager, registry, noPurchases,
                                                        save.analytics);
  }

  SaveGame save;
  FakeConfiguration configuration;
  FakeStore noPurchases;
  std::shared_ptr<ShopManager> shopManager;
  SupportedGameItemsRegistry registry{save.analytics};
  ShopItemPurchasingSystem purchasing;
};

enum class Buyer { ShopManager, Shop };

// Starts a game on the folder, buys, and dies after that many frames without storing anything more.
[[noreturn]] void BuyAndDie(const std::filesystem::path& folder, Buyer buyer, int frames) {
  Preferences::Instance().Open(folder);
  {
    Game game;
    game.save.Inventory().Add("Coin", kStartCoins, "start");
    CommittedFrame();
    if (buyer == Buyer::ShopManager) {
      game.shopManager->TrySpendCoins(ShopItemIdentifier::ExtraMoves, {}, {});
    } else {
      // As the special offers do: what has been paid for is handed out when the purchase ends.
      Shop& shop = dynamic_cast<Shop&>(*game.purchasing.shop);
      shop.Purchase(
          {.coinPrice = kPrice, .gameItems = {{.ItemType = "Inventory", .ItemId = "ExtraMoves", .Amount = kBoosters}}},
          "specialOffer", [&shop] { shop.DistributeCompletedPurchases(); });
    }
    for (int frame = 0; frame < frames; ++frame) CommittedFrame();
  }
  _exit(0);
}

struct Outcome {
  int coins = 0;
  int boosters = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome RestartAfter(Buyer buyer, int frames) {
  TemporaryFolder folder;
  PlayInAChildThatDies([&] { BuyAndDie(folder.path, buyer, frames); });

  Preferences::Instance().Open(folder.path);
  Outcome outcome;
  {
    Game game;
    // The special offers hand out what was paid for when their popup next runs.
    game.purchasing.shop->DistributeCompletedPurchases();
    outcome = {game.save.Inventory().GetAmount("Coin"), game.save.Inventory().GetAmount("ExtraMoves")};
  }
  Preferences::Instance().Close();
  return outcome;
}

class KillDuringPurchaseTest : public testing::TestWithParam<Buyer> {};

TEST_P(KillDuringPurchaseTest, LeavesTheGoodsOnceOrTheCoins) {
  const Outcome unpaid{kStartCoins, 0};
  const Outcome delivered{kStartCoins - kPrice, kBoosters};
  std::vector<Outcome> outcomes;
  for (int frames = 0; frames <= kAnimationFrames + 4; ++frames) {
    outcomes.push_back(RestartAfter(GetParam(), frames));
    EXPECT_THAT(outcomes.back(), testing::AnyOf(unpaid, delivered)) << "killed after frame " << frames;
  }
  // Both ends are reached: a purchase killed at once costs nothing, one that has ended is kept.
  EXPECT_EQ(outcomes.front(), unpaid);
  EXPECT_EQ(outcomes.back(), delivered);
}

void PrintTo(const Outcome& outcome, std::ostream* stream) {
  *stream << outcome.coins << " coins and " << outcome.boosters << " boosters";
}

INSTANTIATE_TEST_SUITE_P(Buyers, KillDuringPurchaseTest, testing::Values(Buyer::ShopManager, Buyer::Shop),
                         [](const auto& info) { return info.param == Buyer::Shop ? "Shop" : "ShopManager"; });

}  // namespace
}  // namespace tobrin::economy
