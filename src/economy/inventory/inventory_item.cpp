/*
 * Defines the inventory's items, the amounts and packages made of them, and the assets that
 * describe them. The Describe functions tie fields to the names used in data. An item's text id
 * links everything: amounts carry it, and the definitions look up an asset by it. Initialize must
 * run before those lookups, because it builds the index they read from the list of items.
 */
#include "economy/inventory/inventory_item.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "views/localization/l.h"

namespace tobrin::economy {

void Describe(TypeBuilder<TournamentRank>& type) {
  using enum TournamentRank;
  type.Values({{"None", None}, {"Bronze", Bronze}, {"Silver", Silver}, {"Gold", Gold}});
}

std::string_view TicketItemOf(TournamentRank rank) {
  switch (rank) {
    case TournamentRank::Bronze: return InventoryItem::TicketBronze;
    case TournamentRank::Silver: return InventoryItem::TicketSilver;
    case TournamentRank::Gold: return InventoryItem::TicketGold;
    case TournamentRank::None: break;
  }
  // Reached for no rank, so callers must expect an empty id.
  return "";
}
std::vector<std::string> InventoryItem::GetInventoryItems() {
  return {std::string(UnlimitedLives),
          std::string(PiecePainter),
          std::string(PowerPieces),
          std::string(ExtraMoves),
          std::string(ColorDestroyer),
          std::string(RadiusDestroyer),
          std::string(TicketGold),
          std::string(TicketSilver),
          std::string(TicketBronze),
          std::string(Coin),
          std::string(Life)};
}

void ItemAmount::Describe(TypeBuilder<ItemAmount>& type) {
  // The JSON key for the id is "Type", unlike the field's name; changing it would change the data
  // format.
  type.Json("Type", &ItemAmount::ItemId).Json("Amount", &ItemAmount::Amount);
}

// Reads the first match and does not add up duplicates: for Coin 5 and Coin 3 it gives 5. Merge
// the list first when an item may occur twice.
int ItemAmount::GetAmount(const std::vector<ItemAmount>& list, std::string_view item) {
  const auto found = std::ranges::find(list, item, &ItemAmount::ItemId);
  return found == list.end() ? 0 : found->Amount;
}

// Adds the amounts of equal ids, in the order in which the ids first appear: Coin 5, Life 1, Coin
// 3 gives Coin 8, Life 1.
std::vector<ItemAmount> ItemAmount::GetMergedItems(const std::vector<ItemAmount>& list) {
  std::vector<ItemAmount> merged;
  for (const ItemAmount& entry : list) {
    const auto found = std::ranges::find(merged, entry.ItemId, &ItemAmount::ItemId);
    if (found == merged.end()) {
      merged.push_back(entry);
    } else {
      found->Amount += entry.Amount;
    }
  }
  return merged;
}

void ItemPackage::Describe(TypeBuilder<ItemPackage>& type) { type.Json("Items", &ItemPackage::Items); }

void InventoryItemMetaData::Describe(TypeBuilder<InventoryItemMetaData>& type) {
  using T = InventoryItemMetaData;
  type.Base<Asset>().Field("Title", &T::Title).Field("Description", &T::Description);
  type.Field("IconSpriteName", &T::IconSpriteName);
}

std::string InventoryItemMetaData::GetFormattedString(int value) const {
  // The pattern puts the amount after an "x", such as "x5", unless a translation words it
  // differently.
  return Format(L::GetOrSource(L::Source("x{0}")), value);
}

void UnlimitedItemMetaData::Describe(TypeBuilder<UnlimitedItemMetaData>& type) {
  type.Base<InventoryItemMetaData>().Field("CorrespondingItem", &UnlimitedItemMetaData::CorrespondingItem);
}

// Here the value is a duration in seconds, not a count.
std::string UnlimitedItemMetaData::GetFormattedString(int value) const {
  try {
    return L::FormatSecondsAsColumnSeparated(value, "", TimeFormatOptions::DetailedHoursFormatting);
  } catch (const InvalidOperationError&) {
    // A plain text for when the localized format throws: 5400 gives "1h30m". Seconds short of a
    // minute are dropped.
    return fmt::format("{}h{}m", value / 3600, value % 3600 / 60);
  }
}

void InventoryItemsDefinitions::Describe(TypeBuilder<InventoryItemsDefinitions>& type) {
  type.Base<Asset>().Field("items", &InventoryItemsDefinitions::items);
}

void InventoryItemsDefinitions::Initialize() {
  // Starts from an empty index, so calling this again after `items` has changed leaves no old
  // entries.
  dictionary.emplace();
  for (const auto& item : items) {
    // An empty entry in the list has no name to index, so it is passed over.
    if (item) dictionary->Set(item->name, item);
  }
}

std::shared_ptr<const InventoryItemMetaData> InventoryItemsDefinitions::GetItemMetaData(std::string_view item) const {
  // Null therefore means either an unknown item or definitions not yet initialized.
  if (!dictionary) return nullptr;
  const auto* found = dictionary->Find(item);
  return found ? *found : nullptr;
}

std::vector<std::shared_ptr<const InventoryItemMetaData>> InventoryItemsDefinitions::GetAllItemsMetaData() const {
  std::vector<std::shared_ptr<const InventoryItemMetaData>> all;
  // Before Initialize the result is an empty list, even if `items` is filled.
  if (dictionary) {
    for (const auto& [name, item] : *dictionary) all.push_back(item);
  }
  return all;
}

}  // namespace tobrin::economy
