/*
 * Keeps the registered types grouped by module for listing, and indexed by type id and by name for
 * lookup. The indexes hold views and pointers into the Type objects, so each one has to outlive
 * the registry.
 */
#include "base/type_registry.h"

#include <algorithm>

#include <fmt/format.h>

namespace tobrin::base {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry& registry = *new TypeRegistry;  // never destroyed: workers may outlive main
  return registry;
}

void TypeRegistry::BeginModule(std::string_view name) {
  // For an unknown name the search stops at the end, which is the index the new module is about to
  // get. A known name resumes its module.
  current = std::ranges::find(modules, name, &Module::name) - modules.begin();
  if (current == modules.size()) modules.push_back({.name = std::string(name)});
}

void TypeRegistry::Add(const Type& type) {
  if (byId.contains(type.id)) return;
  if (frozen) throw InvalidOperationError(fmt::format("{} comes too late: the types are frozen.", type.fullName));
  if (modules.empty()) BeginModule(kMainModule);
  modules[current].types.push_back(&type);
  byId.emplace(type.id, &type);
  byName.emplace(type.name, &type);
  // A type whose two names are equal is entered once, since a second entry would make Find call
  // its name ambiguous.
  if (type.fullName != type.name) byName.emplace(type.fullName, &type);
}

const Type* TypeRegistry::Find(const std::type_info& id) const {
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

const Type* TypeRegistry::Find(std::string_view name) const {
  const auto [first, last] = byName.equal_range(name);
  if (first == last) return nullptr;
  if (const auto second = std::next(first); second != last) {
    throw ArgumentError(
        fmt::format("\"{}\" may mean {} or {}.", name, first->second->fullName, second->second->fullName));
  }
  return first->second;
}

const Type* FindRegisteredType(const std::type_info& id) { return TypeRegistry::Global().Find(id); }

}  // namespace tobrin::base
