#pragma once

#include "app/boot/boot_base.h"
#include "engine/assets/template.h"

namespace tobrin::app {

// Marks the component that starts the game.
struct MainBoot {};

// This game's answers to BootBase. Its three lists are the builders (system_builders.h), the seeds
// (initialization_objects.h) and the managers (register_managers.cpp).
class Boot : public BootBase {
 public:
  static void Describe(TypeBuilder<Boot>& type);

  // Background work pauses while a level is being played.
  static bool IsGamePlaying();

 protected:
  void InitializeCrashReporter() override;
  std::vector<const Type*> GetTypesToBoot() const override;
  std::vector<Instance> GetInitializationObjects() const override;
  void RegisterManagers(ManagerRegistrar& registrar,
                        const std::shared_ptr<IApplicationLifeCycleEvents>& events) override;
  void BootCompleted() override;

 private:
  void PrepareFirstScreen(const ManagerRegistrar& registrar);
  Routine TryShowAgeDialog();

  std::shared_ptr<Template> firstScreen;  // until it is shown
};

// Boots fully, but shows neither the consents nor a first screen.
class AndroidBootTest : public Boot {
 protected:
  void BootCompleted() override {}
};

}  // namespace tobrin::app
