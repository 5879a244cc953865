/*
 * Forwards the older item calls to the item store and keeps no amounts of its own, so a read here
 * shows what the store holds at that moment. Calls go down to the store, and its change notices
 * come back up through InventoryChanged. Callers share one static instance, which CreateInstance
 * has to make before Instance can be used.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "economy/inventory/inventory_service.h"

namespace tobrin::economy {

// The older game code's way into the item store, with coins and lives as shortcuts. Obsolete: "use IInventoryService
// instead"; new code calls the store.
class IInventoryManager {
 public:
  virtual ~IInventoryManager() = default;

  // Every notice of the store, without its purchase session and transaction.
  Event<const ItemChangeInfo&> InventoryChanged;

  virtual int Coins() const = 0;
  virtual int Lives() const = 0;
  // A value above the held amount changes nothing, and the caller is not told; compare with
  // Coins() first where that matters.
  virtual void ConsumeCoins(int value, std::optional<std::string> analyticsTag) = 0;
  virtual void Consume(std::string_view type, int value, std::optional<std::string> analyticsTag) = 0;
  virtual void Add(std::string_view type, int value, std::optional<std::string> analyticsTag,
                   std::optional<std::string> sessionId, std::optional<std::string> transactionId) = 0;
  virtual int GetAmount(std::string_view type) const = 0;
  virtual std::shared_ptr<const InventoryItemMetaData> GetMetaData(std::string_view type) const = 0;
  // The value is the new total, not a difference: with 5 held, setting 3 leaves 3.
  virtual void SetAmount(std::string_view type, int value, std::optional<std::string> analyticsTag) = 0;
  template <class T>
  std::vector<std::shared_ptr<const T>> GetAllMetaDataOf() const {
    return Service().GetAllItemsMetaData<T>();
  }

 protected:
  // A member template can't be virtual, so GetAllMetaDataOf reaches the store through this hook.
  virtual const IInventoryService& Service() const = 0;
};

// Obsolete: "use Inventory instead".
class InventoryManager final : public Object, public IInventoryManager {
 public:
  static void Describe(TypeBuilder<InventoryManager>& type);

  // The first call makes the facade; later ones return it and ignore their store.
  static std::shared_ptr<InventoryManager> CreateInstance(std::shared_ptr<IInventoryService> inventoryService);
  // Drops the static reference only. A pointer taken from Instance() stays valid just as long as
  // some shared_ptr still holds that facade.
  static void ResetInstance() { instance.reset(); }
  // Null before CreateInstance.
  static InventoryManager* Instance() { return instance.get(); }

  // The store must not be null, since the constructor subscribes to it at once.
  explicit InventoryManager(std::shared_ptr<IInventoryService> inventoryService);

  int Coins() const override { return inventoryService->GetAmount("Coin"); }
  int Lives() const override { return inventoryService->GetAmount("Life"); }
  void ConsumeCoins(int value, std::optional<std::string> analyticsTag) override {
    inventoryService->Consume("Coin", value, std::move(analyticsTag));
  }
  // Not part of IInventoryManager, so it needs the concrete class. The change carries no purchase
  // session or transaction.
  void AddCoins(int value, std::optional<std::string> analyticsTag) {
    inventoryService->Add("Coin", value, std::move(analyticsTag));
  }
  void Consume(std::string_view type, int value, std::optional<std::string> analyticsTag) override {
    inventoryService->Consume(type, value, std::move(analyticsTag));
  }
  void Add(std::string_view type, int value, std::optional<std::string> analyticsTag,
           std::optional<std::string> sessionId, std::optional<std::string> transactionId) override {
    inventoryService->Add(type, value, std::move(analyticsTag), std::move(sessionId), std::move(transactionId));
  }
  int GetAmount(std::string_view type) const override { return inventoryService->GetAmount(type); }
  std::shared_ptr<const InventoryItemMetaData> GetMetaData(std::string_view type) const override {
    return inventoryService->GetItemMetaData(type);
  }
  // Chosen only when T is written out; a plain GetMetaData(type) takes the override above. Null
  // also when the item exists but its metadata is not a T.
  template <class T>
  std::shared_ptr<const T> GetMetaData(std::string_view type) const {
    return inventoryService->GetItemMetaData<T>(type);
  }
  void SetAmount(std::string_view type, int value, std::optional<std::string> analyticsTag) override {
    inventoryService->Set(type, value, std::move(analyticsTag));
  }

 private:
  const IInventoryService& Service() const override { return *inventoryService; }

  static inline std::shared_ptr<InventoryManager> instance;
  std::shared_ptr<IInventoryService> inventoryService;
};

}  // namespace tobrin::economy
