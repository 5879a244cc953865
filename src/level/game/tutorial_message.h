#pragma once

#include <functional>
#include <optional>

#include "engine/scene/component.h"
#include "puzzle/level/level.h"

namespace tobrin::ui {
class UILabel;
}

namespace tobrin::level {

// The text of a board tutorial step, with Tobrin's face, over the stage. A step that waits for a tap is dismissed by a
// press on the panel; the others end on the board or with a booster.
class TutorialMessage final : public Component {
 public:
  static void Describe(TypeBuilder<TutorialMessage>& type);

  void ChangeStep(const puzzle::TutorialStep& newStep, std::function<void()> newDismissCallback);
  // The blocker covers twice the panel's size, and the panel stands over the board's centre.
  void ResizeBackgroundBlocker(float boardCenterX, float boardCenterY);
  void Dismissed();
  void Completed(const puzzle::TutorialStep&) {}

  Ref<SceneObject> messagePivot;
  Ref<ui::UILabel> tapToContinue;
  Ref<ui::UILabel> label;
  Ref<SceneObject> blockBackground;
  Ref<SceneObject> fadeBackground;
  Ref<SceneObject> normalFace;
  Ref<SceneObject> happyFace;
  std::optional<puzzle::TutorialStep> step;
  std::function<void()> dismissCallback;
};

}  // namespace tobrin::level
