/*
 * Answers queries over registered types by picking the modules that pass the filter, gathering
 * candidates from them and testing each candidate against the query. Candidates come from walking
 * the modules or, for types and methods, from the type cache when there is one; properties and
 * fields are always walked. The cache is only a first sieve, so its answers are still limited to
 * the chosen modules and put through the same Matches tests. Results are pointers to registered
 * objects, compared by identity.
 */
#include "core/reflection/assemblies_scanner.h"

#include <algorithm>

namespace tobrin::core {
namespace {

template <class T>
bool Holds(const std::vector<const T*>& items, const T* item) {
  return std::ranges::find(items, item) != items.end();
}

// Conditions combine with "and", and an empty list restricts nothing. An interface is judged by
// CanBeInterface alone, even if it is also flagged abstract. A query that names an interface in
// InheritsFrom, or a class in ImplementsInterfaces, matches no type.
bool Matches(const Type& type, const TypeQueryObject& query) {
  if (type.IsInterface() ? !query.CanBeInterface : type.isAbstract && !query.CanBeAbstract) return false;
  // The inequality keeps a type from counting as derived from itself.
  const auto derivesFrom = [&](const Type* base) { return type != *base && type.IsA(*base); };
  if (query.InheritsFrom && (query.InheritsFrom->IsInterface() || !derivesFrom(query.InheritsFrom))) return false;
  return std::ranges::all_of(query.HasAttributes, [&](MarkType mark) { return type.FindMark(mark) != nullptr; }) &&
         std::ranges::all_of(query.ImplementsInterfaces,
                             [&](const Type* base) { return base->IsInterface() && derivesFrom(base); });
}

bool Matches(const Marks& marks, bool isStatic, const QueryObject& query) {
  // Only the opposite single flag rejects a member: a static one fails for Instance, an instance
  // one for Static, and InstanceAndStatic equals neither, so it lets both through.
  if (query.BindingFlags == (isStatic ? BindingFlags::Instance : BindingFlags::Static)) return false;
  return std::ranges::all_of(query.HasAttributes, [&](MarkType mark) { return marks.Find(mark) != nullptr; });
}

// Walks depth first and lists each base once. If D has bases B and C, which share base A, the
// result is B, A, C: on the second meeting A is skipped along with its own bases, which the first
// visit covers.
void CollectBases(const Type& type, std::vector<const Type*>& bases) {
  for (const Type::Base& base : type.bases) {
    if (Holds(bases, base.type)) continue;
    bases.push_back(base.type);
    CollectBases(*base.type, bases);
  }
}

}  // namespace

AssembliesScanner::AssembliesScanner(std::shared_ptr<ITypeCache> typeCache,
                                     std::shared_ptr<IAssemblyTypeDeterminer> assemblyTypeDeterminer,
                                     std::shared_ptr<IAssembliesRetriever> assembliesRetriever)
    : typeCache(std::move(typeCache)),
      assemblyTypeDeterminer(std::move(assemblyTypeDeterminer)),
      assembliesRetriever(std::move(assembliesRetriever)) {}

std::vector<const Type*> AssembliesScanner::GetTypes(const TypeQueryObject& query) const {
  std::vector<const Type*> types = typeCache ? GetMatchesFromCache(query) : FilterAssemblies(query.AssemblyFilter);
  // Needed on both paths: the module walk has tested nothing yet, and the cache may return too
  // much.
  std::erase_if(types, [&](const Type* type) { return !Matches(*type, query); });
  return types;
}

std::vector<const Method*> AssembliesScanner::GetMethods(const QueryObject& query) const {
  if (typeCache) return GetMethodsUsingTypeCache(query);
  std::vector<const Method*> methods;
  for (const Type* type : FilterAssemblies(query.AssemblyFilter)) {
    std::vector<const Type*> owners{type};
    CollectBases(*type, owners);
    for (const Type* owner : owners) {
      for (const Method& method : owner->methods) {
        // The type's own methods all count. An inherited one counts only if it is not static and
        // looking its name up from the type finds that very object, so at most one inherited
        // method per name gets through.
        const bool listed = owner == type || (!method.isStatic && type->FindMethod(method.name) == &method);
        if (listed && Matches(method.marks, method.isStatic, query)) methods.push_back(&method);
      }
    }
  }
  return methods;
}

std::vector<const Member*> AssembliesScanner::GetProperties(const QueryObject& query) const {
  return GetMembers(query, true);
}

std::vector<const Member*> AssembliesScanner::GetFields(const QueryObject& query) const {
  return GetMembers(query, false);
}

std::vector<const Assembly*> AssembliesScanner::GetAssemblies(AssemblyFilter filter, bool packageAssembliesOnly) const {
  std::vector<const Assembly*> assemblies;
  for (const Assembly& assembly : assembliesRetriever->GetAllAssemblies()) {
    // The filter needs the full name, because the main module's prefixes end in the comma that
    // FullNameOf adds. A malformed package name makes MatchesMultiFilter throw, which ends the
    // whole query.
    const std::string name = FullNameOf(assembly);
    if (!assemblyTypeDeterminer->MatchesMultiFilter(name, filter)) continue;
    if (!packageAssembliesOnly || assemblyTypeDeterminer->IsQuorvelPackageAssembly(name)) {
      assemblies.push_back(&assembly);
    }
  }
  return assemblies;
}

std::vector<const Type*> AssembliesScanner::FilterAssemblies(AssemblyFilter filter) const {
  std::vector<const Type*> types;
  for (const Assembly* assembly : GetAssemblies(filter, false)) {
    types.insert(types.end(), assembly->types.begin(), assembly->types.end());
  }
  return types;
}

std::vector<const Type*> AssembliesScanner::GetMatchesFromCache(const TypeQueryObject& query) const {
  const std::vector<const Type*> relevant = FilterAssemblies(query.AssemblyFilter);
  std::vector<const Type*> types;
  // Merges the lists without duplicates. A union is enough here, since GetTypes afterwards drops
  // each type that fails even one condition.
  const auto take = [&](const std::vector<const Type*>& candidates) {
    for (const Type* type : candidates) {
      if (Holds(relevant, type) && !Holds(types, type)) types.push_back(type);
    }
  };
  for (const MarkType mark : query.HasAttributes) take(typeCache->GetTypesWithAttribute(mark));
  for (const Type* base : query.ImplementsInterfaces) take(typeCache->GetTypesDerivedFrom(*base));
  if (query.InheritsFrom) take(typeCache->GetTypesDerivedFrom(*query.InheritsFrom));
  return types;
}

std::vector<const Method*> AssembliesScanner::GetMethodsUsingTypeCache(const QueryObject& query) const {
  const std::vector<const Type*> relevant = FilterAssemblies(query.AssemblyFilter);
  std::vector<const Method*> methods;
  for (const MarkType mark : query.HasAttributes) {
    for (const Method* method : typeCache->GetMethodsWithAttribute(mark)) {
      // The module check goes by the declaring type. A method that carries two of the wanted marks
      // turns up in both lists, so the second meeting is skipped.
      if (!Holds(relevant, method->declaringType) || Holds(methods, method)) continue;
      if (Matches(method->marks, method->isStatic, query)) methods.push_back(method);
    }
  }
  return methods;
}

std::vector<const Member*> AssembliesScanner::GetMembers(const QueryObject& query, bool properties) const {
  std::vector<const Member*> members;
  for (const Type* type : FilterAssemblies(query.AssemblyFilter)) {
    for (const Member* member : type->allMembers) {
      // A static member is kept only under the type that declares it, while an instance member
      // stays under each type whose allMembers holds it.
      if (member->IsProperty() != properties || (member->IsStatic() && member->declaringType != type)) continue;
      if (Matches(member->marks, member->IsStatic(), query)) members.push_back(member);
    }
  }
  return members;
}

std::shared_ptr<IAssembliesScanner> RuntimeAssembliesScannerFactory::Create(const TypeRegistry& registry) {
  // With a null cache each query walks the modules. The retriever keeps a reference to the
  // registry, which must therefore outlive the scanner.
  return std::make_shared<AssembliesScanner>(nullptr, std::make_shared<AssemblyTypeDeterminer>(),
                                             std::make_shared<AssembliesRetriever>(registry));
}

std::vector<const Type*> ImplementedInterfaces(const Type& type) {
  std::vector<const Type*> bases;
  CollectBases(type, bases);
  // Classes are dropped only after the walk, because an interface may be reachable only through a
  // base class.
  std::erase_if(bases, [](const Type* base) { return !base->IsInterface(); });
  return bases;
}

}  // namespace tobrin::core
