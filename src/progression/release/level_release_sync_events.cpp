/*
 * Turns the view manager's notice that a view is about to be released into two events without
 * arguments, SafeToSync on the provider and TriggerSync on the trigger. The registry passes on the
 * TriggerSync of whatever is registered with it, so a listener can subscribe to the registry
 * alone. The second builder registers its trigger with an existing registry, such as the one that
 * the first builder makes.
 */
#include "progression/release/level_release_sync_events.h"

#include <algorithm>

#include "base/type_builder.h"

namespace tobrin::progression {

void LevelReleaseSyncEventProvider::Describe(TypeBuilder<LevelReleaseSyncEventProvider>& type) {
  type.FullName("TobrinNomwick.LevelRelease.LevelReleaseSyncEventProvider").Base<ILevelReleaseSyncEventProvider>();
}

LevelReleaseSyncEventProvider::LevelReleaseSyncEventProvider(views::UIViewManager& viewManager) {
  viewManager.OnViewWillRelease.Add(this, [this](const Ref<views::UIView>&) { SafeToSync.Raise(); });
}

void ViewWillReleaseSyncEventTrigger::Describe(TypeBuilder<ViewWillReleaseSyncEventTrigger>& type) {
  type.FullName("TobrinNomwick.LevelRelease.EventRegistry.ViewWillReleaseSyncEventTrigger")
      .Base<ILevelReleaseSyncEventTrigger>();
}

ViewWillReleaseSyncEventTrigger::ViewWillReleaseSyncEventTrigger(views::UIViewManager& viewManager) {
  viewManager.OnViewWillRelease.Add(this, [this](const Ref<views::UIView>&) { TriggerSync.Raise(); });
}

void SyncEventTriggerRegistry::Describe(TypeBuilder<SyncEventTriggerRegistry>& type) {
  type.FullName("TobrinNomwick.LevelRelease.EventRegistry.SyncEventTriggerRegistry")
      .Base<ILevelReleaseSyncEventTriggerRegistry>();
}

void SyncEventTriggerRegistry::Register(std::shared_ptr<ILevelReleaseSyncEventTrigger> trigger) {
  // Triggers are compared by pointer. Subscribing twice to the same one would raise this
  // registry's TriggerSync twice for one event.
  if (!trigger || std::ranges::find(triggers, trigger) != triggers.end()) return;
  // Has to come before the move below, which empties the parameter.
  trigger->TriggerSync.Add(this, [this] { TriggerSync.Raise(); });
  triggers.push_back(std::move(trigger));
}

LevelReleaseClientSystem LevelReleaseClientSystemBuilder::Build(std::shared_ptr<views::IUIViewManager> viewManager) {
  LevelReleaseClientSystem system{.syncEventTriggerRegistry = std::make_shared<SyncEventTriggerRegistry>()};
  // Without a view manager the provider stays null, while the registry exists either way.
  if (viewManager) system.levelReleaseSyncEventProvider = std::make_shared<LevelReleaseSyncEventProvider>(*viewManager);
  return system;
}

LevelReleaseSyncEventsRegistrationSystem LevelReleaseSyncEventsRegistrationSystemBuilder::Build(
    std::shared_ptr<views::IUIViewManager> viewManager, ILevelReleaseSyncEventTriggerRegistry& registry) {
  // Unlike the builder above, this one needs a view manager that is not null.
  auto trigger = std::make_shared<ViewWillReleaseSyncEventTrigger>(*viewManager);
  registry.Register(trigger);
  return {.trigger = {trigger}};
}

}  // namespace tobrin::progression
