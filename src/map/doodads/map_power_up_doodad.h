#pragma once

#include <string>
#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "engine/skeleton/animated_rig.h"
#include "puzzle/game_events.h"
#include "puzzle/level/start_booster_type.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"

namespace tobrin::map {

// The game features that have a doodad on the map; the names form the doodads' preference keys.
enum class FeatureType { None = 0, DailyQuests = 1, VIB = 2, Tournament = 3, SocialChallenge = 4 };
void Describe(TypeBuilder<FeatureType>& type);

// What a doodad and the doodad drop need of the map they stand on. The main map view implements it.
class IDoodadDropMap {
 public:
  virtual ~IDoodadDropMap() = default;
  virtual bool ShowDoodads() const = 0;
  virtual void SetShowDoodads(bool show) = 0;
  virtual void ToggleAvatar(bool show) = 0;
  // Scrolls to the dot of that index, and ends when it is there.
  virtual Routine FocusOnLevel(int dotIndex, float duration, AnimationCurve curve) = 0;
  // The object below which the doodads stand.
  virtual SceneObject& DoodadRoot() = 0;
};

// A slab with a question mark next to the level at which a booster or a feature becomes available. Tapped while
// locked, it tells which level to complete; once that level is reached it bursts and shows the booster or feature
// with a character, who plays an animation at each tap.
class MapPowerUpDoodad final : public Component {
 public:
  static constexpr float MAX_MAP_X_VALUE = 160;
  enum class UnlockType { Booster = 0, Feature = 1 };
  friend void Describe(TypeBuilder<UnlockType>& type);

  static void Describe(TypeBuilder<MapPowerUpDoodad>& type);

  UnlockType unlockType = UnlockType::Booster;
  puzzle::StartBoosterType powerUpType = puzzle::StartBoosterType::None;
  FeatureType featureType = FeatureType::None;
  std::string idleAnimation = "idle";
  bool playRandomAnimation = true;
  Ref<SceneObject> questionMarkSlab;
  Ref<SceneObject> infoBubble;
  Ref<UILabel> titleLable;
  Ref<UILabel> bodyLabel;
  Ref<UILabel> levelRequirementLabel;
  Ref<AnimatedRig> character;
  std::vector<Ref<SceneObject>> objectsToReveal;
  Ref<SceneObject> objectPivot;
  std::shared_ptr<const Template> poof;
  bool playIdleAnimation = true;

  static inline bool IsDroppingDoodad = false;

  // Human numbers: the level whose completion unlocks the doodad.
  int LevelToReach() const;
  bool LevelReached() const;
  bool IsUnlocked() const;
  void SetIsUnlocked(bool unlocked) const;
  bool CanInteract() const { return canInteractWithDoodads; }
  bool IsInfoRunning() const { return !infoFiber.IsTerminated(); }

  // Sent by name to the map and every active object below it during the doodad drop.
  void DropDoodadAnimation(int atLevel);
  void OnClicked(const UIEvent& e);
  void CheckUnlockStatus(bool fromUnlockEventOrClicked);
  void ToggleUnlockedStatus(bool playUnlockAnimation);
  void SetBubbleText();
  void SetDefaultState();
  void PlayRandomAnimation();

 private:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

  void HandleGameEvent(const puzzle::GameEvent& event);
  void OnFirstPlayAnimationCompleted();
  std::string PreferenceName() const;
  // Keeps the bubble's middle within MAX_MAP_X_VALUE of the map's middle.
  void ClampInfoBubble();
  Routine ShowInfo();
  Routine UnlockAnimation();
  Routine DropAnimation();

  bool canInteractWithDoodads = false;
  Vec3 bubbleRestingPosition{0};  // the bubble's place on the template, beside the doodad
  boot::Fiber infoFiber;
  boot::Fiber dropFiber;
};

// The doodad drop after the player's second level: the slabs of the four lowest unlock levels drop one after another
// while the camera follows, then the doodads and avatars show and the camera rests on the third dot.
Routine DropDoodads(Ref<IDoodadDropMap> map);

}  // namespace tobrin::map
