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

void DIConfigurator::SetTarget(const Type* consumer, const WantedInjection& wanted, InjectionTarget target) {
  validator->ValidateConfiguredArgument(wanted, consumer);
  targets.Set({consumer, wanted}, std::move(target));
}

// The entry for the exact name hides the one for the type alone, whatever their kinds.
const DIConfigurator::InjectionTarget* DIConfigurator::FindTarget(const Type* consumer,
                                                                  const WantedInjection& wanted) const {
  const InjectionTarget* exact = targets.Find({consumer, wanted});
  return exact ? exact : targets.Find({consumer, {wanted.Type}});
}

template <class Value>
const Value* DIConfigurator::TryGetValueToUse(const WantedInjection& wanted, const Producer* dependant) const {
  const Value* own = dependant ? std::get_if<Value>(FindTarget(&dependant->ConstructingType, wanted)) : nullptr;
  return own ? own : std::get_if<Value>(FindTarget(nullptr, wanted));
}

const Type* DIConfigurator::TryGetConfiguredType(const WantedInjection& wanted, const Producer* dependant) const {
  const auto* type = TryGetValueToUse<const Type*>(wanted, dependant);
  return type ? *type : nullptr;
}

const Instance* DIConfigurator::TryGetCustomInstance(const WantedInjection& wanted, const Producer* dependant) const {
  return TryGetValueToUse<Instance>(wanted, dependant);
}

}  // namespace tobrin::boot::di
