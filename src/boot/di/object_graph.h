#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/type.h"

namespace tobrin::boot::di {

class Producer;

// One constructed object, with the objects that it offers in turn when it is a system or a composer.
struct ProductNode {
  // The wrapped object if it is a `type`, else the first of `instances` that is; empty when none is.
  Instance GetInstance(const Type& type) const;
  std::string ToString() const;

  Instance WrappedInstance;
  std::vector<Instance> instances;

  const di::Producer* Producer = nullptr;  // null for a configured object
  std::vector<std::shared_ptr<const ProductNode>> Dependencies;
  bool HasDependants = false;
  bool ResolvedExplicitly = false;
  bool ResolvedImplicitly = false;
  int64_t ConstructionTime = 0;  // milliseconds
};

// The container's cache: the node of each producer that has been constructed, oldest first.
using ObjectGraph = OrderedMap<const Producer*, std::shared_ptr<ProductNode>>;

// Hands out what has been constructed already; it never constructs.
class DIInstanceLocator {
 public:
  explicit DIInstanceLocator(const ObjectGraph& objectGraph) : objectGraph(objectGraph) {}

  // Throws NullError when no node has one.
  Instance Get(const Type& type) const;
  template <class T>
  std::shared_ptr<T> Get() const {
    return Get(TypeOf<T>()).template As<T>();
  }

 private:
  const ObjectGraph& objectGraph;
};

}  // namespace tobrin::boot::di
