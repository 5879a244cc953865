/*
 * Turns registered providers into buttons as a side-button area starts. The lifecycle handler
 * makes one SideButtonsAreaController per area, which asks the providers for controllers, files
 * their buttons in the area and holds the controllers until the area is torn down. Providers are
 * read at that moment, so one registered later reaches only areas that start afterwards.
 */
#include "map/sidebuttons/side_map_buttons_system.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "ui/elements/ui_element.h"

namespace tobrin::map::SideMapButtons {

void SideMapButtonControllerProviderRegistry::Describe(TypeBuilder<SideMapButtonControllerProviderRegistry>& type) {
  type.FullName("QuorvelModules.SideMapButtons.SideMapButtonControllerProviderRegistry")
      .Base<ISideMapButtonControllerProviderRegistry>();
}

// Providers are asked in the order of registration, which is also the order in which their buttons
// are added to an area. Registering one twice has it asked twice.
void SideMapButtonControllerProviderRegistry::Register(std::shared_ptr<ISideMapButtonControllerProvider> provider) {
  if (!provider) throw ArgumentError("A side-button controller provider to register is missing.");
  providers.push_back(std::move(provider));
}

void SideButtonsAreaController::CreateSideMapButtonControllers(const ISideMapButtonControllerProviderRegistry& registry,
                                                               SideButtonsArea& area) {
  for (const auto& provider : registry.Providers()) {
    for (const std::shared_ptr<ISideMapButtonController>& controller : provider->CreateButtonControllers()) {
      if (!controller) continue;
      const Ref<ISideMapButton> instance = controller->GetSideMapButtonInstance();
      const Ref<SideMapButton> button = instance.As<SideMapButton>();
      // Ends the whole run; the buttons added before it stay in the area.
      if (!button) throw InvalidCastError("A side map button controller's button is no SideMapButton.");
      // The provider's list is gone after the loop, so this entry keeps the controller alive for
      // the check below.
      controllers.push_back(controller);
      // The check does not own the controller. Once nobody holds it any more, the check answers
      // false and a ticking button is hidden.
      const std::weak_ptr<ISideMapButtonController> weak = controller;
      area.InitButton(&button->Owner(), static_cast<int>(button->Side()), GetElementSize(button->Owner()),
                      [weak](const std::any& data) {
                        const auto alive = weak.lock();
                        return alive && alive->VisibilityChecker(data);
                      });
      // Raised after InitButton(), so a listener already finds the button in the area.
      SideMapButtonControllerCreated.Raise(*controller);
    }
  }
}

void SideButtonsAreaLifecycleHandler::Describe(TypeBuilder<SideButtonsAreaLifecycleHandler>& type) {
  type.FullName("QuorvelModules.SideMapButtons.SideButtonsAreaLifecycleHandler")
      .Base<ISideButtonsAreaLifecycleHandler>();
}

SideButtonsAreaLifecycleHandler::SideButtonsAreaLifecycleHandler(
    std::shared_ptr<ISideMapButtonControllerProviderRegistry> providerRegistry)
    : ComponentLifecycleHandler(boot::InitializationTiming::Started), registry(std::move(providerRegistry)) {}

void SideButtonsAreaLifecycleHandler::InitializeComponent(SideButtonsArea& area) {
  auto controller = std::make_shared<SideButtonsAreaController>();
  // Added before the controllers are created, because the event is raised during that call.
  controller->SideMapButtonControllerCreated.Add(
      this, [this](ISideMapButtonController& created) { SideMapButtonControllerCreated.Raise(created); });
  controllers[&area] = controller;
  controller->CreateSideMapButtonControllers(*registry, area);
}

// Releases the controllers held for this area; their checks must not count on them from here on.
void SideButtonsAreaLifecycleHandler::TeardownComponent(SideButtonsArea& area) { controllers.erase(&area); }

// Both halves share one registry: what is registered through the one is what the other reads.
SideMapButtonSystem SideMapButtonsSystemBuilder::Build() {
  auto registry = std::make_shared<SideMapButtonControllerProviderRegistry>();
  return {registry, std::make_shared<SideButtonsAreaLifecycleHandler>(registry)};
}

}  // namespace tobrin::map::SideMapButtons
