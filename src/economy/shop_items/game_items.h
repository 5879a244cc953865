#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/composition/system_builder.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/analytics/analytics.h"

namespace tobrin::economy {

class IShopManager;

// A typed item: the kind of receiver that takes it, its identifier there and an amount.
struct GameItem {
  static void Describe(TypeBuilder<GameItem>& type);
  std::string ItemType;  // "Inventory" for an item of the inventory
  std::string ItemId;
  int Amount = 0;
  bool operator==(const GameItem&) const = default;
};

// What paid for items that a receiver is given.
struct PurchaseInfoDto {
  std::string AnalyticsTag;
  std::optional<TransactionData> Transaction;
  std::optional<std::string> SessionId;
};

class ISupportedGameItems {
 public:
  virtual ~ISupportedGameItems() = default;
  virtual bool IsItemSupported(const GameItem& item) const = 0;
  // Takes the items of the list that it supports.
  virtual void GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) = 0;
};

class ISupportedGameItemsRegistry {
 public:
  virtual ~ISupportedGameItemsRegistry() = default;
  virtual void RegisterSupportedGameItems(std::shared_ptr<ISupportedGameItems> receiver) = 0;
  // Hands the whole list to every receiver; an item that none supports is reported.
  virtual void GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) = 0;
};

class SupportedGameItemsRegistry final : public ISupportedGameItemsRegistry {
 public:
  explicit SupportedGameItemsRegistry(IAnalytics& analytics) : analytics(analytics) {}
  void RegisterSupportedGameItems(std::shared_ptr<ISupportedGameItems> receiver) override {
    receivers.push_back(std::move(receiver));
  }
  void GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) override;

 private:
  IAnalytics& analytics;
  std::vector<std::shared_ptr<ISupportedGameItems>> receivers;
};

// Puts items of the kind "Inventory" into the inventory, through the shop manager.
class InventorySupportedGameItems final : public ISupportedGameItems {
 public:
  static constexpr std::string_view kItemType = "Inventory";
  explicit InventorySupportedGameItems(IShopManager& shopManager) : shopManager(shopManager) {}
  bool IsItemSupported(const GameItem& item) const override { return item.ItemType == kItemType; }
  void GiveItems(const std::vector<GameItem>& items, const PurchaseInfoDto& info) override;

 private:
  IShopManager& shopManager;
};

struct GameItemsSystem {
  std::shared_ptr<ISupportedGameItemsRegistry> supportedGameItemsRegistry;
};

struct GameItemsSystemBuilder : ISystemBuilder {
  static GameItemsSystem Build(IAnalytics& analytics);
};

}  // namespace tobrin::economy
