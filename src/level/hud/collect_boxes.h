#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "base/ordered_map.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "level/hud/goal_widgets.h"
#include "puzzle/level/piece_type.h"

namespace tobrin::puzzle {
struct GameEvent;
class Level;
class Piece;
}  // namespace tobrin::puzzle
namespace tobrin::ui {
class UIFlowLayout;
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

class CollectedObjectiveController;

// One colour of a collect level's goal: a still snack of that colour and the number still to collect, or a tick.
class CollectBox final : public Component {
 public:
  static void Describe(TypeBuilder<CollectBox>& type);

  // Shows the number left, or the completed badge once it is 0 or less.
  void ShowRemaining(int remaining);

  Ref<puzzle::Piece> larva;
  Ref<ui::UISprite> counterBadge;
  Ref<ui::UILabel> counterLabel;
  Ref<ui::UISprite> badgeCompleted;
};

// A box that keeps its own amount, for a screen that counts by itself.
class CollectBoxFrozen final : public Component {
 public:
  static void Describe(TypeBuilder<CollectBoxFrozen>& type);

  void UpdateUI();

  Ref<puzzle::Piece> larva;
  Ref<ui::UISprite> counterBadge;
  Ref<ui::UILabel> counterLabel;
  Ref<ui::UISprite> checkMark;
  int amount = 0;
};

// The row of boxes that stands in the top bar for the goal of a collect level. A cleared snack that lowers its
// colour's count bursts on its box and flies to it.
class CollectBoxRow final : public Component {
 public:
  static void Describe(TypeBuilder<CollectBoxRow>& type);

  // Builds a box for every colour of a collect level that asks for some; does nothing for any other goal.
  void Initialize(const std::shared_ptr<puzzle::Level>& level, Ref<CollectedObjectiveController> controller);
  // Brings every box in line with the session; a change caused by `piece` bursts and flies.
  void UpdateUI(const Ref<puzzle::Piece>& piece);
  // The flight of a snack of that colour from the piece to its box, which nobody waits for.
  void AnimateBuzzlingToScoreBar(puzzle::PieceColor color, const Ref<puzzle::Piece>& piece);

  const OrderedMap<puzzle::PieceColor, Ref<CollectBox>>& Boxes() const { return boxes; }

  std::shared_ptr<Template> boxPrefab;
  Ref<CollectedObjectiveController> collectedObjectiveController;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleGameEvent(const puzzle::GameEvent& event);

  OrderedMap<puzzle::PieceColor, Ref<CollectBox>> boxes;
  OrderedMap<puzzle::PieceColor, int> lastValues;
  Subscription gameEvents;
};

// The goal of a collect level as the level's start presents it: its boxes slide in from the right one after another.
class GoalCollectLarva final : public LevelGoalBase {
 public:
  static void Describe(TypeBuilder<GoalCollectLarva>& type);

  void InitAsObjective() override;
  void PlayObjectiveAnimation() override;

  Ref<SceneObject> shimmer;
  std::shared_ptr<Template> boxPrefab;
  Ref<ui::UIFlowLayout> layout;
  std::vector<Ref<SceneObject>> buzzlings;

 private:
  Routine Intro();
};

}  // namespace tobrin::level
