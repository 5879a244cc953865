#include "boot/di/resolver.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

namespace tobrin::boot::di {
namespace {

constexpr size_t kMaxDepth = 100;

// Leaves with an error too, so that the container can be asked again afterwards.
struct OpenRequest {
  OpenRequest(ResolveStack& stack, ResolveStep step) : stack(stack) { stack.push_back(std::move(step)); }
  ~OpenRequest() { stack.pop_back(); }

  ResolveStack& stack;
};

// One builder or composer wins over any number of plain classes.
const Producer* ChooseBuilderOverClassWithNoAmbiguity(std::span<const Producer* const> candidates) {
  const auto isBuilder = [](const Producer* producer) { return producer->kind != Producer::Kind::Class; };
  return std::ranges::count_if(candidates, isBuilder) == 1 ? *std::ranges::find_if(candidates, isBuilder) : nullptr;
}

}  // namespace

Instance DIResolver::ResolveIntoDependantType(const Type& type, const Type& dependant) {
  const std::vector<const Producer*>& candidates = producers.FindProducers(dependant);
  if (candidates.empty()) throw IndexError("Nothing produces " + dependant.fullName);
  return ResolveFor(type, candidates.front());
}

Instance DIResolver::ResolveFor(const Type& type, const Producer* dependant) {
  if (const Instance* custom = configuration.TryGetCustomInstance({&type}, dependant)) return *custom;
  return ResolveNode({&type}, dependant)->GetInstance(type);
}

std::shared_ptr<ProductNode> DIResolver::ResolveNode(const WantedInjection& wanted, const Producer* dependant) {
  ValidateResolveStack(dependant);
  const OpenRequest request(resolveStack, {dependant, wanted});
  const Producer& producer = FindMatchingProducer(wanted, dependant);
  resolveStack.back().injected = &producer;

  std::shared_ptr<ProductNode> node = objectGraph.GetOr(&producer);
  if (!node) node = ConstructProductNode(producer);
  (dependant ? node->ResolvedImplicitly : node->ResolvedExplicitly) = true;
  return node;
}

void DIResolver::ValidateResolveStack(const Producer* dependant) const {
  if (dependant && std::ranges::count(resolveStack, dependant, &ResolveStep::producer) > 0) {
    throw CyclicDependencyException(resolveStack, *dependant);
  }
  if (resolveStack.size() > kMaxDepth) {
    throw ResolveException(fmt::format("Dependency depth exceeded {}. Suspicious behavior.", kMaxDepth), resolveStack);
  }
}

const Producer& DIResolver::FindMatchingProducer(const WantedInjection& wanted, const Producer* dependant) const {
  const Type* specified = configuration.TryGetConfiguredType(wanted, dependant);
  const Type& type = specified ? *specified : *wanted.Type;
  const std::vector<const Producer*>& candidates = producers.FindProducers(type);
  if (candidates.empty()) {
    throw ResolveException(
        fmt::format("Unable to resolve {} wanted by {}", type.name, dependant ? dependant->Name() : ""), resolveStack);
  }
  if (specified || candidates.size() == 1) return *candidates.front();
  if (const Producer* best = ChooseBuilderOverClassWithNoAmbiguity(candidates)) return *best;
  throw AmbiguityException(type, dependant, candidates, resolveStack);
}

std::shared_ptr<ProductNode> DIResolver::ConstructProductNode(const Producer& producer) {
  std::vector<Instance> arguments;
  std::vector<std::shared_ptr<ProductNode>> dependencies;
  for (const WantedInjection& wanted : producer.InjectionsNeeded) {
    const Instance* custom = configuration.TryGetCustomInstance(wanted, &producer);
    const bool mayBeNull = custom && !*custom;
    const auto node = custom ? std::make_shared<ProductNode>(*custom) : ResolveNode(wanted, &producer);
    if (!arguments.emplace_back(node->GetInstance(*wanted.Type)) && !mayBeNull) {
      throw ResolveException(
          fmt::format("[{} {}] is missing instance from {}", wanted.Type->fullName, wanted.Label, node->ToString()),
          resolveStack);
    }
    dependencies.push_back(node);
  }

  const std::shared_ptr<ProductNode> node = ConstructTimed(producer, arguments);
  for (const auto& dependency : dependencies) {
    dependency->HasDependants = true;
    node->Dependencies.push_back(dependency);
  }
  return objectGraph.Add(&producer, node);
}

std::shared_ptr<ProductNode> DIResolver::ConstructTimed(const Producer& producer,
                                                        std::span<const Instance> arguments) const {
  using namespace std::chrono;
  try {
    const auto start = steady_clock::now();
    std::shared_ptr<ProductNode> node = producer.Construct(arguments);
    node->ConstructionTime = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return node;
  } catch (...) {
    throw ConstructionException(producer, std::current_exception(), resolveStack);
  }
}

}  // namespace tobrin::boot::di
