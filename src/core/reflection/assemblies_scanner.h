#pragma once

#include <functional>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "base/type.h"
#include "core/reflection/assembly_filter.h"

// Finds registered types and their members by mark, interface or base, in the order of registration. A query walks
// everything, so its consumer asks once and keeps the answer.
//
//   RuntimeAssembliesScannerFactory::Create()->GetTypes({.HasAttributes = {typeid(ConfigProvider)}})
namespace tobrin::core {

enum class BindingFlags { Instance = 4, Static = 8, InstanceAndStatic = Instance | Static };

using MarkType = std::reference_wrapper<const std::type_info>;

struct QueryObject {
  core::AssemblyFilter AssemblyFilter = core::AssemblyFilter::All;
  std::vector<MarkType> HasAttributes;
  core::BindingFlags BindingFlags = core::BindingFlags::InstanceAndStatic;
};

struct TypeQueryObject {
  core::AssemblyFilter AssemblyFilter = core::AssemblyFilter::All;
  std::vector<MarkType> HasAttributes;  // the marks of its bases count
  const Type* InheritsFrom = nullptr;   // a class, which does not match itself
  std::vector<const Type*> ImplementsInterfaces;
  bool CanBeInterface = false;
  bool CanBeAbstract = false;
};

class IAssembliesScanner {
 public:
  virtual ~IAssembliesScanner() = default;

  virtual std::vector<const Type*> GetTypes(const TypeQueryObject& query) const = 0;
  // An instance member is listed again for each class that inherits it; a static one only where it is declared.
  virtual std::vector<const Method*> GetMethods(const QueryObject& query) const = 0;
  virtual std::vector<const Member*> GetProperties(const QueryObject& query) const = 0;
  virtual std::vector<const Member*> GetFields(const QueryObject& query) const = 0;
  virtual std::vector<const Assembly*> GetAssemblies(AssemblyFilter filter, bool packageAssembliesOnly) const = 0;
};

class IAssembliesRetriever {
 public:
  virtual ~IAssembliesRetriever() = default;

  virtual std::span<const Assembly> GetAllAssemblies() const = 0;
};

class AssembliesRetriever final : public IAssembliesRetriever {
 public:
  explicit AssembliesRetriever(const TypeRegistry& registry = TypeRegistry::Global()) : registry(registry) {}

  std::span<const Assembly> GetAllAssemblies() const override { return registry.Modules(); }

 private:
  const TypeRegistry& registry;
};

// An index that spares a scanner its walk. It may give more than the exact answer, but never less.
class ITypeCache {
 public:
  virtual ~ITypeCache() = default;

  virtual std::vector<const Method*> GetMethodsWithAttribute(MarkType mark) const = 0;
  virtual std::vector<const Type*> GetTypesDerivedFrom(const Type& type) const = 0;
  virtual std::vector<const Type*> GetTypesWithAttribute(MarkType mark) const = 0;
};

class AssembliesScanner final : public IAssembliesScanner {
 public:
  // `typeCache` may be null.
  AssembliesScanner(std::shared_ptr<ITypeCache> typeCache,
                    std::shared_ptr<IAssemblyTypeDeterminer> assemblyTypeDeterminer,
                    std::shared_ptr<IAssembliesRetriever> assembliesRetriever);

  std::vector<const Type*> GetTypes(const TypeQueryObject& query) const override;
  std::vector<const Method*> GetMethods(const QueryObject& query) const override;
  std::vector<const Member*> GetProperties(const QueryObject& query) const override;
  std::vector<const Member*> GetFields(const QueryObject& query) const override;
  std::vector<const Assembly*> GetAssemblies(AssemblyFilter filter, bool packageAssembliesOnly) const override;

 private:
  std::vector<const Type*> FilterAssemblies(AssemblyFilter filter) const;
  std::vector<const Type*> GetMatchesFromCache(const TypeQueryObject& query) const;
  std::vector<const Method*> GetMethodsUsingTypeCache(const QueryObject& query) const;
  std::vector<const Member*> GetMembers(const QueryObject& query, bool properties) const;

  std::shared_ptr<ITypeCache> typeCache;
  std::shared_ptr<IAssemblyTypeDeterminer> assemblyTypeDeterminer;
  std::shared_ptr<IAssembliesRetriever> assembliesRetriever;
};

struct RuntimeAssembliesScannerFactory {
  static std::shared_ptr<IAssembliesScanner> Create(const TypeRegistry& registry = TypeRegistry::Global());
};

// Every interface of the type, those of its bases and of its interfaces included, each once.
std::vector<const Type*> ImplementedInterfaces(const Type& type);

}  // namespace tobrin::core
