/*
 * Offers two routes to the game's code: direct walks over the registry that compare names by
 * substring, and queries passed on to an AssembliesScanner built on the same registry. The
 * registry is held by reference and must outlive this object.
 */
#include "core/reflection/assembly_scanner.h"

namespace tobrin::core {
namespace {

bool NameContains(const Assembly& assembly, std::string_view text) {
  return FullNameOf(assembly).find(text) != std::string::npos;
}

}  // namespace

AssemblyScanner::AssemblyScanner(const TypeRegistry& registry)
    : registry(registry), assembliesScanner(RuntimeAssembliesScannerFactory::Create(registry)) {}

const Assembly* AssemblyScanner::GetRuntimeAssembly() const {
  for (const Assembly& assembly : registry.Modules()) {
    if (NameContains(assembly, kMainAssemblyPrefix)) return &assembly;
  }
  return nullptr;
}

std::vector<const Assembly*> AssemblyScanner::IterateQuorvelRuntimeAssemblies() const {
  std::vector<const Assembly*> assemblies;
  for (const Assembly& assembly : registry.Modules()) {
    // Companions have to be ruled out first, since "com.quorvelgames.x.tests" contains the package
    // prefix too.
    if (NameContains(assembly, ".editor") || NameContains(assembly, ".tests")) continue;
    if (NameContains(assembly, kPackageAssemblyPrefix)) assemblies.push_back(&assembly);
  }
  return assemblies;
}

std::vector<const Assembly*> AssemblyScanner::IterateEngineAssemblies() const {
  std::vector<const Assembly*> assemblies = IterateQuorvelRuntimeAssemblies();
  // Without a main module the list holds just the packages.
  if (const Assembly* game = GetRuntimeAssembly()) assemblies.insert(assemblies.begin(), game);
  return assemblies;
}

std::vector<const Type*> AssemblyScanner::IterateTypesInAssemblies(std::span<const Assembly* const> assemblies) {
  std::vector<const Type*> types;
  // Nothing is deduplicated here: a module passed twice lists its types twice.
  for (const Assembly* assembly : assemblies) types.insert(types.end(), assembly->types.begin(), assembly->types.end());
  return types;
}

std::vector<const Member*> AssemblyScanner::GetPropertiesWithAttribute(MarkType mark) const {
  // The braces fill QueryObject by position, so its field order matters; BindingFlags keeps its
  // default and covers static and instance members.
  return assembliesScanner->GetProperties({AssemblyFilter::Runtime, {mark}});
}

std::vector<const Member*> AssemblyScanner::GetFieldsWithAttribute(MarkType mark) const {
  return assembliesScanner->GetFields({AssemblyFilter::Runtime, {mark}});
}

std::vector<const Type*> AssemblyScanner::GetTypesDerivedFrom(const Type& type) const {
  TypeQueryObject query{.AssemblyFilter = AssemblyFilter::Runtime};
  // The scanner matches nothing for an interface in InheritsFrom or a class in
  // ImplementsInterfaces, so the type must go into the right field. Leaving CanBeInterface and
  // CanBeAbstract false limits the answer to concrete classes.
  if (type.IsInterface()) {
    query.ImplementsInterfaces = {&type};
  } else {
    query.InheritsFrom = &type;
  }
  return assembliesScanner->GetTypes(query);
}

}  // namespace tobrin::core
