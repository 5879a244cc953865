#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "boot/composition/bootstrap_exception.h"
#include "boot/composition/injection_configuration.h"
#include "boot/composition/system_entities_repository.h"

namespace tobrin::boot {

using ProgressCallback = std::function<void(float progress)>;

// The builders to boot, in the order in which they are first tried.
class SystemBuilderRepository {
 public:
  void AddSystemBuilders(std::span<const Type* const> types);
  template <class... Builders>
  void AddSystemBuilders() {
    AddSystemBuilders(std::vector<const Type*>{&TypeOf<Builders>()...});
  }

  std::deque<const Type*> ToList() const { return systemBuilderTypes; }

 private:
  std::deque<const Type*> systemBuilderTypes;
};

// Builds each system as soon as everything it asks for exists. The list is a queue that rotates past whatever is not
// ready, so among builders that are ready the earlier one builds first.
class AutomaticBootstrapper {
 public:
  static constexpr int kMaxIterations = 10000;

  // A seed is stored under its own class. It serves a parameter of an interface type when its description names that
  // interface and no other build result has it.
  void AddBuildResult(const Instance& object);
  void AddBuildResults(std::span<const Instance> objects);

  // Throws BootstrapException when builders are left that never become ready.
  const SystemEntitiesRepository& Boot(const ProgressCallback& onProgress = nullptr);

  const SystemEntitiesRepository& GetBuildResults() const { return systemEntitiesRepository; }
  std::vector<const Type*> GetOrderAfterBuild() const { return systemEntitiesRepository.GetBuildOrder(); }

  SystemBuilderRepository systemBuilderRepository;
  InjectionConfiguration injectionConfiguration;

 private:
  bool TryBuild(const Type& systemBuilder);
  std::vector<Instance> GetDependencies(const Type& systemBuilder) const;
  Instance GetInstanceForParameter(const Type& parameter, const Type& systemBuilder, int parameterTypeIndex) const;
  Instance FindImplementation(const Type& implementation) const;
  std::vector<SystemBuilderInfo> GetSystemBuildersWithMissingDependencies(const std::deque<const Type*>& left) const;

  SystemEntitiesRepository systemEntitiesRepository;
};

struct AutomaticBootstrapperFactory {
  // Its first build result is the constants provider.
  static std::unique_ptr<AutomaticBootstrapper> Create();
  // Filled from every registered constants type.
  static Instance GetConstantsProvider();
};

// The builders among the registered types. The game boots from a list of its own, whose order matters.
std::vector<const Type*> GetSystemBuilders();

}  // namespace tobrin::boot
