/*
 * Translates providers between the nested map that the mapper reads and the flat members of a
 * stored table, and moves item counts between the inventory, the boosters and the tournament. The
 * constant tables at the top drive every conversion, so a new flat member or ticket is one more
 * row there. When a table is read, ChangeOldToNewFormat builds the nested providers and
 * ArrangeItemsInInventory then gathers the counts. When one is written, MoveItemsFromInventory has
 * to run before ChangeNewToOldFormat, which drops boosters and tickets from the inventory.
 */
#include "playerdata/settings/settings_conversion.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/error.h"

namespace tobrin::playerdata::SettingsConversionDefinition {
namespace {

template <class Range, class Value, class Projection = std::identity>
bool Contains(const Range& range, const Value& value, Projection projection = {}) {
  return std::ranges::find(range, value, projection) != std::ranges::end(range);
}

constexpr std::string_view kItems = "it";
constexpr std::string_view kBoosterCounts = "inv";

enum class Kind { Bool, Int, Float };

struct FlatMember {
  std::string_view key;
  Kind kind;
  // A double holds the default of all three kinds, and ReadFlat casts it back. No row below sets
  // one, so a missing flat member reads as false or 0.
  double defaultValue = 0;
};

struct OldFormat {
  std::string_view name;
  std::span<const FlatMember> members;
};

constexpr FlatMember kPublicMembers[] = {
    {"tsp", Kind::Float}, {"sp", Kind::Int},   {"at", Kind::Int},  {"mrl", Kind::Int},
    {"ldq", Kind::Int},   {"vip", Kind::Bool}, {"cha", Kind::Int}, {"chl", Kind::Int},
};
constexpr FlatMember kPrivateMembers[] = {
    {"lu", Kind::Bool}, {"ft", Kind::Bool}, {"fi", Kind::Bool}, {"fy", Kind::Bool}};
constexpr FlatMember kPurchaseMembers[] = {{"pu", Kind::Bool}};

// The inventory has no members here because its flat names stand in kReferences. It still needs
// its row, or IsOldFormat would deny it and FormatOf would throw.
constexpr OldFormat kOldFormats[] = {
    {"iap", kPurchaseMembers},
    {"commonPublic", kPublicMembers},
    {"privateSettings", kPrivateMembers},
    {kInventory, {}},
};

// The items whose counts are flat members, with the names of those members.
struct Reference {
  std::string_view item;
  std::string_view member;
  int defaultValue;
};
// The number is the count that a table without the member gives: an empty table reads as 0 coins
// but 4 lives.
constexpr Reference kReferences[] = {{"Coin", "co", 0}, {"Life", "li", 4}, {"UnlimitedLives", "uli", 0}};

constexpr std::string_view kBoosterItems[] = {"PiecePainter", "PowerPieces", "ExtraMoves", "ColorDestroyer",
                                              "RadiusDestroyer"};

struct Ticket {
  std::string_view item;
  std::string_view member;
};
constexpr Ticket kTickets[] = {{"TicketBronze", "bt"}, {"TicketSilver", "st"}, {"TicketGold", "gt"}};

const OldFormat& FormatOf(std::string_view name) {
  const auto found = std::ranges::find(kOldFormats, name, &OldFormat::name);
  if (found == std::end(kOldFormats)) throw ArgumentError(std::string(name) + " is not kept in the old format");
  return *found;
}

JsonValue ReadFlat(const Hashtable& table, const FlatMember& member) {
  switch (member.kind) {
    case Kind::Bool: return SafeGetFromHashtable(table, member.key, member.defaultValue != 0);
    case Kind::Int: return SafeGetFromHashtable(table, member.key, static_cast<int>(member.defaultValue));
    case Kind::Float: return SafeGetFromHashtable(table, member.key, static_cast<float>(member.defaultValue));
  }
  return {};
}

// The member of that name as a map of its own, made when it is missing or of another kind.
Hashtable MapMember(Hashtable& owner, std::string_view key) {
  // Callers fill the returned map and never set it back, so it must share its content with the one
  // stored in the owner.
  if (const auto existing = owner[key].TryMap()) return *existing;
  Hashtable made;
  owner.Set(std::string(key), made);
  return made;
}

}  // namespace

bool IsOldFormat(std::string_view providerName) { return Contains(kOldFormats, providerName, &OldFormat::name); }

bool IsInventoryItemABooster(std::string_view item) { return Contains(kBoosterItems, item); }

bool IsFlatMemberOf(std::string_view providerName, std::string_view key) {
  // Asked first, since the inventory's own member list is empty: "co" is a flat member of "in",
  // while "it" is not.
  if (providerName == kInventory) return Contains(kReferences, key, &Reference::member);
  return IsOldFormat(providerName) && Contains(FormatOf(providerName).members, key, &FlatMember::key);
}

void ChangeNewToOldFormat(std::string_view providerName, const Hashtable& provider, Hashtable& table) {
  // Called just for its ArgumentError on a name that is not in the old format.
  FormatOf(providerName);
  if (providerName != kInventory) {
    for (const auto& [key, value] : provider) table.Set(key, value);
    return;
  }
  const Hashtable items = provider[kItems].TryMap().value_or(Hashtable());
  for (const Reference& reference : kReferences) {
    // An item that the inventory lacks leaves the table's member untouched. Items {"Coin": 50,
    // "PowerPieces": 2} write "co" as 50 and nothing else.
    if (const JsonValue* count = items.Find(reference.item)) table.Set(std::string(reference.member), *count);
  }
}

Hashtable ChangeOldToNewFormat(std::string_view providerName, const Hashtable& table) {
  const OldFormat& format = FormatOf(providerName);
  Hashtable provider;
  if (providerName == kInventory) {
    Hashtable items;
    // Every reference gets a count, so an empty table gives Coin 0, Life 4 and UnlimitedLives 0.
    for (const Reference& reference : kReferences) {
      items.Set(std::string(reference.item), SafeGetFromHashtable(table, reference.member, reference.defaultValue));
    }
    provider.Set(std::string(kItems), items);
    return provider;
  }
  for (const FlatMember& member : format.members) provider.Set(std::string(member.key), ReadFlat(table, member));
  return provider;
}

void ArrangeItemsInInventory(Hashtable* inventory, Hashtable* boosters, Hashtable* tournament) {
  if (!inventory) return;
  Hashtable items = MapMember(*inventory, kItems);
  if (boosters) {
    if (const auto counts = (*boosters)[kBoosterCounts].TryMap()) {
      for (const auto& [item, count] : *counts) items.Set(item, count);
    }
    boosters->Set(std::string(kBoosterCounts), Hashtable());
  }
  if (tournament) {
    for (const Ticket& ticket : kTickets) {
      // A ticket member that is missing sets the count to 0, even over one that the inventory
      // already had. With "bt" at 3, TicketBronze becomes 3 and "bt" 0.
      items.Set(std::string(ticket.item), SafeGetFromHashtable(*tournament, ticket.member, 0));
      tournament->Set(std::string(ticket.member), 0);
    }
  }
}

void MoveItemsFromInventory(const Hashtable& inventory, Hashtable* boosters, Hashtable* tournament) {
  const Hashtable items = inventory[kItems].TryMap().value_or(Hashtable());
  if (boosters) {
    Hashtable counts = MapMember(*boosters, kBoosterCounts);
    // The inventory keeps its own counts. Boosters that it does not hold keep the count already in
    // the booster map.
    for (const auto& [item, count] : items) {
      if (IsInventoryItemABooster(item)) counts.Set(item, count);
    }
  }
  if (tournament) {
    for (const Ticket& ticket : kTickets) {
      if (const JsonValue* count = items.Find(ticket.item)) tournament->Set(std::string(ticket.member), *count);
    }
  }
}

bool SafeGetFromHashtable(const Hashtable& table, std::string_view key, bool defaultValue) {
  const JsonValue* value = table.Find(key);
  if (!value) return defaultValue;
  // Flags stored as numbers are accepted too: 1 reads as true, 0 as false.
  if (value->IsNumber()) return value->AsDouble() != 0;
  return value->AsBool();
}

int SafeGetFromHashtable(const Hashtable& table, std::string_view key, int defaultValue) {
  const JsonValue* value = table.Find(key);
  return value ? value->AsInt() : defaultValue;
}

float SafeGetFromHashtable(const Hashtable& table, std::string_view key, float defaultValue) {
  const JsonValue* value = table.Find(key);
  return value ? value->AsFloat() : defaultValue;
}

}  // namespace tobrin::playerdata::SettingsConversionDefinition
