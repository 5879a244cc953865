/*
 * Holds the content that ships with the game against itself: inventory items against their
 * definitions and icons, shop items against their metadata, sprites, rewards and prices, and a
 * reward widget against the text and icon it should show. The two data tests register the save
 * game types first, then load the definitions and initialize them before asking anything of them.
 * Their loops walk the shipped data, so an item added there is checked without a change here,
 * while a few fixed numbers pin the balance of prices.
 */
#include <gmock/gmock.h>

#include "economy/rewards/item_database.h"
#include "economy/shop/shop_manager.h"
#include "engine/assets/resources.h"
#include "fixtures/economy/save_game.h"
#include "platform/configuration/configuration_system.h"
#include "platform/device/system_info.h"
#include "ui/sprites/ui_atlas.h"

namespace tobrin::economy {
namespace {

// The lookup answers null for an unknown name, so a missing icon becomes a failed expectation that
// can print the name.
bool HasSprite(std::string_view name) { return Resources::Require<UIAtlas>("UI")->GetSprite(name) != nullptr; }

TEST(ShippedEconomyTest, EveryItemHasItsDefinitionAndIcon) {
  RegisterSaveGameTypes();
  auto definitions = Resources::Require<InventoryItemsDefinitions>(InventoryItemsDefinitions::kResourcePath);
  definitions->Initialize();
  for (const std::string& item : InventoryItem::GetInventoryItems()) {
    SCOPED_TRACE(item);
    const auto metadata = definitions->GetItemMetaData(item);
    // Stops the test here, because the lines below dereference the metadata.
    ASSERT_TRUE(metadata);
    EXPECT_FALSE(metadata->Title.empty());
    EXPECT_TRUE(HasSprite(metadata->IconSpriteName)) << metadata->IconSpriteName;
  }
  // The loop above demands a definition for each listed item, so this one must be absent from the
  // list as well as from the definitions.
  EXPECT_FALSE(definitions->HasItem(InventoryItem::BoosterBomb));
  EXPECT_EQ(definitions->GetItemMetaData("ExtraMoves")->GetFormattedString(5), "x5");
}

TEST(ShippedEconomyTest, TheShopSellsKnownItemsAtPricesThatFitTogether) {
  RegisterSaveGameTypes();
  SystemInfo systemInfo;
  const auto configuration = ConfigurationSystemBuilder::Build(systemInfo).configurationManager;
  const auto config = configuration->GetConfig<ShopConfig>();
  auto definitions = Resources::Require<InventoryItemsDefinitions>(InventoryItemsDefinitions::kResourcePath);
  definitions->Initialize();
  const auto metaData = Resources::LoadAll<ShopItemMetaData>(ShopManager::kMetaDataFolder);

  // Starting at 0, the first coin pack needs only a positive amount. Each later pack must hold
  // more than the one listed before it, so the order in the configuration matters.
  int previousCoins = 0;
  for (const ShopItem& item : config->ShopItems) {
    SCOPED_TRACE(item.Type);
    const auto found = std::ranges::find(metaData, item.Type, [](const auto& asset) { return asset->name; });
    ASSERT_NE(found, metaData.end());
    EXPECT_TRUE(HasSprite((*found)->ImageSpriteName()));
    for (const ItemAmount& reward : item.Rewards) EXPECT_TRUE(definitions->HasItem(reward.ItemId)) << reward.ItemId;
    // Either the store sells it or it costs coins, never both and never nothing but for what the store sells.
    EXPECT_NE(item.IAPIdentifier.empty(), item.CurrencyPrice == 0);
    if (item.Type.starts_with("ShopItemCoinPack")) {
      EXPECT_GT(item.CoinAmount(), previousCoins);
      previousCoins = item.CoinAmount();
    }
  }
  // A booster bought in threes costs less than a continue each, and a refill of lives less than two continues.
  const auto price = [&](std::string_view type) {
    // The search result is dereferenced directly, so a type asked for here has to be in the
    // shipped catalogue.
    return std::ranges::find(config->ShopItems, type, &ShopItem::Type)->CurrencyPrice;
  };
  for (std::string_view booster :
       {ShopItemIdentifier::PowerPieces, ShopItemIdentifier::PiecePainter, ShopItemIdentifier::ColorDestroyer,
        ShopItemIdentifier::RadiusDestroyer, ShopItemIdentifier::ExtraMoves}) {
    // Integer division rounds down: a pack of three for 1000 counts as 333 each.
    EXPECT_LT(price(booster) / 3, price(ShopItemIdentifier::Continue)) << booster;
    EXPECT_LT(price(booster), 2 * 1300);  // within the second coin pack
  }
  EXPECT_LT(price(ShopItemIdentifier::SpecialContinue), price(ShopItemIdentifier::Continue));
  // After the loop this is the amount of the last coin pack listed, which is also the largest.
  EXPECT_EQ(previousCoins, 16000);
}

TEST(ShippedEconomyTest, ARewardWidgetShowsItsIconAndAmount) {
  SaveGame save;
  ManagerRepository repository;
  repository.Register(std::dynamic_pointer_cast<InventoryManager>(save.inventory.inventoryManager));
  const auto database = std::make_shared<ItemDatabase>();
  database->packs = {{.itemSubtype = "Booster", .spriteName = "IconPowerPieces"}};
  const Ref<SceneObject> parent = SceneObject::Create("Rewards");

  // The amount of a timed item is in seconds: 5400 / 3600 gives the 1.5h on the label, and 1800
  // further down gives 0.5h.
  const Ref<ItemDatabaseItem> lives = database->GetItemObject({"UnlimitedLives", 5400}, parent);
  EXPECT_EQ(lives->label->Text(), "1.5h");
  EXPECT_TRUE(lives->infinitySprite->Owner().IsActiveSelf());
  EXPECT_EQ(lives->sprite->SpriteName(), "IconUnlimitedLives");
  const Ref<ItemDatabaseItem> coins = database->GetItemObject({"Coin", 1000}, parent);
  EXPECT_EQ(coins->label->Text(), "1000");
  EXPECT_FALSE(coins->infinitySprite->Owner().IsActiveSelf());
  EXPECT_EQ(ItemDatabase::AmountText({"UnlimitedLives", 1800}), "0.5h");
  EXPECT_EQ(database->GetItemObjectAsPack(ItemDatabase::ItemSubtype::Booster, 3, parent)->sprite->SpriteName(),
            "IconPowerPieces");
  // Only the booster pack was configured above; a subtype without a pack yields an empty name and
  // no failure.
  EXPECT_EQ(database->GetSpriteNameForSubtype(ItemDatabase::ItemSubtype::Star), "");
}

}  // namespace
}  // namespace tobrin::economy
