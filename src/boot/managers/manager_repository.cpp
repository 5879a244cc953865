/*
 * Keeps one process-wide map from a type to the object registered under it, with that object's
 * IManager pointer beside it when there is one. Add fills the map, Find and Require look things up
 * in it, and SetupManagers walks it to notify the managers. The map belongs to no instance, so
 * constructing another repository empties it for every reader.
 */
#include "boot/managers/manager_repository.h"

#include <typeindex>

#include <fmt/format.h>

#include "base/ordered_map.h"
#include "base/player_text.h"
#include "base/type_name.h"

namespace tobrin::boot {
namespace {

// The object pointer owns, while the manager pointer only borrows, so it stays valid no longer
// than the ownership beside it.
struct Entry {
  std::shared_ptr<void> object;  // points at the key's type
  IManager* manager = nullptr;
};

OrderedMap<std::type_index, Entry>& Managers() {
  static auto& managers = *new OrderedMap<std::type_index, Entry>;  // never destroyed: managers live for the process
  return managers;
}

}  // namespace

// The old managers go after the map is empty, since their destructors may still ask it.
ManagerRepository::ManagerRepository() { std::exchange(Managers(), {}); }

void ManagerRepository::SetupManagers() {
  // A copy, so a manager that registers another one from its callback can't disturb the loop. One
  // added that way isn't told by this pass.
  const auto entries = Managers();
  for (const Entry& entry : entries.Values()) {
    if (entry.manager) entry.manager->ManagersConstructed();
  }
}

void ManagerRepository::Add(const std::type_info& key, std::shared_ptr<void> object, IManager* manager) {
  if (!Managers().TryAdd(key, {std::move(object), manager})) {
    throw WithPlayerText<ArgumentError>(
        {{PlayerTextSource("A manager is already registered as {0}."), {QualifiedName(key)}}});
  }
}

const std::shared_ptr<void>* ManagerRepository::Find(const std::type_info& key) {
  const Entry* entry = Managers().Find(key);
  return entry ? &entry->object : nullptr;
}

const std::shared_ptr<void>& ManagerRepository::Require(const std::type_info& key) {
  const std::shared_ptr<void>* object = Find(key);
  if (!object) {
    throw WithPlayerText<KeyError>({{PlayerTextSource("No manager is registered as {0}."), {QualifiedName(key)}}});
  }
  // A null may be filed on purpose under an explicit key, so a found entry still needs this second
  // test.
  if (!*object) ThrowNull(key);
  return *object;
}

void ManagerRepository::ThrowNull(const std::type_info& key) {
  throw WithPlayerText<NullError>({{PlayerTextSource("The manager {0} is null."), {QualifiedName(key)}}});
}

}  // namespace tobrin::boot
