#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/routine.h"
#include "engine/scene/scene_object.h"

namespace tobrin::base {
class RoutineStack;
}

namespace tobrin::engine {

// `co_yield WaitForSeconds{0.5f}` in a component's own routine: at least one frame, under the time scale.
struct WaitForSeconds {
  float seconds = 0;

  Routine Loop() const;
};

// Names a routine that a component has started. It does not keep it running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineStack> stack) : stack(std::move(stack)) {}

  bool IsRunning() const;
  void Stop() const;
  // Yielding the handle waits for the routine's end.
  Routine Loop() const;

 private:
  std::weak_ptr<RoutineStack> stack;
};

// A piece of behaviour on a scene object. The constructor runs before it has an owner and before a template has set its
// fields, so set-up belongs in OnCreate. An exception from a hook is reported, and the frame goes on.
class Component : public Object {
 public:
  static void Describe(TypeBuilder<Component>& type);

  Component() = default;
  Component(const Component&) = delete;

  SceneObject& Owner() const;
  const Type& GetType() const { return *type; }

  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool enable);
  // From OnEnable to OnDisable.
  bool IsActiveAndEnabled() const { return running; }

  // Takes this component alone off its object at once.
  void DestroyComponentImmediate();

  template <class T>
  Ref<T> GetComponent() const {
    return Owner().GetComponent<T>();
  }

  // Takes the first step now and one after each frame's updates, until the object is deactivated or destroyed. On an
  // inactive object nothing starts. A flow that must outlast that runs on a Fiber.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();

 protected:
  // Once, when the object is first active, even for a disabled component.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Once, before its first update.
  virtual void OnFirstFrame() {}
  virtual void OnDisable() {}
  // Only after an OnCreate. The rest of the destroyed tree can still be reached.
  virtual void OnDestroy() {}

 private:
  friend class Scene;
  friend class SceneObject;

  enum Tick { kUpdate, kLateUpdate, kTickCount };
  static constexpr int kUnlisted = -1;

  // Each frame, in the order of enabling. These defaults take the component off that list for good, so the thousands
  // that have nothing to do cost nothing.
  virtual void OnUpdate();
  virtual void OnLateUpdate();

  // Runs the hooks that bring the component in line with its object and its own switch.
  void Refresh();
  void NotifyDestroyed();
  void Receive(const Method& handler, const Any& argument);

  SceneObject* owner = nullptr;
  const Type* type = nullptr;
  std::vector<RoutineHandle> routines;
  std::array<int, kTickCount> tickSlots{kUnlisted, kUnlisted};
  std::array<bool, kTickCount> wantsTick{true, true};
  bool enabled = true;
  bool created = false;
  bool running = false;
  bool started = false;
  bool dying = false;
};

}  // namespace tobrin::engine
