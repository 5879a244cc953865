#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/type_registry.h"
#include "boot/di/reporter.h"
#include "boot/di/resolver.h"

namespace tobrin::boot::di {

// The registered types of the modules whose name contains an entry of the white list, less those whose namespace
// contains one of the black list.
struct TypeEnumerator {
  std::vector<const Type*> Enumerate(const TypeRegistry& registry = TypeRegistry::Global()) const;

  std::vector<std::string> assemblyWhiteList{std::string(TypeRegistry::kMainModule), "com.quorvel"};
  std::vector<std::string> namespaceBlackList{".UnitTest"};
};

// Composition on demand, where the bootstrapper composes everything at once; the two share no state. It makes
//  - classes, by their described constructor: `type.Constructor<IStore&>()`;
//  - system builders, as the bootstrapper knows them;
//  - other types named ...SystemBuilder that are marked `BuildMethod::Of<&Build>()`;
//  - system composers.
class DIContainer {
 private:
  Producers producers;
  ObjectGraph objectGraph;

 public:
  enum class Validation { None, NamedArguments };

  explicit DIContainer(std::span<const Type* const> typeCollection = TypeEnumerator().Enumerate(),
                       Validation validation = Validation::None);
  DIContainer(const DIContainer&) = delete;

  DIConfigurator Configurator;
  DIResolver Resolver{Configurator, producers, objectGraph};
  const DIReporter Reporter{objectGraph, producers};
  const DIInstanceLocator InstanceLocator{objectGraph};
};

// Calls a static function with arguments that have been constructed already.
template <class Result, class... Parameters>
void ResolveStaticMethod(const DIInstanceLocator& reader, Result (*method)(Parameters...)) {
  using base::detail::Dependency;
  method(Dependency<Parameters>::From(reader.Get(TypeOf<typename Dependency<Parameters>::Target>()))...);
}

}  // namespace tobrin::boot::di
