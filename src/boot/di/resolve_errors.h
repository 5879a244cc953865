#pragma once

#include <span>
#include <string>
#include <vector>

#include "boot/di/producers.h"

namespace tobrin::boot::di {

// One open request.
struct ResolveStep {
  const Producer* producer = nullptr;  // who asks; null at the top level
  WantedInjection argument;
  const Producer* injected = nullptr;  // null until one is chosen
};

// Oldest first. Each of the errors below ends its message with a printout of it.
using ResolveStack = std::vector<ResolveStep>;

struct ResolveException : Error {
  ResolveException(const std::string& message, const ResolveStack& stack);
};

struct ConstructionException : ResolveException {
  ConstructionException(const Producer& producer, const std::exception_ptr& cause, const ResolveStack& stack);
};

struct AmbiguityException : Error {
  AmbiguityException(const Type& wanted, const Producer* dependant, std::span<const Producer* const> candidates,
                     const ResolveStack& stack);
};

struct CyclicDependencyException : Error {
  CyclicDependencyException(const ResolveStack& stack, const Producer& dependant);
};

}  // namespace tobrin::boot::di
