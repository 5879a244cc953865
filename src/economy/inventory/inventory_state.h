#pragma once

#include <set>
#include <string>
#include <string_view>

#include "base/ordered_map.h"
#include "playerdata/settings/settings_provider.h"

namespace tobrin::economy {

class PersistableState;

class IPersistableStateMerger {
 public:
  virtual ~IPersistableStateMerger() = default;
  virtual void Merge(PersistableState& current, const PersistableState& newest, const PersistableState* last) = 0;
};

// Per item: what this device and the other devices changed since the last synchronisation both count (current + newest
// - last); lives, which regenerate on each device, take the larger amount. Without an earlier copy the larger wins too.
class PersistableStateMerger final : public IPersistableStateMerger {
 public:
  void Merge(PersistableState& current, const PersistableState& newest, const PersistableState* last) override;

  std::set<std::string, std::less<>> itemsNotUsingDifMerge{"Life"};
};

// The inventory's part of the save game ("in"). Every amount that was ever stored stays, also at 0.
class PersistableState final : public playerdata::IPersistableStateOf<PersistableState> {
 public:
  static void Describe(TypeBuilder<PersistableState>& type);

  void MergeFromOther(const PersistableState& newest, const PersistableState* last) override;

  // These change the map and nothing else.
  void Add(std::string_view item, int amount);
  bool HasItem(std::string_view item) const { return items.Contains(item); }
  int Get(std::string_view item) const { return items.GetOr(item, 0); }
  void Set(std::string_view item, int amount);
  void Consume(std::string_view item, int amount);

  OrderedMap<std::string, int> items;

 private:
  PersistableStateMerger merger;
};

}  // namespace tobrin::economy
