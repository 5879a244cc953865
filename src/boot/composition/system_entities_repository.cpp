/*
 * Stores what the systems offer, keyed by declared type, and keeps the systems themselves alive.
 * Lookups go by exact key or by every key that leads to the wanted type.
 */
#include "boot/composition/system_entities_repository.h"

#include <fmt/format.h>

#include "base/player_text.h"

namespace tobrin::boot {

void SystemEntitiesRepository::Add(const Type& type, Instance value) {
  // A type can have one result, so a second system that offers the same declared type fails here
  // rather than replacing the first.
  if (!buildResults.TryAdd(&type, std::move(value)))
    throw WithPlayerText<InvalidOperationError>({{PlayerTextSource("{0} is already created!"), {type.fullName}}});
}

void SystemEntitiesRepository::AddBuildResultsFromSystem(const BuildMethod& method, BuiltSystem system) {
  const std::vector<Instance> results = Keep(std::move(system)).results;
  // Both lists come from the same walk over the system's shared_ptr fields, so equal indexes mean
  // the same field.
  for (size_t field = 0; field < results.size(); ++field) Add(method.results[field](), results[field]);
}

BuiltSystem SystemEntitiesRepository::Keep(BuiltSystem system) {
  // The record owns the system struct, and so also the fields that are kept but not offered.
  systems.push_back(system.record);
  return system;
}

const Instance& SystemEntitiesRepository::GetBuildResult(const Type& type) const {
  if (const Instance* result = buildResults.Find(&type)) return *result;
  throw WithPlayerText<KeyError>({{PlayerTextSource("Could not find build result of type {0}"), {type.fullName}}});
}

std::vector<Instance> SystemEntitiesRepository::GetBuildResultsAssignableFrom(const Type& type) const {
  std::vector<Instance> results;
  for (const auto& [key, value] : buildResults) {
    // Tests the key and not the object's own class: an object offered as one interface is not
    // found through another that only its class implements.
    if (key->IsA(type)) results.push_back(value);
  }
  return results;
}

Instance SystemEntitiesRepository::GetOnlyBuildResult(const Type& type) const {
  // An exact key wins even when other results would also fit.
  if (HasResult(type)) return GetBuildResult(type);
  const std::vector<Instance> results = GetBuildResultsAssignableFrom(type);
  if (results.size() == 1) return results.front();
  if (results.empty()) {
    throw WithPlayerText<KeyError>({{PlayerTextSource("{0} does not exist as a build result. Are you sure you are "
                                                      "building all the required systems?"),
                                     {type.fullName}}});
  }
  throw WithPlayerText<InvalidOperationError>(
      {{PlayerTextSource("{0} has several build results. This is not allowed. Figure out why more than one build "
                         "results exists for this type."),
        {type.fullName}}});
}

}  // namespace tobrin::boot
