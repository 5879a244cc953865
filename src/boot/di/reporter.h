#pragma once

#include <string>

#include "boot/di/producers.h"

namespace tobrin::boot::di {

// What the container has built so far, as text for people.
class DIReporter {
 public:
  DIReporter(const ObjectGraph& objectGraph, const Producers& producers)
      : objectGraph(objectGraph), producers(producers) {}

  // A shared dependency appears under each of its dependants.
  std::string BuildDependencyGraphAsString() const;
  int GetNumberOfCachedObjects() const { return static_cast<int>(objectGraph.size()); }
  // Name, milliseconds and a remark, separated by tabs and sorted by name.
  std::string GetListOfCachedObjectsAsString() const;
  std::string GetListOfRemainingSystemBuildersNotBooted() const;

 private:
  const ObjectGraph& objectGraph;
  const Producers& producers;
};

}  // namespace tobrin::boot::di
