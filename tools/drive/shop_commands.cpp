#include <algorithm>
#include <charconv>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "economy/inventory/inventory_manager.h"
#include "shop/lives/lives_manager.h"
#include "shop/overlay/currency_overlay.h"
#include "ui/text/ui_label.h"
#include "views/manager/ui_view_manager.h"

// The player's coins and lives, as the inventory holds them and as the coin counter shows them.
namespace tobrin::drive {
namespace {

economy::IInventoryManager& Inventory() {
  auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
  if (!inventory) throw CommandError("The game has no inventory yet.");
  return *inventory;
}

}  // namespace

void AddShopCommands(Driver& driver) {
  driver.AddCommand("give ITEM N", [&driver](const Arguments& arguments) {
    economy::IInventoryManager& inventory = Inventory();
    const std::string item = arguments.Text(0);
    const int amount = arguments.Int(1);
    // The store drops what it does not know, which would leave a script to fail much later.
    if (!inventory.GetMetaData(item)) {
      std::vector<std::string> known;
      for (const auto& metaData : inventory.GetAllMetaDataOf<economy::InventoryItemMetaData>()) {
        known.push_back(metaData->Id());
      }
      std::ranges::sort(known);
      throw CommandError(fmt::format("There is no item \"{}\". The items are {}.", item, fmt::join(known, ", ")));
    }
    // Negative amounts take away, down to nothing.
    if (amount >= 0) {
      inventory.Add(item, amount, "drive", std::nullopt, std::nullopt);
    } else {
      inventory.Consume(item, std::min(-amount, inventory.GetAmount(item)), "drive");
    }
    driver.Step();
  });
  driver.AddDumpKey("coins", [] {
    const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
    return JsonValue(inventory ? inventory->Coins() : 0);
  });
  driver.AddDumpKey("lives", [] {
    const auto* inventory = ManagerRepository::Find<economy::IInventoryManager>();
    return JsonValue(inventory ? inventory->Lives() : 0);
  });
  // The seconds of unlimited lives left; 0 without them.
  driver.AddDumpKey("unlimited", [] {
    const auto* lives = ManagerRepository::Find<shop::LivesManager>();
    return JsonValue(lives ? lives->GetTimeLeftForInfiniteLives() : 0);
  });
  // The number on the coin counter, or null while none is shown.
  driver.AddDumpKey("counter", []() -> JsonValue {
    if (!views::UIViewManager::HasInstance()) return {};
    const Ref<shop::CurrencyOverlay> overlay = views::UIViewManager::Instance().FindOverlay<shop::CurrencyOverlay>();
    if (!overlay || !overlay->coins) return {};
    const std::string& shown = overlay->coins->Text();
    int number = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), number);
    if (error != std::errc() || end != shown.data() + shown.size()) return JsonValue(shown);
    return JsonValue(number);
  });
}

}  // namespace tobrin::drive
