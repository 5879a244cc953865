/*
 * Walks two JSON tables side by side and hands each difference to a callback with its path;
 * AnyDifference and CollectDiffPaths are the same walk with other callbacks. At each level the new
 * table's keys come first, then the keys that only the current table has. Tables under the same
 * key are entered, unless a key directly in either holds a dot.
 */
#include "core/collections/hashtable_difference.h"

#include <algorithm>

#include "core/json/text_form.h"

namespace tobrin::core::HashtableDifference {
namespace {

// Of one kind and equal by content: a copy of a saved table that went through JSON equals the original.
bool IsSameElement(const JsonValue& a, const JsonValue& b) { return a.GetKind() == b.GetKind() && a == b; }

// A path is split at its dots, so a table with a key that holds one can only be sent whole.
bool HasDottedKey(const Hashtable& table) {
  // Looks only at this table's own keys; deeper tables are checked when the walk reaches them.
  return std::ranges::any_of(table, [](const auto& entry) { return entry.first.find('.') != std::string::npos; });
}

// Lists are compared strictly and other values loosely: 5 against "5" is unchanged, but [5]
// against ["5"] is a change.
bool IsUnchanged(const JsonValue& current, const JsonValue& value) {
  if (current.IsList() && value.IsList()) return IsArrayListsEqual(current.AsList(), value.AsList());
  return IsValuesEqual(current, value);
}

}  // namespace

bool EnumerateDifferences(const Hashtable& currentTable, const Hashtable& newTable, std::string_view rootPath,
                          Callback callback) {
  // Adds no dot of its own, so a root path that is not empty must end in one: "root." and "outer"
  // give "root.outer".
  const auto pathOf = [&](const std::string& key) { return std::string(rootPath) + key; };
  for (const auto& [key, value] : newTable) {
    const JsonValue* current = currentTable.Find(key);
    if (current && current->IsMap() && value.IsMap() && !HasDottedKey(current->AsMap()) &&
        !HasDottedKey(value.AsMap())) {
      // A Break inside the nested table must end the outer walk too, so its false is passed on.
      if (!EnumerateDifferences(current->AsMap(), value.AsMap(), pathOf(key) + ".", callback)) return false;
    } else if (current && current->IsMap() && value.IsMap()) {
      if (AnyDifference(current->AsMap(), value.AsMap()) &&
          callback(pathOf(key), false, value) == CallbackResult::Break) {
        return false;
      }
    } else if (!current || !IsUnchanged(*current, value)) {
      if (callback(pathOf(key), false, value) == CallbackResult::Break) return false;
    }
  }
  for (const auto& [key, value] : currentTable) {
    if (!newTable.Contains(key) && callback(pathOf(key), true, true) == CallbackResult::Break) return false;
  }
  return true;
}

bool AnyDifference(const Hashtable& currentTable, const Hashtable& newTable) {
  // Breaks at the first difference, so a false from the walk means that there was one.
  return !EnumerateDifferences(currentTable, newTable, "", [](auto&&...) { return CallbackResult::Break; });
}

void CollectDiffPaths(const Hashtable& currentTable, const Hashtable& newTable, std::string_view rootPath,
                      Hashtable pathsToChange, Hashtable pathsToRemove) {
  EnumerateDifferences(currentTable, newTable, rootPath,
                       [&](const std::string& path, bool isDeleted, const JsonValue& value) {
                         (isDeleted ? pathsToRemove : pathsToChange).Set(path, value);
                         return CallbackResult::Continue;
                       });
}

// When either side is null, a list or a table, plain equality decides instead of the texts.
bool IsValuesEqual(const JsonValue& a, const JsonValue& b) {
  const auto isScalar = [](const JsonValue& value) { return value.IsBool() || value.IsNumber() || value.IsString(); };
  return isScalar(a) && isScalar(b) ? TextForm(a) == TextForm(b) : a == b;
}

bool IsArrayListsEqual(const ArrayList& a, const ArrayList& b) { return std::ranges::equal(a, b, IsSameElement); }

}  // namespace tobrin::core::HashtableDifference
