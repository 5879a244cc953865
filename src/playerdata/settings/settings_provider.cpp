/*
 * Collects the marked provider classes into an ordered registry and turns single providers into
 * JSON and back. The registry's order is the one in which the store reads, writes and merges, and
 * its dependencies can hold a merge back further. The free functions work on one entry and keep no
 * state.
 */
#include "playerdata/settings/settings_provider.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "core/json/json_serializer.h"

namespace tobrin::playerdata {
namespace {

// The order of the game's own providers. Providers of other names follow them.
constexpr std::array<std::string_view, 17> kKnownOrder = {
    "ac", "privateSettings", "commonPublic", "bo",   "dq", "st", "cp", "tu", "vi", "gm", "in", "rer", "pb",
    "le", "lePublic",        "iap",          "fmps",
};

// An unknown name gives the array's size, 17, behind every known index. All such names tie, and
// the stable sort in Collect then keeps them in the order of registration.
size_t OrderOf(std::string_view name) {
  const auto known = std::ranges::find(kKnownOrder, name);
  return static_cast<size_t>(known - kKnownOrder.begin());
}

}  // namespace

SettingsProviderRegistry SettingsProviderRegistry::Collect(const TypeRegistry& types) {
  const Type& persistable = TypeOf<IPersistableState>();
  SettingsProviderRegistry registry;
  for (const TypeRegistry::Module& module : types.Modules()) {
    for (const Type* type : module.types) {
      // Only the class's own mark counts, not one that it inherits.
      const auto* mark = type->marks.Find<SettingsProvider>();
      if (!mark || !type->IsA(persistable) || registry.Find(*type)) continue;
      ProviderEntry entry{.type = type, .name = std::string(mark->Name), .isPublic = mark->IsPublic};
      for (const TypeGetter dependency : mark->MergeDependencies) {
        // Only the interface is checked, because the dependency's own entry may not have been
        // collected yet.
        if (!dependency().IsA(persistable)) {
          throw ArgumentError(
              "Merge dependency is not implementing IPersistableState! A merge dependency needs to implement the "
              "IPersistableState interface!");
        }
        entry.mergeDependencies.push_back(&dependency());
      }
      registry.entries.push_back(std::move(entry));
    }
  }
  std::ranges::stable_sort(registry.entries, {}, [](const ProviderEntry& entry) { return OrderOf(entry.name); });
  return registry;
}

const ProviderEntry* SettingsProviderRegistry::Find(const Type& type) const {
  const auto found = std::ranges::find(entries, &type, &ProviderEntry::type);
  return found == entries.end() ? nullptr : &*found;
}

void SettingsProviderRegistry::AddMergeDependency(const Type& provider, const Type& dependency) {
  const auto found = std::ranges::find(entries, &provider, &ProviderEntry::type);
  if (found == entries.end() || !Find(dependency)) {
    throw ArgumentError(
        fmt::format("A merge dependency joins two providers, and {} or {} is none", provider.name, dependency.name));
  }
  // Asking twice for the same dependency adds it once.
  if (std::ranges::find(found->mergeDependencies, &dependency) == found->mergeDependencies.end()) {
    found->mergeDependencies.push_back(&dependency);
  }
}

Instance CreateProvider(const ProviderEntry& entry) { return entry.type->Create(); }

Instance ReadProvider(const ProviderEntry& entry, const JsonValue& tree) {
  // Anything but a map, null included, becomes a default object. A map whose members have the
  // wrong kind may still throw from the mapper, and callers handle that.
  if (!tree.IsMap()) return CreateProvider(entry);
  Instance read = core::JsonSerializer::HashtableToObject(*entry.type, tree);
  return read ? read : CreateProvider(entry);
}

Hashtable WriteProvider(const Instance& provider) {
  return core::JsonSerializer::ObjectToHashtable(provider).value_or(Hashtable());
}

IPersistableState& AsPersistableState(const Instance& provider) {
  // The shared pointer made here ends with the return, so the caller's Instance must outlive the
  // reference.
  return *std::static_pointer_cast<IPersistableState>(provider.Require(TypeOf<IPersistableState>()));
}

}  // namespace tobrin::playerdata
