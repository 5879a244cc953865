#include "boot/di/resolve_errors.h"

#include <algorithm>

#include <fmt/format.h>

namespace tobrin::boot::di {
namespace {

std::string DumpStackForException(const ResolveStack& stack) {
  std::string text = "--Resolve Stack--:\n";
  for (auto step = stack.rbegin(); step != stack.rend(); ++step) {
    text += step->producer ? fmt::format("{} [{} {}] <-- ", step->producer->Name(), step->argument.Type->fullName,
                                         step->argument.Label)
                           : "Resolving ";
    text += (step->injected ? step->injected->Name() : "<unresolved>") + "\n";
  }
  return text;
}

std::string DumpChainFromDependant(const ResolveStack& stack, const Producer& dependant) {
  std::string text;
  for (auto step = std::ranges::find(stack, &dependant, &ResolveStep::producer); step != stack.end(); ++step) {
    if (step->producer) text += step->producer->Name() + " --> ";
  }
  return text + dependant.Name();
}

std::string DescribeFailure(const Producer& producer, const ErrorText& cause) {
  return fmt::format("Resolver cannot construct {}\n\n--Exception Message--\n{}\n\n--Exception--\n{}\n",
                     producer.ToString(), cause.message, cause.trace);
}

std::string ListFullNames(std::span<const Producer* const> producers) {
  std::string text;
  for (const Producer* producer : producers) text += producer->ConstructingType.fullName + "\n";
  return text;
}

}  // namespace

ResolveException::ResolveException(const std::string& message, const ResolveStack& stack)
    : Error(message + "\n" + DumpStackForException(stack)) {}

ConstructionException::ConstructionException(const Producer& producer, const std::exception_ptr& cause,
                                             const ResolveStack& stack)
    : ResolveException(DescribeFailure(producer, DescribeError(cause)), stack) {}

AmbiguityException::AmbiguityException(const Type& wanted, const Producer* dependant,
                                       std::span<const Producer* const> candidates, const ResolveStack& stack)
    : Error(fmt::format("Multiple providers of {} wanted by {}: Possible candidates are:\n{}\n{}", wanted.name,
                        dependant ? dependant->Name() : "", ListFullNames(candidates), DumpStackForException(stack))) {}

CyclicDependencyException::CyclicDependencyException(const ResolveStack& stack, const Producer& dependant)
    : Error(DumpChainFromDependant(stack, dependant) + "\n" + DumpStackForException(stack)) {}

}  // namespace tobrin::boot::di
