#pragma once

#include <string>
#include <vector>

#include "base/any.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "platform/database/goal_type.h"

namespace tobrin::ui {
class UIElement;
class UIFilledSprite;
class UILabel;
class UIProgressBar;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

class LevelSession;

// Where the score bar stands: one is laid out for tall screens, one for wide ones.
enum class ScoreBarOrientation { Portrait = 0, Landcape = 1 };
void Describe(TypeBuilder<ScoreBarOrientation>& type);

// The sprite that stands for a goal in the top bar, and the atlas it is in.
struct GoalIcon {
  std::string atlas;
  std::string sprite;
};
// From the goals database's in-game sprites, in the board's art.
GoalIcon InGameGoalIcon(GoalType goalType);

// What the level asks for, either presented at level start (objective) or kept up to date in the top bar (game goal).
class LevelGoalBase : public Component {
 public:
  static void Describe(TypeBuilder<LevelGoalBase>& type);

  virtual void InitAsObjective();
  virtual void InitAsGameGoal(ScoreBarOrientation orientation);
  virtual void PlayObjectiveAnimation() {}
  virtual void UpdateUI() {}
  virtual void AnimateProgress(const Any& context) { (void)context; }

  bool IsAnimating() const { return !animFiber.IsTerminated(); }

  Ref<ui::UIElement> objectiveRoot;
  Ref<ui::UILabel> objectiveAmount;
  Ref<ui::UIElement> goalRoot;
  Ref<SceneObject> animationPivot;

 protected:
  void OnCreate() override;
  void OnDestroy() override { animFiber.Terminate(); }

  // The session of the level being played; the widgets live only inside one.
  static LevelSession& Session();
  // The brief brightening and swelling of the bar when the goal advances.
  Routine ProgressPulse(Ref<ui::UIFilledSprite> fill, Ref<ui::UIProgressBar> bar);

  Fiber animFiber{FiberBucket::Update};
};

// A points target: a bar that stands at 90% once the points are reached.
class GoalReachScore final : public LevelGoalBase {
 public:
  static void Describe(TypeBuilder<GoalReachScore>& type);

  void InitAsObjective() override;
  void InitAsGameGoal(ScoreBarOrientation orientation) override;
  void PlayObjectiveAnimation() override;
  void UpdateUI() override;
  void AnimateProgress(const Any& context) override;

  Ref<SceneObject> shimmer;
  Ref<SceneObject> sparkles;
  std::vector<Ref<ui::UISprite>> objectsToHideAndShow;
  Ref<ui::UIProgressBar> progressBar;
  Ref<ui::UIFilledSprite> progressFill;
  Ref<ui::UILabel> goalAmount;

 private:
  Routine Intro();
};

// A counted target with the icon of what is counted; the waffle goal's icon glows now and then.
class GoalRemoveItem final : public LevelGoalBase {
 public:
  static void Describe(TypeBuilder<GoalRemoveItem>& type);

  void InitAsObjective() override;
  void InitAsGameGoal(ScoreBarOrientation orientation) override;
  void PlayObjectiveAnimation() override;
  void UpdateUI() override;
  void AnimateProgress(const Any& context) override;

  // "1,500" for points, "3/10" for everything else.
  static std::string AmountText(GoalType goalType, int progress, int amount);
  // 25 up to half the goal, growing to 30 at the goal.
  static float AmountTextHeight(int progress, int amount);
  bool IsHighlighting() const { return !honeyHighlightFiber.IsTerminated(); }

  Ref<SceneObject> shimmer;
  Ref<SceneObject> sparkles;
  std::vector<Ref<ui::UILabel>> objectsToHideAndShow;
  bool playHighlightAnimation = true;
  float highlightInterval = 3;
  Ref<ui::UISprite> itemIcon;
  Ref<ui::UISprite> itemObjectiveIcon;
  Ref<ui::UIProgressBar> progressBar;
  Ref<ui::UIFilledSprite> progressFill;
  Ref<ui::UILabel> goalAmount;

 protected:
  void OnDisable() override { honeyHighlightFiber.Terminate(); }
  void OnDestroy() override;

 private:
  Routine Intro();
  Routine HoneyHighlight();

  Fiber honeyHighlightFiber{FiberBucket::Update};
};

}  // namespace tobrin::level
