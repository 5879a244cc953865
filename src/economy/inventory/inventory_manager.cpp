/*
 * Sets up the single shared facade over the item store and passes the store's change notices on to
 * the facade's own listeners.
 */
#include "economy/inventory/inventory_manager.h"

#include "base/type_builder.h"

namespace tobrin::economy {

void InventoryManager::Describe(TypeBuilder<InventoryManager>& type) { type.Base<IInventoryManager>(); }

std::shared_ptr<InventoryManager> InventoryManager::CreateInstance(
    std::shared_ptr<IInventoryService> inventoryService) {
  if (!instance) instance = std::make_shared<InventoryManager>(std::move(inventoryService));
  return instance;
}

InventoryManager::InventoryManager(std::shared_ptr<IInventoryService> inventoryService)
    : inventoryService(std::move(inventoryService)) {
  // The parameter of the same name was moved from above and is null by now, so this-> is needed to
  // reach the member.
  this->inventoryService->InventoryChanged.Add(this, [this](const ItemChangeInfo& info) {
    InventoryChanged.Raise(
        {.Item = info.Item, .ChangeByAmount = info.ChangeByAmount, .ProductOrCause = info.ProductOrCause});
  });
}

}  // namespace tobrin::economy
