/*
 * Records overrides as lists of entries and finds them again by builder, parameter type and
 * position. The order of configuration therefore decides which of several equal parameters gets
 * which entry.
 */
#include "boot/composition/injection_configuration.h"

#include <fmt/format.h>

namespace tobrin::boot {

InjectionConfiguration::Implementor InjectionConfiguration::SystemBuilderResolverConfiguration::GivenAbstraction(
    const Type& abstraction) const {
  if (!abstraction.isAbstract) {
    throw ArgumentError(
        fmt::format("Type {} is not abstract. Please provide a abstract type or an interface type as an abstraction",
                    abstraction.fullName));
  }
  // Nothing is recorded yet; the entry is added when UseImplementor names the implementation.
  return {owner, {&systemBuilder, &abstraction}};
}

void InjectionConfiguration::Implementor::UseImplementor(const Type& implementation) const {
  if (implementation.isAbstract) {
    throw ArgumentError(fmt::format("Type {} cannot be abstract. Please provide the type of an implementation",
                                    implementation.fullName));
  }
  owner.implementationConfigurations.emplace_back(configuration).Implementation = &implementation;
}

Instance InjectionConfiguration::FindValue(const Type& systemBuilder, const Type& parameter, int position) const {
  for (const ValueConfiguration& entry : valueConfigurations) {
    // The position drops only on a matching entry, as the last test runs only then. For position 1
    // the first match lowers it to 0 and the second is returned.
    if (entry.SystemBuilder == &systemBuilder && entry.Type == &parameter && position-- == 0) return entry.Value;
  }
  return {};
}

const Type* InjectionConfiguration::FindImplementation(const Type& systemBuilder, const Type& parameter,
                                                       int position) const {
  for (const ImplementationConfiguration& entry : implementationConfigurations) {
    if (entry.SystemBuilder != &systemBuilder || entry.Abstraction != &parameter) continue;
    if (position-- == 0) return entry.Implementation;
  }
  // Also reached when there are fewer entries than parameters of the type.
  return nullptr;
}

}  // namespace tobrin::boot
