#include "boot/di/object_graph.h"

#include <algorithm>

namespace tobrin::boot::di {

Instance ProductNode::GetInstance(const Type& type) const {
  const auto matches = [&](const Instance& instance) { return instance && instance.type->IsA(type); };
  if (matches(WrappedInstance)) return WrappedInstance;
  const auto found = std::ranges::find_if(instances, matches);
  return found == instances.end() ? Instance() : *found;
}

std::string ProductNode::ToString() const {
  return (WrappedInstance ? WrappedInstance.type->name : "Null") + " (Wrapped)";
}

Instance DIInstanceLocator::Get(const Type& type) const {
  for (const auto& node : objectGraph.Values()) {
    if (Instance instance = node->GetInstance(type)) return instance;
  }
  throw NullError("No instance in DI cache for type " + type.fullName);
}

}  // namespace tobrin::boot::di
