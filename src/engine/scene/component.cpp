/*
 * Carries a component through its life. Refresh compares the state the component should have with
 * the one last recorded and calls the hooks that lie between; SetEnabled, the owner's changes of
 * activity and NotifyDestroyed lead to it. The scene's list keeps routines going, while the
 * component holds only weak handles with which to stop them.
 */
#include "engine/scene/component.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "base/routine_stack.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"

namespace tobrin::engine {
namespace {

Routine CountDown(float seconds) {
  do {
    co_yield kNextFrame;
    // Taken off after the frame has passed: 0.05 seconds at 0.02 a frame ends after three frames.
    seconds -= Time::DeltaTime();
  } while (seconds > 0);
}

Routine WaitForEnd(RoutineHandle handle) {
  while (handle.IsRunning()) co_yield kNextFrame;
}

}  // namespace

Routine WaitForSeconds::Loop() const { return CountDown(seconds); }

bool RoutineHandle::IsRunning() const {
  const auto locked = stack.lock();
  return locked && !locked->IsEmpty();
}

void RoutineHandle::Stop() const {
  if (const auto locked = stack.lock()) locked->Terminate();
}

Routine RoutineHandle::Loop() const { return WaitForEnd(*this); }

void Component::Describe(TypeBuilder<Component>& type) {
  type.Property("enabled", &Component::IsEnabled, &Component::SetEnabled);
}

SceneObject& Component::Owner() const {
  if (!owner) throw NullError("The component is not on an object.");
  return *owner;
}

void Component::SetEnabled(bool enable) {
  // Without an owner only the flag is stored, and the Refresh on attaching takes it up.
  if (std::exchange(enabled, enable) == enable || !owner) return;
  const auto self = shared_from_this();
  Refresh();
}

void Component::DestroyComponentImmediate() {
  if (dying || Owner().dying) return;
  const auto self = SharedFrom(*this);
  // The hooks run while handles to the component still hold. Bury comes last and still needs the
  // owner.
  NotifyDestroyed();
  MarkDestroyed();
  std::erase(owner->components, self);
  Scene::Current().Bury(self);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (dying || !Owner().IsActiveInHierarchy()) return {};
  const auto stack = std::make_shared<RoutineStack>();
  stack->Push(std::move(routine));
  std::erase_if(routines, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
  // Listed before Run, whose immediate first step may deactivate the object and so must find the
  // routine here to stop it.
  routines.emplace_back(stack);
  Scene::Current().Run(stack);
  return RoutineHandle(stack);
}

void Component::StopAllRoutines() {
  // The list is emptied first, so whatever stopping sets off can change it without disturbing this
  // loop.
  for (const RoutineHandle& handle : std::exchange(routines, {})) Guarded([&] { handle.Stop(); });
}

void Component::OnUpdate() { Scene::Current().OptOut(*this, kUpdate); }

void Component::OnLateUpdate() { Scene::Current().OptOut(*this, kLateUpdate); }

// Each new state is recorded before its hook runs, so a nested Refresh does not repeat the hook.
// isLive is asked anew after each hook, since that may have switched the object off.
void Component::Refresh() {
  const auto isLive = [this] { return !dying && owner->IsActiveInHierarchy(); };
  if (!created && isLive()) {
    created = true;
    Guarded([this] { OnCreate(); });
  }
  if (const bool shouldRun = enabled && isLive(); std::exchange(running, shouldRun) != shouldRun) {
    Scene::Current().RefreshTicks(*this);
    Guarded([this] { running ? OnEnable() : OnDisable(); });
  }
  // Disabling the component alone leaves its routines running.
  if (!isLive()) StopAllRoutines();
}

void Component::NotifyDestroyed() {
  // Setting dying makes isLive false, so Refresh calls OnDisable if needed and stops the routines
  // before OnDestroy.
  if (std::exchange(dying, true)) return;
  Refresh();
  if (created) Guarded([this] { OnDestroy(); });
}

void Component::Receive(const Method& handler, const Any& argument) {
  // The handler needs the address of the base that declares it, which Upcast finds from the start
  // of the complete object.
  void* self = type->Upcast(dynamic_cast<void*>(this), *handler.declaringType);
  if (auto routine = handler.Invoke(self, {&argument, 1}).TryAs<Routine>()) StartRoutine(*std::move(routine));
}

}  // namespace tobrin::engine
