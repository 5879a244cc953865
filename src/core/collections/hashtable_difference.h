#pragma once

#include <string>
#include <string_view>

#include "base/function_ref.h"
#include "base/json.h"

// What must be done to one JSON tree to turn it into another, as dotted paths such as "root.outer.inner".
namespace tobrin::core::HashtableDifference {

enum class CallbackResult { Continue, Break };

// The value is the one to store at the path, or true for a deletion. It must change neither tree.
using Callback = FunctionRef<CallbackResult(const std::string& path, bool isDeleted, const JsonValue& value)>;

// False when the callback broke off the walk.
bool EnumerateDifferences(const Hashtable& currentTable, const Hashtable& newTable, std::string_view rootPath,
                          Callback callback);
bool AnyDifference(const Hashtable& currentTable, const Hashtable& newTable);
void CollectDiffPaths(const Hashtable& currentTable, const Hashtable& newTable, std::string_view rootPath,
                      Hashtable pathsToChange, Hashtable pathsToRemove);

// By their texts: the number 5 equals "5".
bool IsValuesEqual(const JsonValue& a, const JsonValue& b);
// Elements must be of one kind and equal by content. A nested table with a key that holds a dot is compared whole, and
// sent whole, since its key cannot be part of a path.
bool IsArrayListsEqual(const ArrayList& a, const ArrayList& b);

}  // namespace tobrin::core::HashtableDifference
