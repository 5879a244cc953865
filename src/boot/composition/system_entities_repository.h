#pragma once

#include <memory>
#include <vector>

#include "base/ordered_map.h"
#include "boot/composition/system_builder.h"

namespace tobrin::boot {

// The build results: every seed and every field of every system, by type, in the order they came. It owns the systems.
class SystemEntitiesRepository {
 public:
  // An empty value is accepted; a type that is there already is an InvalidOperationError.
  void Add(const Type& type, Instance value);
  void AddBuildResultsFromSystem(const BuildMethod& method, BuiltSystem system);
  BuiltSystem Keep(BuiltSystem system);

  bool HasResult(const Type& type) const { return buildResults.Contains(&type); }
  // Throws KeyError when nothing is stored under exactly that type.
  const Instance& GetBuildResult(const Type& type) const;
  // One value for each key that is, derives from or implements the type.
  std::vector<Instance> GetBuildResultsAssignableFrom(const Type& type) const;
  // The value under the type itself, or else under the one key that is assignable to it.
  Instance GetOnlyBuildResult(const Type& type) const;
  const OrderedMap<const Type*, Instance>& GetAllBuildResults() const { return buildResults; }

  template <class T>
  std::shared_ptr<T> GetBuildResult() const {
    return GetBuildResult(TypeOf<T>()).template As<T>();
  }

  void AddToBuildOrder(const Type& systemBuilderType) { buildOrder.push_back(&systemBuilderType); }
  const std::vector<const Type*>& GetBuildOrder() const { return buildOrder; }

 private:
  OrderedMap<const Type*, Instance> buildResults;
  std::vector<const Type*> buildOrder;
  std::vector<Instance> systems;
};

}  // namespace tobrin::boot
