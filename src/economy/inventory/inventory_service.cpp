/*
 * Changes item amounts in the save game and tells the rest of the game about it. A call on the
 * store edits the current record and then runs through Propagate, which reports, notifies and
 * saves. Changes from a cloud merge take another path: the sync controller compares the merged
 * record with its snapshot, and the store only hands the differences on to its listeners. Both
 * paths share that snapshot, which is retaken after each change so that the store's own changes
 * don't pass for merged ones.
 */
#include "economy/inventory/inventory_service.h"

#include <cstdlib>

#include "base/error.h"
#include "base/type_builder.h"

namespace tobrin::economy {
namespace {

// Common base of the coin and item events. TotalAmount is what the player holds after the change,
// not the size of the change.
struct BasicItemsChangedEvent : BasicEvent {
  static void Describe(TypeBuilder<BasicItemsChangedEvent>& type) {
    using T = BasicItemsChangedEvent;
    type.Base<BasicEvent>().Field("TotalAmount", &T::TotalAmount).Field("ShopItemProduct", &T::ShopItemProduct);
  }
  RequiredParam<int> TotalAmount;
  RequiredParam<std::string> ShopItemProduct;
};

struct CoinsReceivedEvent : BasicItemsChangedEvent {
  static void Describe(TypeBuilder<CoinsReceivedEvent>& type) {
    using T = CoinsReceivedEvent;
    type.Base<BasicItemsChangedEvent>()
        .Mark(EventAttribute{"coinsReceived"})
        .Field("AmountReceived", &T::AmountReceived)
        .Field("TransactionId", &T::TransactionId)
        .Field("PurchaseSessionId", &T::PurchaseSessionId);
  }
  RequiredParam<int> AmountReceived;
  OptionalParam<std::string> TransactionId;
  OptionalParam<std::string> PurchaseSessionId;
};

struct CoinsUsedEvent : BasicItemsChangedEvent {
  static void Describe(TypeBuilder<CoinsUsedEvent>& type) {
    type.Base<BasicItemsChangedEvent>()
        .Mark(EventAttribute{"coinsUsed"})
        .Field("AmountUsed", &CoinsUsedEvent::AmountUsed);
  }
  // Positive, although the change behind it is negative.
  RequiredParam<int> AmountUsed;
};

// Adds the item's identifier, which the coin events do without because their event name already
// tells it.
struct ItemsChangedEvent : BasicItemsChangedEvent {
  static void Describe(TypeBuilder<ItemsChangedEvent>& type) {
    type.Base<BasicItemsChangedEvent>().Field("ItemType", &ItemsChangedEvent::ItemType);
  }
  RequiredParam<std::string> ItemType;
};

struct ItemsReceivedEvent : ItemsChangedEvent {
  static void Describe(TypeBuilder<ItemsReceivedEvent>& type) {
    using T = ItemsReceivedEvent;
    type.Base<ItemsChangedEvent>()
        .Mark(EventAttribute{"itemsReceived"})
        .Field("AmountReceived", &T::AmountReceived)
        .Field("TransactionId", &T::TransactionId)
        .Field("PurchaseSessionId", &T::PurchaseSessionId);
  }
  RequiredParam<int> AmountReceived;
  OptionalParam<std::string> TransactionId;
  OptionalParam<std::string> PurchaseSessionId;
};

struct ItemsUsedEvent : ItemsChangedEvent {
  static void Describe(TypeBuilder<ItemsUsedEvent>& type) {
    type.Base<ItemsChangedEvent>().Mark(EventAttribute{"itemsUsed"}).Field("AmountUsed", &ItemsUsedEvent::AmountUsed);
  }
  RequiredParam<int> AmountUsed;
};

struct UnlimitedItemActivatedEvent : BasicEvent {
  static void Describe(TypeBuilder<UnlimitedItemActivatedEvent>& type) {
    using T = UnlimitedItemActivatedEvent;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"unlimitedItemActivated"})
        .Field("ItemType", &T::ItemType)
        .Field("TimeUnlimited", &T::TimeUnlimited)
        .Field("CurrentlyActive", &T::CurrentlyActive)
        .Field("TotalTimeUnlimited", &T::TotalTimeUnlimited)
        .Field("ShopItemProduct", &T::ShopItemProduct);
  }
  RequiredParam<std::string> ItemType;
  RequiredParam<int> TimeUnlimited;
  RequiredParam<bool> CurrentlyActive;
  RequiredParam<int> TotalTimeUnlimited;
  RequiredParam<std::string> ShopItemProduct;
};

