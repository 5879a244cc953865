#include "boot/di/container.h"

#include <algorithm>

namespace tobrin::boot::di {
namespace {

bool ContainsAny(std::string_view text, const std::vector<std::string>& entries) {
  return std::ranges::any_of(entries, [&](const std::string& entry) { return text.find(entry) != text.npos; });
}

std::string_view NamespaceOf(const Type& type) {
  const size_t lastDot = type.fullName.rfind('.');
  return std::string_view(type.fullName).substr(0, lastDot == std::string::npos ? 0 : lastDot);
}

std::unique_ptr<IConfigurationValidator> CreateValidator(DIContainer::Validation validation,
                                                         const Producers& producers) {
  if (validation == DIContainer::Validation::None) return std::make_unique<NullConfigurationValidator>();
  return std::make_unique<ConfigurationValidator>(producers);
}

}  // namespace

std::vector<const Type*> TypeEnumerator::Enumerate(const TypeRegistry& registry) const {
  std::vector<const Type*> types;
  for (const TypeRegistry::Module& module : registry.Modules()) {
    if (!ContainsAny(module.name, assemblyWhiteList)) continue;
    std::ranges::copy_if(module.types, std::back_inserter(types),
                         [&](const Type* type) { return !ContainsAny(NamespaceOf(*type), namespaceBlackList); });
  }
  return types;
}

DIContainer::DIContainer(std::span<const Type* const> typeCollection, Validation validation)
    : producers(typeCollection), Configurator(CreateValidator(validation, producers)) {}

}  // namespace tobrin::boot::di
