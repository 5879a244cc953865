#pragma once

#include <memory>

#include "boot/di/configurator.h"
#include "boot/di/resolve_errors.h"

namespace tobrin::boot::di {

// Makes an object, after everything it needs, depth first. Each producer constructs at most once.
class DIResolver {
 public:
  DIResolver(const DIConfigurator& configuration, const Producers& producers, ObjectGraph& objectGraph)
      : configuration(configuration), producers(producers), objectGraph(objectGraph) {}

  // Empty when the chosen producer has no such object after all.
  Instance Resolve(const Type& type) { return ResolveFor(type, nullptr); }
  template <class T>
  std::shared_ptr<T> Resolve() {
    return std::static_pointer_cast<T>(Resolve(TypeOf<T>()).Require(TypeOf<T>()));
  }

  // As if it were a parameter of `dependant`, whose configuration then applies.
  Instance ResolveIntoDependantType(const Type& type, const Type& dependant);

 private:
  Instance ResolveFor(const Type& type, const Producer* dependant);
  std::shared_ptr<ProductNode> ResolveNode(const WantedInjection& wanted, const Producer* dependant);
  void ValidateResolveStack(const Producer* dependant) const;
  const Producer& FindMatchingProducer(const WantedInjection& wanted, const Producer* dependant) const;
  std::shared_ptr<ProductNode> ConstructProductNode(const Producer& producer);
  std::shared_ptr<ProductNode> ConstructTimed(const Producer& producer, std::span<const Instance> arguments) const;

  const DIConfigurator& configuration;
  const Producers& producers;
  ObjectGraph& objectGraph;
  ResolveStack resolveStack;
};

}  // namespace tobrin::boot::di
