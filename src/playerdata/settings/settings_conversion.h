#pragma once

#include <string_view>

#include "base/json.h"

// The layout of an older save format that four providers keep: their members stand directly in the settings table
// instead of under their own name. It also splits the inventory: in memory the inventory ("in") holds every item, while
// in a stored table the boosters live in the booster provider ("bo"), the tickets in the tournament provider ("tu") and
// only coins, lives and unlimited lives in flat members ("co", "li", "uli").
namespace tobrin::playerdata::SettingsConversionDefinition {

inline constexpr std::string_view kInventory = "in";
inline constexpr std::string_view kBoosters = "bo";
inline constexpr std::string_view kTournament = "tu";

// "iap", "commonPublic", "privateSettings" and "in".
bool IsOldFormat(std::string_view providerName);
bool IsInventoryItemABooster(std::string_view item);
// Whether the key is one of the flat members that a provider of the old format writes.
bool IsFlatMemberOf(std::string_view providerName, std::string_view key);

// Writes a flat provider, given as the mapper writes it, into the table. Only "in" leaves members out: of its items
// just coins, lives and unlimited lives are written.
void ChangeNewToOldFormat(std::string_view providerName, const Hashtable& provider, Hashtable& table);
// The provider as the mapper reads it, built from the table's flat members and their defaults. Throws
// InvalidCastError for a member of the wrong kind.
Hashtable ChangeOldToNewFormat(std::string_view providerName, const Hashtable& table);

// On the providers of a private table that was just read, before they are decoded: booster and ticket counts move into
// the inventory, replacing its counts, and are emptied where they were. Any of the three may be null.
void ArrangeItemsInInventory(Hashtable* inventory, Hashtable* boosters, Hashtable* tournament);
// On the providers of a private table that is being built: the inventory's booster and ticket counts are copied back.
void MoveItemsFromInventory(const Hashtable& inventory, Hashtable* boosters, Hashtable* tournament);

// The default when the key is missing, else the value converted. Throws InvalidCastError when it cannot be.
bool SafeGetFromHashtable(const Hashtable& table, std::string_view key, bool defaultValue);
int SafeGetFromHashtable(const Hashtable& table, std::string_view key, int defaultValue);
float SafeGetFromHashtable(const Hashtable& table, std::string_view key, float defaultValue);

}  // namespace tobrin::playerdata::SettingsConversionDefinition
