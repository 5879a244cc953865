/*
 * Declares the two events behind small interfaces, together with the classes that raise them when
 * a view is about to be released. The registry interface extends the trigger interface, so
 * listeners treat one trigger and a whole registry alike, and a registry can itself be registered
 * with another. The system structs carry the finished objects out of the static Build functions.
 */
#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "boot/composition/system_builder.h"
#include "views/manager/ui_view_manager.h"

// The moments at which the level release may change: whenever a view is about to be released.
namespace tobrin::progression {

class ILevelReleaseSyncEventProvider {
 public:
  virtual ~ILevelReleaseSyncEventProvider() = default;
  // Carries no argument, so a listener does not learn which view is about to go.
  Event<> SafeToSync;
};

class ILevelReleaseSyncEventTrigger {
 public:
  virtual ~ILevelReleaseSyncEventTrigger() = default;
  Event<> TriggerSync;
};

// A trigger made of triggers: any of theirs raises its own.
class ILevelReleaseSyncEventTriggerRegistry : public ILevelReleaseSyncEventTrigger {
 public:
  virtual void Register(std::shared_ptr<ILevelReleaseSyncEventTrigger> trigger) = 0;
};

class LevelReleaseSyncEventProvider final : public Object, public ILevelReleaseSyncEventProvider {
 public:
  static void Describe(TypeBuilder<LevelReleaseSyncEventProvider>& type);
  explicit LevelReleaseSyncEventProvider(views::UIViewManager& viewManager);
};

class ViewWillReleaseSyncEventTrigger final : public Object, public ILevelReleaseSyncEventTrigger {
 public:
  static void Describe(TypeBuilder<ViewWillReleaseSyncEventTrigger>& type);
  // Subscribes during construction; there is no separate call to start it.
  explicit ViewWillReleaseSyncEventTrigger(views::UIViewManager& viewManager);
};

class SyncEventTriggerRegistry final : public Object, public ILevelReleaseSyncEventTriggerRegistry {
 public:
  static void Describe(TypeBuilder<SyncEventTriggerRegistry>& type);
  // A trigger that is listed already is ignored.
  void Register(std::shared_ptr<ILevelReleaseSyncEventTrigger> trigger) override;

 private:
  // Shared ownership keeps a registered trigger alive for as long as the registry holds it.
  // Entries are only added, in the order of registration.
  std::vector<std::shared_ptr<ILevelReleaseSyncEventTrigger>> triggers;
};

struct LevelReleaseClientSystem {
  // Null if the builder was given no view manager, so test it before use.
  std::shared_ptr<ILevelReleaseSyncEventProvider> levelReleaseSyncEventProvider;
  std::shared_ptr<ILevelReleaseSyncEventTriggerRegistry> syncEventTriggerRegistry;
};

struct LevelReleaseClientSystemBuilder : ISystemBuilder {
  static LevelReleaseClientSystem Build(std::shared_ptr<views::IUIViewManager> viewManager);
};

struct LevelReleaseSyncEventsRegistrationSystem {
  Owned trigger;
};

struct LevelReleaseSyncEventsRegistrationSystemBuilder : ISystemBuilder {
  static LevelReleaseSyncEventsRegistrationSystem Build(std::shared_ptr<views::IUIViewManager> viewManager,
                                                        ILevelReleaseSyncEventTriggerRegistry& registry);
};

}  // namespace tobrin::progression
