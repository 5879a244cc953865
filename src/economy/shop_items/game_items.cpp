/*
 * Distributes typed items among registered receivers and reports those that none supports. The
 * inventory receiver packs its share into a temporary shop item, so that the shop manager delivers
 * and announces it like a purchase.
 */
#include "economy/shop_items/game_items.h"

#include "base/type_builder.h"
#include "economy/shop/shop_manager.h"

namespace tobrin::economy {

void GameItem::Describe(TypeBuilder<GameItem>& type) {
  type.Json("itemType", &GameItem::ItemType).Json("itemId", &GameItem::ItemId).Json("amount", &GameItem::Amount);
}

void SupportedGameItemsRegistry::GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) {
  for (const GameItem& item : items) {
    const bool supported =
        std::ranges::any_of(receivers, [&](const auto& receiver) { return receiver->IsItemSupported(item); });
    if (!supported) {
      analytics.LogEvent(ClientErrorEvent{
          .errorName = "GameItemNotSupported",
          .data0 = "GameItem With Type=" + item.ItemType + " and Id=" + item.ItemId + " is not supported."});
    }
  }
  // Runs even after unsupported items were reported, so the rest still arrive; each receiver must
  // pick out its own.
  for (const auto& receiver : receivers) receiver->GiveItems(items, info);
}

void InventorySupportedGameItems::GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) {
  // This item need not exist in the catalogue: its Type is the analytics tag, which the inventory
  // receives as the cause.
  ShopItem shopItem{.Type = info.AnalyticsTag};
  for (const GameItem& item : items) {
    if (IsItemSupported(item)) shopItem.Rewards.push_back({.ItemId = item.ItemId, .Amount = item.Amount});
  }
  // Without this, ShopItemBought could be raised for nothing.
  if (shopItem.Rewards.empty()) return;
  std::optional<PurchaseEventData> purchase;
  if (info.Transaction) {
    purchase = PurchaseEventData{.SessionId = info.SessionId, .Transaction = info.Transaction};
  }
  shopManager.HandleShopItemBought(shopItem, purchase);
}

GameItemsSystem GameItemsSystemBuilder::Build(IAnalytics& analytics) {
  return {std::make_shared<SupportedGameItemsRegistry>(analytics)};
}

}  // namespace tobrin::economy
