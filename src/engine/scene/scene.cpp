/*
 * Runs the game frame by frame: Step raises the phase events and, between them, runs first-frame
 * hooks, updates, routines and destruction in a fixed order. Hooks can add and remove components
 * or routines in the middle of a pass, so these loops go by index, and a component that leaves a
 * tick list puts a null in its place until the pass ends. Destroyed objects and components stay in
 * the buried lists until nothing else holds them.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "base/diagnostics.h"
#include "base/routine_stack.h"

namespace tobrin::engine {
namespace {

// A routine that fails is over, together with those that were waiting for it.
void StepOrEnd(RoutineStack& stack) {
  if (!Guarded([&] { stack.Step(); })) Guarded([&] { stack.Terminate(); });
}

// Like erase_if, for elements whose destructors may add to the same list.
template <class T>
void FreeIf(std::vector<T>& list, auto isFree) {
  // Going backwards, the element swapped in from the back has been looked at already or was added
  // during this pass; added ones wait for the next call.
  for (size_t index = list.size(); index-- > 0;) {
    if (!isFree(list[index])) continue;
    std::swap(list[index], list.back());
    // The element leaves the list before its destructor runs at the end of the step, so that finds
    // the list in order.
    const T freed = std::move(list.back());
    list.pop_back();
  }
}

}  // namespace

Scene& Scene::Current() {
  static Scene& scene = *new Scene;  // never destroyed: statics that hold handles end in any order
  return scene;
}

void Scene::Step(double realSeconds) {
  using enum FramePhase;
  Time::BeginFrame(realSeconds);
  On(SystemEvents).RaiseGuarded();
  RunFirstFrames();
  On(Input).RaiseGuarded();
  RunTicks(Component::kUpdate);
  StepRoutines();
  On(Fibers).RaiseGuarded();
  RunTicks(Component::kLateUpdate);
  for (const FramePhase phase : {Layout, Follow, Meshes}) On(phase).RaiseGuarded();
  DestroyDoomed();
  FreeUnpinned();
  On(Commit).RaiseGuarded();
}

Ref<SceneObject> Scene::Find(std::string_view path) const {
  const std::string_view name = path.substr(0, path.find('/'));
  const auto root = std::ranges::find(roots, name, &SceneObject::name);
  // For "a/b" the rest is "b". For "a" alone the min keeps substr within the path, and the empty
  // rest yields the root itself.
  return root == roots.end() ? nullptr : (*root)->Find(path.substr(std::min(path.size(), name.size() + 1)));
}

void Scene::Clear() {
  // Loops over a copy, as each destroyed root takes itself out of roots.
  for (const auto& root : std::vector(roots)) root->DestroyImmediate();
  FreeUnpinned();
}

void Scene::RefreshTicks(Component& component) {
  ++hierarchyVersion;
  // A component gets no ticks before OnFirstFrame. RunFirstFrames sets started and calls this
  // again to list it.
  if (component.running && !component.started) return newcomers.push_back(&component);
  for (int tick = 0; tick < Component::kTickCount; ++tick) {
    int& slot = component.tickSlots[tick];
    const bool wanted = component.running && component.wantsTick[tick];
    if (wanted && slot == Component::kUnlisted) {
      slot = static_cast<int>(ticking[tick].size());
      ticking[tick].push_back(&component);
    } else if (!wanted && slot != Component::kUnlisted) {
      // A gap instead of an erase keeps the other components' slots right and does not shift a
      // list that RunTicks may be walking.
      ticking[tick][std::exchange(slot, Component::kUnlisted)] = nullptr;
    }
  }
}

void Scene::OptOut(Component& component, Component::Tick tick) {
  // RefreshTicks reads this flag, so disabling and enabling the component does not list it again.
  component.wantsTick[tick] = false;
  ticking[tick][std::exchange(component.tickSlots[tick], Component::kUnlisted)] = nullptr;
}

void Scene::RunFirstFrames() {
  // The size is read anew each time, so components enabled by an OnFirstFrame get theirs in the
  // same pass.
  for (size_t index = 0; index < newcomers.size(); ++index) {
    Component* component = newcomers[index].Get();
    // One that was disabled meanwhile is dropped and comes back when enabled. One listed twice
    // runs once, because started is set by then.
    if (!component || !component->running || std::exchange(component->started, true)) continue;
    RefreshTicks(*component);
    Guarded([&] { component->OnFirstFrame(); });
  }
  newcomers.clear();
}

void Scene::RunTicks(Component::Tick tick) {
  RunFirstFrames();
  std::vector<Component*>& list = ticking[tick];
  // One that is enabled during the pass waits for the next, or two that switch each other on would never let it end.
  for (size_t index = 0, count = list.size(); index < count; ++index) {
    Component* component = list[index];
    if (component) Guarded([&] { tick == Component::kUpdate ? component->OnUpdate() : component->OnLateUpdate(); });
  }
  if (std::erase(list, nullptr) == 0) return;
  // Closing the gaps moves components: in [A, null, C], C goes from slot 2 to 1, and its tickSlots
  // entry must follow.
  for (int slot = 0; Component * component : list) component->tickSlots[tick] = slot++;
}

void Scene::Run(const std::shared_ptr<RoutineStack>& stack) {
  // The frame number keeps StepRoutines from giving the routine a second step in the frame in
  // which it started.
  routines.push_back({stack, Time::FrameCount()});
  StepOrEnd(*stack);
}

void Scene::StepRoutines() {
  for (size_t index = 0; index < routines.size(); ++index) {
    if (routines[index].startFrame != Time::FrameCount()) StepOrEnd(*routines[index].stack);
  }
  std::erase_if(routines, [](const RunningRoutine& routine) { return routine.stack->IsEmpty(); });
}

void Scene::DestroyLater(Object* target, float delay) { doomed.push_back({target, delay}); }

void Scene::DestroyDoomed() {
  for (size_t index = 0; index < doomed.size(); ++index) {
    // A delay of 0 ends with this frame. With 0.03 at 0.02 a frame, two passes count down and the
    // third destroys.
    if (doomed[index].secondsLeft > 0) {
      doomed[index].secondsLeft -= Time::DeltaTime();
    } else if (auto* object = dynamic_cast<SceneObject*>(doomed[index].target.Get())) {
      object->DestroyImmediate();
    } else if (auto* component = dynamic_cast<Component*>(doomed[index].target.Get())) {
      component->DestroyComponentImmediate();
    }
  }
  // Destroying a target turns its handle false, so this also drops targets that were destroyed by
  // other means.
  std::erase_if(doomed, [](const Doomed& entry) { return !entry.target; });
}

void Scene::Bury(std::shared_ptr<SceneObject> tree) { buriedTrees.push_back(std::move(tree)); }

void Scene::Bury(const std::shared_ptr<Component>& component) {
  ++hierarchyVersion;
  buriedComponents.push_back({SharedFrom(component->Owner()), component});
}

void Scene::FreeUnpinned() {
  // A count of 1 means that only this list holds the component. Components go first, because each
  // entry also holds its owner and would pin that tree for another round.
  FreeIf(buriedComponents, [](const LooseComponent& loose) { return loose.component.use_count() == 1; });
  FreeIf(buriedTrees, [](const auto& tree) { return !tree->IsPinned(); });
}

}  // namespace tobrin::engine
