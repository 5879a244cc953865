#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "boot/composition/automatic_bootstrapper.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/component.h"
#include "platform/lifecycle/life_cycle_events.h"

namespace tobrin::app {

// Takes build results for the hand-written part of start-up, and files managers in the repository.
class ManagerRegistrar {
 public:
  ManagerRegistrar(const SystemEntitiesRepository& buildResults, ManagerRepository& repository)
      : repository(repository), buildResults(buildResults) {}

  // The result under exactly T, which may be null. Throws KeyError when there is none.
  template <class T>
  std::shared_ptr<T> GetBuildResult() const {
    return buildResults.GetBuildResult<T>();
  }
  // The same for use on the spot, so null is an error too.
  template <class T>
  T& Get() const {
    return base::detail::Dependency<T&>::From(buildResults.GetBuildResult(TypeOf<T>()));
  }
  // The result under Interface as its known class, or null when it is of another.
  template <class Class, class Interface>
  std::shared_ptr<Class> Narrow() const {
    return std::dynamic_pointer_cast<Class>(GetBuildResult<Interface>());
  }

  // Publishes each result under its interface and under its own class.
  template <class... Interfaces>
  void RegisterInRepository() {
    (repository.Register(repository.Register<Interfaces>(
         buildResults.GetOnlyBuildResult(TypeOf<Interfaces>()).template As<Interfaces>())),
     ...);
  }

  // Makes a manager and registers it under its class.
  template <class Manager, class... Arguments>
  std::shared_ptr<Manager> Make(Arguments&&... arguments) {
    return repository.Register(std::make_shared<Manager>(std::forward<Arguments>(arguments)...));
  }

  ManagerRepository& repository;

 private:
  const SystemEntitiesRepository& buildResults;
};

enum class BootState { Starting, Completed, Failed };

// The order of start-up. Behind the splash it builds every system and registers the managers, all in the third frame,
// and in the fourth it announces the end. A failure on the way is reported and quits the game.
class BootBase : public Component {
 public:
  static void Describe(TypeBuilder<BootBase>& type);

  // The seeds that any game has.
  static std::vector<Instance> GetDefaultObjects();
  // All the seeds, in the order that a generated bootstrapper takes them.
  static std::vector<Instance> GetAdditionalObjects(std::vector<Instance> initializationObjects,
                                                    const std::vector<Instance>& defaultObjects);

  BootState State() const { return state; }
  const std::string& FailureMessage() const { return failureMessage; }
  // What ended a failed start, as it was thrown, with what it has to tell the player.
  const std::exception_ptr& Failure() const { return failure; }

  Color splashScreenBackgroundColor{0.184f, 0.659f, 0.941f, 1};

 protected:
  virtual void SetApplicationProperties();
  virtual void InitializeCrashReporter() = 0;
  virtual std::vector<const Type*> GetTypesToBoot() const = 0;
  virtual std::vector<Instance> GetInitializationObjects() const = 0;
  virtual void ConfigureInjection(InjectionConfiguration&) {}
  virtual void OnBootProgress(float) {}
  virtual void RegisterManagers(ManagerRegistrar& registrar,
                                const std::shared_ptr<IApplicationLifeCycleEvents>& applicationLifeCycleEvents) = 0;
  virtual void BootCompleted() = 0;

  const SystemEntitiesRepository& BuildResults() const { return *buildResults; }

 private:
  void OnCreate() override;
  // Called by the splash once it shows: starts the setup fiber.
  void PreSetup();
  Routine Setup();
  void SetupAutomaticBootstrapper();
  void ExecuteBootstrapper();
  static void NotifyCompleted(IApplicationLifeCycleEvents& applicationLifeCycleEvents);
  // Numbers and dates that the game formats or parses do so alike on every system.
  static void SetInvariantCulture();
  bool Attempt(FunctionRef<void()> step);

  std::unique_ptr<AutomaticBootstrapper> automaticBootstrapper;
  SystemEntitiesRepository* buildResults = nullptr;
  BootState state = BootState::Starting;
  std::string failureMessage;
  std::exception_ptr failure;
};

}  // namespace tobrin::app
