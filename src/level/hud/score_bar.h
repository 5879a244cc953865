#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "level/hud/goal_widgets.h"

namespace tobrin::puzzle {
struct GameEvent;
class Level;
}  // namespace tobrin::puzzle

namespace tobrin::level {

// The top bar of a level: the moves left, the goal's widget and the points with their stars. It refreshes after every
// event of the board and flashes the moves when the aftermath turns one into points.
class ScoreBar final : public Component {
 public:
  static void Describe(TypeBuilder<ScoreBar>& type);

  // Sets the bar up for the level of the running session, with a fresh goal widget.
  void Initialize(const std::shared_ptr<puzzle::Level>& level);
  void UpdateUI();
  // Restarts the wobble and the warm flash of the moves counter.
  void FlashMoves();
  // Where collected drop pieces fly.
  Ref<SceneObject> GetScorebarAnimationPivot() const;
  const Ref<SceneObject>& MovesPivot() const { return movesPivot; }
  const Ref<LevelGoalBase>& Goal() const { return goal; }
  Routine FlashProgressBarText();

  Ref<ui::UILabel> movesLabel;
  ScoreBarOrientation orientation = ScoreBarOrientation::Portrait;
  Ref<SceneObject> progressRoot;
  Ref<ui::UIProgressBar> progressBar;
  Ref<SceneObject> goalPivot;
  Ref<ui::UISprite> goalTypeIcon;
  Ref<ui::UILabel> progressLabel;
  Ref<SceneObject> movesPivot;
  Ref<SceneObject> pointsPivot;
  Ref<SceneObject> pointsWithStarsPivot;
  // The goal widget; the goals database's general one when the bar names none.
  std::shared_ptr<Template> generalGoalPrefab;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnUpdate() override { animFiber.Step(); }
  void HandleGameEvent(const puzzle::GameEvent& event);
  Routine AnimateFlash();

  Fiber animFiber{FiberBucket::Manual};
  // The level of the session that the bar was set up for; none until then.
  std::shared_ptr<puzzle::Level> level;
  Ref<LevelGoalBase> goal;
  Subscription gameEvents;
};

// The points of the level, with thousand separators.
class PointsWidget final : public Component {
 public:
  static void Describe(TypeBuilder<PointsWidget>& type);

  Ref<ui::UILabel> pointsLabel;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Subscription gameEvents;
};

// The three stars beside the points, each filling over its stretch of points and stamping once when full.
class StarsWidget final : public Component {
 public:
  static void Describe(TypeBuilder<StarsWidget>& type);

  std::vector<Ref<ui::UIFilledSprite>> starFills;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void UpdateFill(size_t index, float from, float to, int points);

  Subscription gameEvents;
};

}  // namespace tobrin::level
