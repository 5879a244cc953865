#include "boot/composition/system_entities_repository.h"

#include <fmt/format.h>

namespace tobrin::boot {

void SystemEntitiesRepository::Add(const Type& type, Instance value) {
  if (!buildResults.TryAdd(&type, std::move(value)))
    throw InvalidOperationError(type.fullName + " is already created!");
}

void SystemEntitiesRepository::AddBuildResultsFromSystem(const BuildMethod& method, BuiltSystem system) {
  const std::vector<Instance> results = Keep(std::move(system)).results;
  for (size_t field = 0; field < results.size(); ++field) Add(method.results[field](), results[field]);
}

BuiltSystem SystemEntitiesRepository::Keep(BuiltSystem system) {
  systems.push_back(system.record);
  return system;
}

const Instance& SystemEntitiesRepository::GetBuildResult(const Type& type) const {
  if (const Instance* result = buildResults.Find(&type)) return *result;
  throw KeyError("Could not find build result of type " + type.fullName);
}

std::vector<Instance> SystemEntitiesRepository::GetBuildResultsAssignableFrom(const Type& type) const {
  std::vector<Instance> results;
  for (const auto& [key, value] : buildResults) {
    if (key->IsA(type)) results.push_back(value);
  }
  return results;
}

Instance SystemEntitiesRepository::GetOnlyBuildResult(const Type& type) const {
  if (HasResult(type)) return GetBuildResult(type);
  const std::vector<Instance> results = GetBuildResultsAssignableFrom(type);
  if (results.size() == 1) return results.front();
  if (results.empty()) {
    throw KeyError(fmt::format(
        "{} does not exist as a build result. Are you sure you are building all the required systems?", type.fullName));
  }
  throw InvalidOperationError(fmt::format(
      "{} has several build results. This is not allowed. Figure out why more than one build results exists for this "
      "type.",
      type.fullName));
}

}  // namespace tobrin::boot
