/*
 * Keeps a label on the coin balance: inventory events only mark it dirty, and the next update
 * reads the balance and writes it once, however many events came.
 */
#include "shop/overlay/coins_button.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"

namespace tobrin::shop {

void CoinsButton::Describe(TypeBuilder<CoinsButton>& type) {
  type.Base<Component>().Field("coins", &CoinsButton::coins);
}

economy::IInventoryManager* CoinsButton::Inventory() { return ManagerRepository::Find<economy::IInventoryManager>(); }

void CoinsButton::SetPauseRefreshingCoins(bool enable) {
  isUpdatePaused = enable;
  if (!enable) isDirty = true;
}

void CoinsButton::RefreshCoins(const economy::ItemChangeInfo* info) {
  if (isUpdatePaused) return;
  // A null `info` asks for a refresh whatever changed.
  if (!info || info->Item == "Coin") isDirty = true;
}

void CoinsButton::OnEnable() {
  // Changes made while disabled went unheard, as OnDisable drops the subscription.
  if (!isUpdatePaused) isDirty = true;
  economy::IInventoryManager* inventory = Inventory();
  if (!inventory) return;
  inventoryChanged = inventory->InventoryChanged.Subscribe([self = Ref(this)](const economy::ItemChangeInfo& info) {
    if (self) self->RefreshCoins(&info);
  });
}

void CoinsButton::OnDisable() { inventoryChanged = {}; }

void CoinsButton::OnUpdate() {
  // A mark set before a pause survives it and is written after resuming.
  if (!isDirty || isUpdatePaused) return;
  isDirty = false;
  economy::IInventoryManager* inventory = Inventory();
  if (coins) coins->SetText(std::to_string(inventory ? inventory->Coins() : 0));
}

}  // namespace tobrin::shop