constexpr std::string_view kCoin = "Coin";

}  // namespace

InventorySettingsSyncController::InventorySettingsSyncController(playerdata::IUserSettings& userSettings)
    : userSettings(userSettings) {
  // Without this first snapshot, the first synchronisation would report every item in the record
  // as changed.
  CacheItems();
  userSettings.SettingsSynced.Add(this, &InventorySettingsSyncController::OnSettingsSynced);
}

// Copies the map, because a merge edits the record in place and a shared map would show no
// difference. With no record the snapshot becomes empty.
void InventorySettingsSyncController::CacheItems() {
  const auto state = userSettings.GetSettings<PersistableState>();
  snapshot = state ? state->items : OrderedMap<std::string, int>();
}

// With Coin 100 and Life 5 in the snapshot, and Coin 130, Life 5 and TicketGold 1 after the merge,
// this raises two notices: Coin with 130 and TicketGold with 1.
void InventorySettingsSyncController::OnSettingsSynced() {
  const auto state = userSettings.GetSettings<PersistableState>();
  if (!state) return;
  for (const auto& [item, amount] : state->items) {
    // An item that the snapshot lacks counts as changed, even at amount 0.
    const int* cached = snapshot.Find(item);
    if (!cached || *cached != amount)
      PersistableStateChanged.Raise({.Item = item, .ChangeByAmount = amount, .ProductOrCause = "merge"});
  }
  // Otherwise the next synchronisation would report the same differences again.
  CacheItems();
}

// The sign of the change picks the event, used or received. Coins have their own pair of events,
// and the other items share one that names the item.
void InventoryAnalyticsReporter::HandleInventoryChanged(int totalAmount, const ItemChangeInfo& info) {
  // A change of 0 gets here, for instance, when an Add finds the amount already at its upper
  // limit.
  if (!info.ProductOrCause || info.ChangeByAmount == 0) return;
  const std::string& tag = *info.ProductOrCause;
  const int amount = info.ChangeByAmount;
  if (info.Item == kCoin) {
    if (amount < 0) {
      CoinsUsedEvent event;
      event.TotalAmount = totalAmount;
      event.ShopItemProduct = tag;
      event.AmountUsed = std::abs(amount);
      analytics.LogEvent(event);
      externalAnalytics.Track("coins_used", Any(amount));
    } else {
      CoinsReceivedEvent event;
      event.TotalAmount = totalAmount;
      event.ShopItemProduct = tag;
      event.AmountReceived = amount;
      event.TransactionId = info.TransactionId;
      event.PurchaseSessionId = info.PurchaseSessionId;
      analytics.LogEvent(event);
    }
    // Without this return a coin change would be logged a second time as an item event.
    return;
  }
  if (amount < 0) {
    ItemsUsedEvent event;
    event.TotalAmount = totalAmount;
    event.ShopItemProduct = tag;
    event.ItemType = info.Item;
    event.AmountUsed = std::abs(amount);
    analytics.LogEvent(event);
  } else {
    ItemsReceivedEvent event;
    event.TotalAmount = totalAmount;
    event.ShopItemProduct = tag;
    event.ItemType = info.Item;
    event.AmountReceived = amount;
    event.TransactionId = info.TransactionId;
    event.PurchaseSessionId = info.PurchaseSessionId;
    analytics.LogEvent(event);
  }
}

// With 600 left and 1800 added, the event says that the item was already active and has 2400 in
// total; with nothing left before, it says inactive and 1800.
void InventoryAnalyticsReporter::HandleUnlimitedItemAdded(const ItemChangeInfo& info, int previousTimeLeft) {
  UnlimitedItemActivatedEvent event;
  event.ItemType = info.Item;
  event.TimeUnlimited = info.ChangeByAmount;
  event.CurrentlyActive = previousTimeLeft > 0;
  event.TotalTimeUnlimited = previousTimeLeft + info.ChangeByAmount;
  // A change without a tag is still logged here, unlike in HandleInventoryChanged.
  event.ShopItemProduct = info.ProductOrCause.value_or("");
  analytics.LogEvent(event);
}

