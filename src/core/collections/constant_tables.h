#pragma once

#include <string>
#include <vector>

#include "base/type_builder.h"

// The values that a type lists with `Constant(...)` in its description: its own in that order, then those of its bases.
namespace tobrin::core::CollectionExtensions {

template <class Value>
struct NamesAndValues {
  std::vector<std::string> names;
  std::vector<Value> values;
};

// Throws InvalidCastError when a constant is no `valueType`.
std::vector<const Member*> FindConstants(const Type& type, const Type& valueType);

template <class Value>
NamesAndValues<Value> GetConstNamesAndValues(const Type& type) {
  NamesAndValues<Value> table;
  for (const Member* constant : FindConstants(type, TypeOf<Value>())) {
    table.names.push_back(constant->name);
    table.values.push_back(*static_cast<const Value*>(constant->staticAddress));
  }
  return table;
}

template <class T, class Value>
NamesAndValues<Value> GetConstNamesAndValues() {
  return GetConstNamesAndValues<Value>(TypeOf<T>());
}

// For a type whose constants are of its own kind.
template <class T>
NamesAndValues<T> GetStaticReadonlyNamesAndValues() {
  return GetConstNamesAndValues<T, T>();
}

std::vector<std::string> GetNonEmptyConstStringValues(const Type& type);

}  // namespace tobrin::core::CollectionExtensions
