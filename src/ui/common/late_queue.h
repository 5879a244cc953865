#pragma once

#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "engine/scene/scene.h"

namespace tobrin::ui {

// The components that have asked for a turn in one phase of the frame, so that all the others cost nothing.
// Whoever is added during a pass gets the next; what remains after the last pass waits for the next frame.
template <class T>
class LateQueue {
 public:
  LateQueue(FramePhase phase, int maxPasses, void (T::*turn)())
      : subscription(Scene::Current().On(phase).Subscribe([=, this] { Drain(maxPasses, turn); })) {}

  void Add(T& component) { waiting.emplace_back(component); }

 private:
  void Drain(int maxPasses, void (T::*turn)()) {
    for (int pass = 0; pass < maxPasses && !waiting.empty(); ++pass) {
      // Copied, not swapped: each list then reaches its full capacity at the first busy frame.
      current.assign(waiting.begin(), waiting.end());
      waiting.clear();
      for (const Ref<T>& entry : current) {
        if (T* component = entry.Get()) Guarded([&] { (component->*turn)(); });
      }
      current.clear();
    }
  }

  std::vector<Ref<T>> waiting, current;
  Subscription subscription;
};

}  // namespace tobrin::ui
