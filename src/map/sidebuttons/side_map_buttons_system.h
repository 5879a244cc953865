/*
 * Declares the chain from a module's provider to a button in a SideButtonsArea. A provider creates
 * controllers, a controller supplies the button and its visibility check, and the registry carries
 * the providers to the lifecycle handler, which builds the buttons for an area as it starts.
 * Ownership of the controllers lies with the per-area object, while the area's checks refer to
 * them weakly.
 */
#pragma once

#include <any>
#include <map>
#include <memory>
#include <vector>

#include "base/event.h"
#include "boot/composition/system_builder.h"
#include "boot/lifecycle/lifecycle_broadcaster.h"
#include "map/sidebuttons/side_buttons_area.h"

// How modules put buttons beside the map without knowing it: they register providers of button controllers, and every
// side-button area that starts gets a button of each controller.
namespace tobrin::map::SideMapButtons {

// One button's logic, kept apart from the scene component that shows it. The area asks this check
// and not the component's own.
class ISideMapButtonController {
 public:
  virtual ~ISideMapButtonController() = default;
  // Asked when the button is added and then once a second while it ticks. The data is empty here,
  // because these buttons are filed without any.
  virtual bool VisibilityChecker(const std::any& data) const = 0;
  // Must be a SideMapButton.
  virtual Ref<ISideMapButton> GetSideMapButtonInstance() = 0;
};

class ISideMapButtonControllerProvider {
 public:
  virtual ~ISideMapButtonControllerProvider() = default;
  // Called once for each area that starts, so two areas mean two calls. Null entries are skipped.
  virtual std::vector<std::shared_ptr<ISideMapButtonController>> CreateButtonControllers() = 0;
};

class ISideMapButtonControllerProviderRegistry {
 public:
  virtual ~ISideMapButtonControllerProviderRegistry() = default;
  // Refers to the registry's own list, so a Register() during a walk over it can invalidate the
  // walk.
  virtual const std::vector<std::shared_ptr<ISideMapButtonControllerProvider>>& Providers() const = 0;
  // Throws an ArgumentError for a null provider.
  virtual void Register(std::shared_ptr<ISideMapButtonControllerProvider> provider) = 0;
};

class SideMapButtonControllerProviderRegistry final : public ISideMapButtonControllerProviderRegistry {
 public:
  static void Describe(TypeBuilder<SideMapButtonControllerProviderRegistry>& type);
  const std::vector<std::shared_ptr<ISideMapButtonControllerProvider>>& Providers() const override { return providers; }
  void Register(std::shared_ptr<ISideMapButtonControllerProvider> provider) override;

 private:
  std::vector<std::shared_ptr<ISideMapButtonControllerProvider>> providers;
};

// The buttons of one area that came from controllers.
class SideButtonsAreaController final : public Object {
 public:
  // Raised once per controller, after its button has been added to the area.
  Event<ISideMapButtonController&> SideMapButtonControllerCreated;

  void CreateSideMapButtonControllers(const ISideMapButtonControllerProviderRegistry& registry, SideButtonsArea& area);
  void Teardown() {}

 private:
  // Owning references; dropping this object lets go of the controllers.
  std::vector<std::shared_ptr<ISideMapButtonController>> controllers;
};

class ISideButtonsAreaLifecycleHandler {
 public:
  virtual ~ISideButtonsAreaLifecycleHandler() = default;
  // Gathers the events of all areas in one place, so a listener need not know the single areas.
  Event<ISideMapButtonController&> SideMapButtonControllerCreated;
};

// Gives every side-button area that starts the buttons of the registered controllers.
class SideButtonsAreaLifecycleHandler final : public boot::ComponentLifecycleHandler<SideButtonsArea>,
                                              public ISideButtonsAreaLifecycleHandler {
 public:
  static void Describe(TypeBuilder<SideButtonsAreaLifecycleHandler>& type);
  explicit SideButtonsAreaLifecycleHandler(std::shared_ptr<ISideMapButtonControllerProviderRegistry> registry);

 private:
  void InitializeComponent(SideButtonsArea& area) override;
  void TeardownComponent(SideButtonsArea& area) override;

  // Must not be null: it is dereferenced whenever an area starts.
  std::shared_ptr<ISideMapButtonControllerProviderRegistry> registry;
  // Keyed by the area's address, which is compared but not followed. The entry goes at teardown,
  // so a later area at the same address starts afresh.
  std::map<const SideButtonsArea*, std::shared_ptr<SideButtonsAreaController>> controllers;
};

// What Build() hands out: the registry for modules to register with, and the handler that reads
// that same registry.
struct SideMapButtonSystem {
  std::shared_ptr<ISideMapButtonControllerProviderRegistry> Registry;
  std::shared_ptr<ISideButtonsAreaLifecycleHandler> LifecycleHandler;
};

struct SideMapButtonsSystemBuilder : ISystemBuilder {
  static SideMapButtonSystem Build();
};

}  // namespace tobrin::map::SideMapButtons
