#pragma once

#include <array>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "map/dots/map_dot_base.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui
namespace tobrin::views {
class ScalePulsator;
}

namespace tobrin::map {

// A dot of the main map: one root shown while its level is open, one while it is locked.
class MapDot : public MapDotBase {
 public:
  static void Describe(TypeBuilder<MapDot>& type);

  bool IsUnlocked() const override;
  bool IsCompleted() const override;
  int LevelId() const override { return levelId; }
  void SetLevelId(int value) override;
  void Initialize() override { UpdateUI(); }
  void UpdateUI() override;
  virtual void UpdateUIEditor() {}
  bool IsGate() const;

  Ref<SceneObject> enabledRoot;
  Ref<SceneObject> disabledRoot;

 protected:
  int levelId = 0;  // the level's index in the main level database; 0 is the first level
};

// The dot of a playable level: its number, its stars, its goal and difficulty; the farthest open level pulses. While
// the first-time experience runs, the dot stays hidden until the running character reaches it, and then drops in.
class LevelDot : public MapDot {
 public:
  static void Describe(TypeBuilder<LevelDot>& type);

  static constexpr int kStarCount = 3;

  progression::LevelProxy Level() const;
  const std::vector<Ref<SceneObject>>& StarsEmpty() const { return starsEmpty; }
  void ShowEmptyStar(int n);
  void ActiveStar(int n);
  void UpdateUI() override;
  void UpdateUIEditor() override;

  Ref<ui::UILabel> nameLabel;
  std::vector<Ref<SceneObject>> stars;
  std::vector<Ref<SceneObject>> starsEmpty;
  Ref<ui::UISprite> objectiveIcon;
  Ref<SceneObject> objectiveIconHard;
  Ref<ui::UISprite> objectiveIconHardGoal;
  Ref<SceneObject> hardRibbon;
  Ref<SceneObject> lockedHive;
  Ref<SceneObject> lockedHiveHard;
  Ref<SceneObject> root;
  Ref<views::ScalePulsator> scalePulsator;
  Ref<SceneObject> currentRoot;  // the look of the level to play, shown while the dot pulses
  AnimationCurve dropVerticalCurve;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnLevelDotReached(int levelIndex, Ref<SceneObject> source);
  void OnFirstPlayCompleted();
  void SetPulsating(bool pulsate);
  Routine DropAnimation(Ref<SceneObject> source);

  Fiber dropFiber;
};

// The dot of a gate between two chapters: dimmed ahead of the player, its barrier shut across the way once reached,
// and open once the gate is passed.
class GateDot : public MapDot {
 public:
  static void Describe(TypeBuilder<GateDot>& type);

  void UpdateUI() override;

  Ref<SceneObject> completedRoot;
};

// The barrier of a gate on the way; the gate's dot shows it shut or open.
class Gate final : public Component {
 public:
  static void Describe(TypeBuilder<Gate>& type);
};

// Where one dot of a map lies, for code that keeps its own table of them.
struct MapDotInfo {
  bool IsCreated = false;
  Ref<SceneObject> DotTransform;
  Vec3 Position{0};
};

void RegisterDotTypes(TypeRegistry& types);

}  // namespace tobrin::map
