#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/reflection/assemblies_scanner.h"

namespace tobrin::core {

// The runtime tools' narrower scanner. Its walks accept a module whose name merely contains what the filters want at
// the start; its queries always cover what AssemblyFilter::Runtime selects.
class AssemblyScanner {
 public:
  explicit AssemblyScanner(const TypeRegistry& registry = TypeRegistry::Global());

  // The game's main module, or null.
  const Assembly* GetRuntimeAssembly() const;
  std::vector<const Assembly*> IterateQuorvelRuntimeAssemblies() const;
  // The main module, then the runtime packages.
  std::vector<const Assembly*> IterateEngineAssemblies() const;
  std::vector<const Type*> IterateRuntimeTypes() const { return IterateTypesInAssemblies(IterateEngineAssemblies()); }
  static std::vector<const Type*> IterateTypesInAssemblies(std::span<const Assembly* const> assemblies);

  std::vector<const Member*> GetPropertiesWithAttribute(MarkType mark) const;
  std::vector<const Member*> GetFieldsWithAttribute(MarkType mark) const;
  // The concrete classes that derive from the class or implement the interface.
  std::vector<const Type*> GetTypesDerivedFrom(const Type& type) const;

 private:
  const TypeRegistry& registry;
  std::shared_ptr<IAssembliesScanner> assembliesScanner;
};

struct AssemblyUtilities {
  static const Assembly* GetPlayAssembly() { return AssemblyScanner().GetRuntimeAssembly(); }
};

}  // namespace tobrin::core
