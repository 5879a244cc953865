/*
 * Passes the life steps of a scene object on to static events, and lets handlers subscribe to a
 * matching pair of them. The broadcaster's hooks raise the events, and the chosen timing decides
 * which two a handler hears.
 */
#include "boot/lifecycle/lifecycle_broadcaster.h"

namespace tobrin::boot {
namespace {

using Hub = LifecycleBroadcasting;

Event<SceneObject&>& BeginningOf(InitializationTiming timing) {
  if (timing == InitializationTiming::Awakened) return Hub::SceneObjectAwakened;
  return timing == InitializationTiming::Started ? Hub::SceneObjectStarted : Hub::SceneObjectEnabled;
}

// Awakened and Started share the same end, destruction. Only EnableDisable is torn down on
// disabling, so its handler may run many times for one object.
Event<SceneObject&>& EndOf(InitializationTiming timing) {
  return timing == InitializationTiming::EnableDisable ? Hub::SceneObjectDisabled : Hub::SceneObjectWillBeDestroyed;
}

}  // namespace

void LifecycleBroadcaster::Describe(TypeBuilder<LifecycleBroadcaster>& type) { type.Base<Component>(); }

void LifecycleBroadcaster::OnCreate() { Hub::NotifySceneObjectAwakened(Owner()); }
void LifecycleBroadcaster::OnFirstFrame() { Hub::NotifySceneObjectStarted(Owner()); }
void LifecycleBroadcaster::OnDestroy() { Hub::NotifySceneObjectWillBeDestroyed(Owner()); }
void LifecycleBroadcaster::OnEnable() { Hub::NotifySceneObjectEnabled(Owner()); }
void LifecycleBroadcaster::OnDisable() { Hub::NotifySceneObjectDisabled(Owner()); }

// Both targets are pure virtual here, so neither event may be raised until the derived object is
// fully constructed.
SceneObjectLifecycleHandler::SceneObjectLifecycleHandler(InitializationTiming timing) {
  BeginningOf(timing).Add(this, &SceneObjectLifecycleHandler::InitializeSceneObject);
  EndOf(timing).Add(this, &SceneObjectLifecycleHandler::TeardownSceneObject);
}

}  // namespace tobrin::boot
