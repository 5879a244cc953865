#pragma once

#include "base/event.h"
#include "base/ref.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/scene/component.h"
#include "ui/text/ui_label.h"

namespace tobrin::shop {

// The overlay's coin area: keeps its label on the coin balance, at most one write a frame, unless an animation is
// counting the number by hand.
class CoinsButton final : public Component {
 public:
  static void Describe(TypeBuilder<CoinsButton>& type);

  // While paused no write happens and no change is remembered; resuming always writes once.
  void SetPauseRefreshingCoins(bool enable);
  bool IsUpdatePaused() const { return isUpdatePaused; }
  // Only coin changes count, and only while not paused.
  void RefreshCoins(const economy::ItemChangeInfo* info);
  // Null before the boot has registered the inventory.
  static economy::IInventoryManager* Inventory();

  Ref<ui::UILabel> coins;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  bool isUpdatePaused = false;
  bool isDirty = false;
  Subscription inventoryChanged;
};

}  // namespace tobrin::shop
