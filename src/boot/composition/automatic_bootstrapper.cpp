/*
 * Boots the systems by trying the builder at the front of a queue and moving it to the back while
 * an argument is missing. Each success stores its results in the repository, where the next
 * attempts look for their arguments. Seeds go into the same repository, so they have to be added
 * before Boot to be found. The overrides in the injection configuration are consulted before the
 * repository.
 */
#include "boot/composition/automatic_bootstrapper.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/player_text.h"
#include "boot/composition/constants_provider.h"
#include "core/reflection/assemblies_scanner.h"

namespace tobrin::boot {

void SystemBuilderRepository::AddSystemBuilders(std::span<const Type* const> types) {
  for (const Type* type : types) {
    BuildMethodOf(*type);  // throws for anything else
    systemBuilderTypes.push_back(type);
  }
}

void AutomaticBootstrapper::AddBuildResult(const Instance& object) {
  if (!object) throw WithPlayerText<NullError>({{PlayerTextSource("An initialization object is null."), {}}});
  systemEntitiesRepository.Add(*object.type, object);
}

void AutomaticBootstrapper::AddBuildResults(std::span<const Instance> objects) {
  for (const Instance& object : objects) AddBuildResult(object);
}

const SystemEntitiesRepository& AutomaticBootstrapper::Boot(const ProgressCallback& onProgress) {
  std::deque<const Type*> left = systemBuilderRepository.ToList();
  const size_t count = left.size();
  for (int iteration = 1; !left.empty(); ++iteration) {
    // Tells the share built before this attempt: with one of four builders left it is 0.75. The
    // end of the loop is not reported, so a callback never receives 1. An empty list skips the
    // loop and with it the division by zero.
    if (onProgress) onProgress(static_cast<float>(count - left.size()) / static_cast<float>(count));
    // An iteration is one attempt at one builder, not a pass over the queue. Builders whose needs
    // never appear keep rotating until this limit turns the wait into an error.
    if (iteration > kMaxIterations) throw BootstrapException(GetSystemBuildersWithMissingDependencies(left));
    if (!TryBuild(*left.front())) left.push_back(left.front());
    left.pop_front();
  }
  return systemEntitiesRepository;
}

bool AutomaticBootstrapper::TryBuild(const Type& systemBuilder) {
  const std::vector<Instance> arguments = GetDependencies(systemBuilder);
  // One empty argument is enough to put the builder off; nothing has been recorded yet, so it can
  // be tried again.
  if (std::ranges::any_of(arguments, std::logical_not())) return false;
  const BuildMethod& method = BuildMethodOf(systemBuilder);
  systemEntitiesRepository.AddToBuildOrder(systemBuilder);
  systemEntitiesRepository.AddBuildResultsFromSystem(method, method.invoke(arguments));
  return true;
}

std::vector<Instance> AutomaticBootstrapper::GetDependencies(const Type& systemBuilder) const {
  const std::vector<TypeGetter>& parameters = BuildMethodOf(systemBuilder).parameters;
  std::vector<Instance> arguments;
  for (auto parameter = parameters.begin(); parameter != parameters.end(); ++parameter) {
    // Counts the parameters of the same type before this one, so that several overrides for one
    // type are dealt out in turn: for parameters A, B, A the positions are 0, 0, 1.
    const auto earlier = static_cast<int>(std::count(parameters.begin(), parameter, *parameter));
    arguments.push_back(GetInstanceForParameter((*parameter)(), systemBuilder, earlier));
  }
  return arguments;
}

Instance AutomaticBootstrapper::GetInstanceForParameter(const Type& parameter, const Type& systemBuilder,
                                                        int parameterTypeIndex) const {
  if (Instance value = injectionConfiguration.FindValue(systemBuilder, parameter, parameterTypeIndex)) return value;
  if (const Type* chosen = injectionConfiguration.FindImplementation(systemBuilder, parameter, parameterTypeIndex)) {
    // Returned even when empty: the builder then waits for the chosen class instead of falling
    // back to another result.
    return FindImplementation(*chosen);
  }
  if (systemEntitiesRepository.HasResult(parameter)) return systemEntitiesRepository.GetBuildResult(parameter);
  // A class is served by its exact type alone; the search for implementations below is for
  // interfaces.
  if (!parameter.IsInterface()) return {};

  const std::vector<Instance> candidates = systemEntitiesRepository.GetBuildResultsAssignableFrom(parameter);
  // Counts what is built so far. Several candidates end the boot at once, since waiting could not
  // make the choice clearer.
  if (candidates.size() > 1) {
    throw WithPlayerText<InvalidOperationError>(
        {{PlayerTextSource("Found more than one build result implementing from type {0} for usage as parameter for a "
                           "{1}. Use InjectionConfiguration to specify the type to use."),
          {parameter.fullName, systemBuilder.fullName}}});
  }
  return candidates.empty() ? Instance() : candidates.front();
}

Instance AutomaticBootstrapper::FindImplementation(const Type& implementation) const {
  if (systemEntitiesRepository.HasResult(implementation))
    return systemEntitiesRepository.GetBuildResult(implementation);
  // Results are keyed by the declared type of their field, often an interface, so the chosen class
  // may have to be found by the object's own type.
  for (const Instance& result : systemEntitiesRepository.GetAllBuildResults().Values()) {
    if (result.type == &implementation) return result;
  }
  return {};
}

std::vector<SystemBuilderInfo> AutomaticBootstrapper::GetSystemBuildersWithMissingDependencies(
    const std::deque<const Type*>& left) const {
  std::vector<SystemBuilderInfo> infos;
  for (const Type* systemBuilder : left) {
    SystemBuilderInfo info{systemBuilder};
    // Boot keeps no arguments of failed attempts, so they are looked up once more against the
    // final results.
    const std::vector<Instance> arguments = GetDependencies(*systemBuilder);
    for (size_t index = 0; index < arguments.size(); ++index) {
      if (!arguments[index]) info.MissingArguments.push_back(&BuildMethodOf(*systemBuilder).parameters[index]());
    }
    if (!info.MissingArguments.empty()) infos.push_back(std::move(info));
  }
  return infos;
}

std::unique_ptr<AutomaticBootstrapper> AutomaticBootstrapperFactory::Create() {
  auto bootstrapper = std::make_unique<AutomaticBootstrapper>();
  bootstrapper->AddBuildResult(GetConstantsProvider());
  return bootstrapper;
}

Instance AutomaticBootstrapperFactory::GetConstantsProvider() {
  const auto provider = std::make_shared<ConstantsProvider>();
  provider->AddConstantRepositories(GetConstantsTypes());
  return Instance::Of(provider);
}

std::vector<const Type*> GetSystemBuilders() {
  return RuntimeAssembliesScannerFactory::Create()->GetTypes(
      {.AssemblyFilter = AssemblyFilter::Runtime, .ImplementsInterfaces = {&TypeOf<ISystemBuilder>()}});
}

}  // namespace tobrin::boot