InventoryService::InventoryService(std::shared_ptr<const IInventoryItemsDefinitions> definitions,
                                   playerdata::IUserSettings& userSettings,
                                   std::shared_ptr<IInventoryAnalyticsReporter> reporter,
                                   std::shared_ptr<IInventorySettingsSyncController> syncController)
    : definitions(std::move(definitions)),
      userSettings(userSettings),
      reporter(std::move(reporter)),
      syncController(std::move(syncController)) {
  // Raises the event and no more. Propagate would retake the snapshot while OnSettingsSynced is
  // still comparing with it, which would hide the remaining differences, and would log merged
  // amounts as received.
  this->syncController->PersistableStateChanged.Add(
      this, [this](const ItemChangeInfo& info) { InventoryChanged.Raise(info); });
}

// Throws rather than returning an empty record, so a missing inventory can't be mistaken for one
// without items. Use the reference at once and don't keep it.
PersistableState& InventoryService::State() const {
  const auto state = userSettings.GetSettings<PersistableState>();
  if (!state) throw InvalidOperationError("The save game holds no inventory.");
  return *state;
}

void InventoryService::Add(std::string_view item, int amount, std::optional<std::string> analyticsTag,
                           std::optional<std::string> purchaseSessionId,
                           std::optional<std::string> purchaseTransactionId) {
  // Checked before the definitions, so a negative amount throws for an unknown item too.
  if (amount < 0) throw ArgumentError("Should not Add Negative amount");
  if (!DoesItemExist(item)) return;
  PersistableState& state = State();
  // Read before the addition so that the notice carries the real difference: with 2147483640 held,
  // adding 10 stops at 2147483647 and reports 7.
  const int before = state.Get(item);
  state.Add(item, amount);
  // What the amount took of it: an amount stops at the largest that an int holds.
  Propagate({.Item = std::string(item),
             .ChangeByAmount = state.Get(item) - before,
             .ProductOrCause = std::move(analyticsTag),
             .PurchaseSessionId = std::move(purchaseSessionId),
             .TransactionId = std::move(purchaseTransactionId)});
}

void InventoryService::Consume(std::string_view item, int amount, std::optional<std::string> analyticsTag) {
  // A negative consumption would be an addition that no definition check saw.
  if (amount < 0) throw ArgumentError("Should not Consume Negative amount");
  PersistableState& state = State();
  // PersistableState::Consume subtracts without checking, so this line is what keeps the amount
  // from going below zero. With 3 held, consuming 5 leaves 3, with no notice and no save. An
  // unknown item holds 0 and ends here for any positive amount.
  if (state.Get(item) < amount) return;
  state.Consume(item, amount);
  Propagate({.Item = std::string(item), .ChangeByAmount = -amount, .ProductOrCause = std::move(analyticsTag)});
}

int InventoryService::GetAmount(std::string_view item) const { return State().Get(item); }

// Going from 80 to 50 sends a notice of 50, not -30, so a listener that tracks totals should read
// GetAmount instead of summing changes.
void InventoryService::Set(std::string_view item, int amount, std::optional<std::string> analyticsTag) {
  State().Set(item, amount);
  Propagate({.Item = std::string(item), .ChangeByAmount = amount, .ProductOrCause = std::move(analyticsTag)});
}

// Expects the record to be changed already, since it reads the new total from it. Analytics comes
// before the listeners, so the total logged is the one this change left, even if a listener
// changes the item again. The save comes last and so includes what listeners changed in the
// settings.
void InventoryService::Propagate(ItemChangeInfo change) {
  syncController->CacheItems();
  reporter->HandleInventoryChanged(GetAmount(change.Item), change);
  InventoryChanged.Raise(change);
  userSettings.SaveLocalSettings();
}

}  // namespace tobrin::economy
