#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/attribution/external_analytics.h"
#include "base/event.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "economy/inventory/inventory_item.h"
#include "economy/inventory/inventory_state.h"
#include "platform/analytics/analytics.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::economy {

// The item store: every amount lives in the inventory's provider of the save game, which the store saves locally after
// each change. Additions of unknown items are dropped, negative additions refused, and a consumption never takes an
// amount below zero.
class IInventoryService {
 public:
  virtual ~IInventoryService() = default;

  // After every change made through the store, and for every amount that a cloud merge changed.
  Event<const ItemChangeInfo&> InventoryChanged;

  // Throws ArgumentError for a negative amount.
  virtual void Add(std::string_view item, int amount, std::optional<std::string> analyticsTag,
                   std::optional<std::string> purchaseSessionId, std::optional<std::string> purchaseTransactionId) = 0;
  void Add(std::string_view item, int amount, std::optional<std::string> analyticsTag) {
    Add(item, amount, std::move(analyticsTag), std::nullopt, std::nullopt);
  }
  // Does nothing unless the whole amount is there.
  virtual void Consume(std::string_view item, int amount, std::optional<std::string> analyticsTag) = 0;
  virtual int GetAmount(std::string_view item) const = 0;
  // Stores the amount as it is; the caller keeps it in range.
  virtual void Set(std::string_view item, int amount, std::optional<std::string> analyticsTag) = 0;
  virtual bool DoesItemExist(std::string_view item) const = 0;

  template <class T = InventoryItemMetaData>
  std::shared_ptr<const T> GetItemMetaData(std::string_view item) const {
    return std::dynamic_pointer_cast<const T>(FindItemMetaData(item));
  }
  template <class T = InventoryItemMetaData>
  std::vector<std::shared_ptr<const T>> GetAllItemsMetaData() const {
    std::vector<std::shared_ptr<const T>> matching;
    for (const auto& item : AllItemsMetaData()) {
      if (auto typed = std::dynamic_pointer_cast<const T>(item)) matching.push_back(std::move(typed));
    }
    return matching;
  }

 protected:
  virtual std::shared_ptr<const InventoryItemMetaData> FindItemMetaData(std::string_view item) const = 0;
  virtual std::vector<std::shared_ptr<const InventoryItemMetaData>> AllItemsMetaData() const = 0;
};

// Reports what a cloud merge changed, which the store has not seen happen.
class IInventorySettingsSyncController {
 public:
  virtual ~IInventorySettingsSyncController() = default;
  Event<const ItemChangeInfo&> PersistableStateChanged;
  // A snapshot of every amount, to compare the next merge with.
  virtual void CacheItems() = 0;
};

class InventorySettingsSyncController final : public Object, public IInventorySettingsSyncController {
 public:
  explicit InventorySettingsSyncController(playerdata::IUserSettings& userSettings);
  void CacheItems() override;
  // After a synchronisation has merged the record in place.
  void OnSettingsSynced();

 private:
  playerdata::IUserSettings& userSettings;
  OrderedMap<std::string, int> snapshot;
};

class IInventoryAnalyticsReporter {
 public:
  virtual ~IInventoryAnalyticsReporter() = default;
  virtual void HandleInventoryChanged(int totalAmount, const ItemChangeInfo& info) = 0;
  virtual void HandleUnlimitedItemAdded(const ItemChangeInfo& info, int previousTimeLeft) = 0;
};

class InventoryAnalyticsReporter final : public IInventoryAnalyticsReporter {
 public:
  InventoryAnalyticsReporter(IAnalytics& analytics, analytics::IExternalAnalytics& externalAnalytics)
      : analytics(analytics), externalAnalytics(externalAnalytics) {}
  void HandleInventoryChanged(int totalAmount, const ItemChangeInfo& info) override;
  void HandleUnlimitedItemAdded(const ItemChangeInfo& info, int previousTimeLeft) override;

 private:
  IAnalytics& analytics;
  analytics::IExternalAnalytics& externalAnalytics;
};

class InventoryService final : public Object, public IInventoryService {
 public:
  InventoryService(std::shared_ptr<const IInventoryItemsDefinitions> definitions,
                   playerdata::IUserSettings& userSettings, std::shared_ptr<IInventoryAnalyticsReporter> reporter,
                   std::shared_ptr<IInventorySettingsSyncController> syncController);

  using IInventoryService::Add;
  void Add(std::string_view item, int amount, std::optional<std::string> analyticsTag,
           std::optional<std::string> purchaseSessionId, std::optional<std::string> purchaseTransactionId) override;
  void Consume(std::string_view item, int amount, std::optional<std::string> analyticsTag) override;
  int GetAmount(std::string_view item) const override;
  void Set(std::string_view item, int amount, std::optional<std::string> analyticsTag) override;
  bool DoesItemExist(std::string_view item) const override { return definitions->HasItem(item); }

 private:
  std::shared_ptr<const InventoryItemMetaData> FindItemMetaData(std::string_view item) const override {
    return definitions->GetItemMetaData(item);
  }
  std::vector<std::shared_ptr<const InventoryItemMetaData>> AllItemsMetaData() const override {
    return definitions->GetAllItemsMetaData();
  }
  // The record that the save game holds now: a restore or a reset replaces it.
  PersistableState& State() const;
  void Propagate(ItemChangeInfo change);

  std::shared_ptr<const IInventoryItemsDefinitions> definitions;
  playerdata::IUserSettings& userSettings;
  std::shared_ptr<IInventoryAnalyticsReporter> reporter;
  std::shared_ptr<IInventorySettingsSyncController> syncController;
};

// Every event that derives from BasicEvent carries the player's lives.
class InventoryServiceBasicEventDecorator final : public EventDecorator<BasicEvent> {
 public:
  explicit InventoryServiceBasicEventDecorator(const IInventoryService& inventory) : inventory(inventory) {}
  void Decorate(BasicEvent& event) override { event.SetInventoryManagerParameters(inventory.GetAmount("Life")); }

 private:
  const IInventoryService& inventory;
};

}  // namespace tobrin::economy
