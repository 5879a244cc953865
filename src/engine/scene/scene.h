#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

// The places in a frame where a module can do its work. The comments name what the scene itself does in between.
enum class FramePhase {
  SystemEvents,  // input, finished requests, answers of SDKs
  // first-frame hooks
  Input,
  // updates, then the components' own routines
  Fibers,
  // late updates
  Layout,
  Follow,
  Meshes,
  // destruction
  Commit,
};

// All scene objects, and the order of a frame. It needs no window: whoever has one draws after Step.
class Scene {
 public:
  static Scene& Current();

  void Step(double realSeconds = Time::kFrame);

  // A listener's exception is reported, and the frame goes on.
  Event<>& On(FramePhase phase) { return phases[static_cast<size_t>(phase)]; }

  std::span<const std::shared_ptr<SceneObject>> Roots() const { return roots; }
  // By a path that starts with the name of a root.
  Ref<SceneObject> Find(std::string_view path) const;

  // Looks through every active object, so it is not for each frame.
  template <class T>
  std::vector<Ref<T>> FindComponents() const {
    std::vector<Ref<T>> found;
    for (const auto& root : roots) {
      if (!root->IsActiveSelf()) continue;
      for (Ref<T>& component : root->GetComponentsInChildren<T>()) found.push_back(std::move(component));
    }
    return found;
  }

  // Changes when an object or a component comes, goes, moves in the tree, or is switched on or off.
  uint64_t HierarchyVersion() const { return hierarchyVersion; }
  // The objects whose memory exists, so that a leak shows.
  int ObjectCount() const { return objectCount; }

  // Destroys everything at once, as on quitting.
  void Clear();

 private:
  friend class Component;
  friend class SceneObject;

  struct RunningRoutine {
    std::shared_ptr<RoutineStack> stack;
    int64_t startFrame = 0;
  };
  struct Doomed {
    Ref<Object> target;
    float secondsLeft = 0;
  };
  // It keeps its object's memory, since its routines may still ask for that.
  struct LooseComponent {
    std::shared_ptr<SceneObject> owner;
    std::shared_ptr<Component> component;
  };

  Scene() = default;

  void RefreshTicks(Component& component);
  void OptOut(Component& component, Component::Tick tick);
  void Run(const std::shared_ptr<RoutineStack>& stack);
  void DestroyLater(Object* target, float delay);
  void Bury(std::shared_ptr<SceneObject> tree);
  void Bury(const std::shared_ptr<Component>& component);

  void RunFirstFrames();
  void RunTicks(Component::Tick tick);
  void StepRoutines();
  void DestroyDoomed();
  void FreeUnpinned();

  std::vector<std::shared_ptr<SceneObject>> roots;
  std::array<Event<>, static_cast<size_t>(FramePhase::Commit) + 1> phases;

  std::vector<Ref<Component>> newcomers;
  std::array<std::vector<Component*>, Component::kTickCount> ticking;  // with gaps where one has left
  std::vector<RunningRoutine> routines;

  std::vector<Doomed> doomed;
  std::vector<std::shared_ptr<SceneObject>> buriedTrees;
  std::vector<LooseComponent> buriedComponents;

  uint64_t hierarchyVersion = 0;
  int objectCount = 0;
};

}  // namespace tobrin::engine
