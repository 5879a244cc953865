/*
 * Keeps the item amounts of the save game and merges another copy into them, item by item.
 */
#include "economy/inventory/inventory_state.h"

#include <algorithm>

#include "base/type_builder.h"
#include "economy/inventory/amounts.h"

namespace tobrin::economy {

void PersistableStateMerger::Merge(PersistableState& current, const PersistableState& newest,
                                   const PersistableState* last) {
  // Items that only the current record has are not visited and keep their amounts.
  for (const auto& [item, newestAmount] : newest.items) {
    const int64_t own = current.Get(item);
    int64_t merged = 0;
    if (itemsNotUsingDifMerge.contains(item) || !last) {
      merged = std::max<int64_t>(own, newestAmount);
    } else {
      // With 10 at the last synchronisation, 7 here and 15 there, the result is 12: 3 used here, 5
      // gained there.
      merged = own + newestAmount - last->Get(item);
    }
    // Two devices can spend the same stock: 10 before, 2 and 3 left, gives -5, stored as 0. The
    // 64-bit sum can't overflow before the clamp.
    current.Set(item, static_cast<int>(std::clamp<int64_t>(merged, 0, INT32_MAX)));
  }
}

void PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.Base<playerdata::IPersistableState>()
      .Mark(playerdata::SettingsProvider{"in", false})
      .Json("it", &PersistableState::items);
}

void PersistableState::MergeFromOther(const PersistableState& newest, const PersistableState* last) {
  merger.Merge(*this, newest, last);
}

// An amount stops at the largest that an int holds, as a merge keeps it.
void PersistableState::Add(std::string_view item, int amount) {
  int& held = items.GetOrAdd(item);
  held = AddAmounts(held, amount);
}
void PersistableState::Set(std::string_view item, int amount) { items.GetOrAdd(item) = amount; }
// InventoryService::Consume has made sure that enough is held.
void PersistableState::Consume(std::string_view item, int amount) { items.GetOrAdd(item) -= amount; }

}  // namespace tobrin::economy
