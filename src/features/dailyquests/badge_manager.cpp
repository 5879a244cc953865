/*
 * Keeps the badge amounts in a map that is loaded once on construction. Setting or clearing a
 * badge changes the map, stores all of it and then raises the event, so listeners already read the
 * new state.
 */
#include "features/dailyquests/badge_manager.h"

#include <cmath>

#include "base/json.h"
#include "base/type_builder.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::features {

void BadgeManager::Describe(TypeBuilder<BadgeManager>& type) { type.FullName("BadgeManager").Base<Object>(); }

BadgeManager::BadgeManager() {
  const JsonValue stored = ParseJson(QuorvelPlayerPrefs::GetSignedString(kPersistKey));
  const auto map = stored.TryMap();
  if (!map) return;
  for (const auto& [name, value] : *map) {
    // A fraction is cut toward zero, as the amounts were always whole.
    if (const auto number = value.TryDouble(); number && std::isfinite(*number) && std::abs(*number) < 2e9) {
      // The limit of 2e9 lies below the int maximum of 2147483647, so the cast cannot overflow; an
      // entry of 3e9 is skipped while the others still load.
      badges[name] = static_cast<int>(*number);
    }
  }
}

void BadgeManager::SetBadge(std::string_view name, int amount) {
  badges[std::string(name)] = amount;
  Store();
  BadgeStateChanged.Raise(name, amount);
}

void BadgeManager::ClearBadge(std::string_view name) {
  // A name that was not set still leads to a store and an event with 0.
  if (const auto found = badges.find(name); found != badges.end()) badges.erase(found);
  Store();
  BadgeStateChanged.Raise(name, 0);
}

int BadgeManager::GetBadgeAmount(std::string_view name) const {
  const auto found = badges.find(name);
  return found == badges.end() ? 0 : found->second;
}

void BadgeManager::Store() const {
  Hashtable table;
  for (const auto& [name, amount] : badges) table.Set(name, amount);
  QuorvelPlayerPrefs::SetSignedString(kPersistKey, WriteJson(table));
}

}  // namespace tobrin::features
