/*
 * Runs one looping fiber that moves this component's own scene object along a path while the
 * sprite's alpha rises and falls. StartAnimation activates the object before starting the fiber,
 * and StopAnimation ends the fiber before hiding it. The fiber reads `paused` between its steps.
 */
#include "puzzle/board/tutorial_finger.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

void TutorialFinger::Describe(TypeBuilder<TutorialFinger>& type) {
  type.Base<Component>().Field("sprite", &TutorialFinger::sprite);
}

void TutorialFinger::StartAnimation(std::vector<Vec3> path) {
  if (path.empty()) throw ArgumentError("A tutorial finger needs at least one point to show");
  paused = false;
  Owner().SetActive(true);
  animFiber.Start(Animate(std::move(path)));
}

void TutorialFinger::StopAnimation() {
  animFiber.Terminate();
  Owner().SetActive(false);
}

void TutorialFinger::SetAlpha(float alpha) {
  if (sprite) sprite->SetAlpha(alpha);
}

Routine TutorialFinger::Animate(std::vector<Vec3> path) {
  const Ref<SceneObject> self(&Owner());
  while (true) {
    self->SetPosition(path[0]);
    SetAlpha(0);
    if (sprite) sprite->UpdateGeometry();
    // A pause replaces the rest: once it ends, the finger fades in at once.
    if (paused) {
      while (paused) co_yield WaitForFrames(1);
    } else {
      co_yield Wait(kRestSeconds);
    }
    co_yield FiberAnimation::Animate(kFadeSeconds, [this](float t) { SetAlpha(t); });
    for (size_t i = 1; i < path.size(); ++i) {
      co_yield MoveTransform(self, path[i - 1], path[i], {}, kSecondsPerCell);
      // Tested after a slide, so a press lets the finger reach the next point, fade out there and
      // wait unseen at the start.
      if (paused) break;
    }
    co_yield FiberAnimation::Animate(kFadeSeconds, [this](float t) { SetAlpha(1 - t); });
  }
}

}  // namespace tobrin::puzzle
