#include "boot/di/configurator.h"

#include <algorithm>

#include <fmt/format.h>

namespace tobrin::boot::di {

void ConfigurationValidator::ValidateConfiguredArgument(const WantedInjection& wantedInjection,
                                                        const Type* configuredType) const {
  if (!configuredType || wantedInjection.Label.empty()) return;
  // A type that the container never makes injects nothing, so nothing configured for it can be misspelt.
  const Producer* producer = producers.FindDirectProducer(*configuredType);
  if (!producer || std::ranges::count(producer->InjectionsNeeded, wantedInjection) > 0) return;
  throw ConfigurationException(fmt::format("No argument named '{}' of type '{}' is injected into '{}'",
                                           wantedInjection.Label, wantedInjection.Type->fullName,
                                           configuredType->fullName));
}

void VerifyConstructionArguments(std::string_view type, std::span<const Instance> argumentsToCheck) {
  for (size_t index = 0; index < argumentsToCheck.size(); ++index) {
    if (!argumentsToCheck[index]) throw ArgumentError(fmt::format("{} at index: {}", type, index));
  }
}

void DIConfigurator::Specify(const Type* consumer, const WantedInjection& wanted, TargetSpecification specification) {
  validator->ValidateConfiguredArgument(wanted, consumer);
  specifications.Set({consumer, wanted}, std::move(specification));
}

// The entry for the exact name hides the one for the type alone, whatever their kinds.
const DIConfigurator::TargetSpecification* DIConfigurator::FindSpecification(const Type* consumer,
                                                                             const WantedInjection& wanted) const {
  const TargetSpecification* exact = specifications.Find({consumer, wanted});
  return exact ? exact : specifications.Find({consumer, {wanted.Type}});
}

template <class Value>
const Value* DIConfigurator::TryGetValueToUse(const WantedInjection& wanted, const Producer* dependant) const {
  const Value* own = dependant ? std::get_if<Value>(FindSpecification(&dependant->ConstructingType, wanted)) : nullptr;
  return own ? own : std::get_if<Value>(FindSpecification(nullptr, wanted));
}

const Type* DIConfigurator::TryGetSpecifiedType(const WantedInjection& wanted, const Producer* dependant) const {
  const auto* type = TryGetValueToUse<const Type*>(wanted, dependant);
  return type ? *type : nullptr;
}

const Instance* DIConfigurator::TryGetCustomInstance(const WantedInjection& wanted, const Producer* dependant) const {
  return TryGetValueToUse<Instance>(wanted, dependant);
}

}  // namespace tobrin::boot::di
