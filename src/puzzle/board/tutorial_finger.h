#pragma once

#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::puzzle {

// The finger that shows the player the chain of a tutorial step: it fades in on the first cell, slides along the chain
// and fades out, again and again. It lies still while the player touches the board.
class TutorialFinger final : public Component {
 public:
  static constexpr float kRestSeconds = 1;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kSecondsPerCell = 0.35f;

  static void Describe(TypeBuilder<TutorialFinger>& type);

  // Along world positions, from the first; a path of one point only fades in and out there.
  void StartAnimation(std::vector<Vec3> path);
  void StopAnimation();
  bool IsAnimating() const { return !animFiber.IsTerminated(); }

  Ref<ui::UISprite> sprite;
  // Set by the board's tutorial while the player presses.
  bool paused = false;

 private:
  void OnDestroy() override { StopAnimation(); }
  Routine Animate(std::vector<Vec3> path);
  void SetAlpha(float alpha);

  Fiber animFiber;
};

}  // namespace tobrin::puzzle
