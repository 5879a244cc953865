#pragma once

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"
#include "puzzle/level/start_booster_type.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

class BoostManager;

// One booster button: the kind's icon, locked or not on this level, the stock or a plus to buy, and the marks for a
// selected, new or free kind. It can nudge itself to draw the eye. Its owner handles the presses, calls Initialize when
// it shows the button and UpdateUI after every change it makes.
class StartBoosterButton : public Component {
 public:
  static void Describe(TypeBuilder<StartBoosterButton>& type);

  // `levelId` is the main map's level index. A blocked or disabled kind looks locked without a level to aim for.
  void Initialize(puzzle::StartBoosterType id, int levelId, bool checkForAttention, bool isBlocked, bool isDisabled);
  void UpdateUI();

  bool Selected() const { return selected; }
  void SetSelected(bool value);
  bool WantsAttention() const;
  void SetWantsAttention(bool value);
  void HidePlusAndAmount(bool value);
  void SetExtraAttention(bool value);
  void EnableFreeBoosterMark(bool enable);
  bool Unlocked() const { return unlocked; }
  puzzle::StartBoosterType BoosterId() const { return boosterId; }
  void SetBoosterId(puzzle::StartBoosterType value) { boosterId = value; }

  Ref<ui::UILabel> amountLabel;
  Ref<ui::UILabel> UnlocksAtLevelLabel;
  Ref<SceneObject> amountPivot;
  Ref<SceneObject> plusPivot;
  Ref<SceneObject> selectedPivot;
  Ref<SceneObject> activePivot;
  Ref<SceneObject> inactivePivot;
  Ref<SceneObject> attentionPivot;
  Ref<ui::UISprite> icon;
  Ref<SceneObject> freeBoosterMark;
  Ref<SceneObject> hexObject;
  Ref<SceneObject> boostFinger;

 protected:
  void OnDestroy() override { attentionAnim.Terminate(); }

 private:
  Routine Nudge();

  puzzle::StartBoosterType boosterId = puzzle::StartBoosterType::None;
  bool selected = false;
  Fiber attentionAnim{FiberBucket::Update};
  bool hidePlusAndAmount = false;
  bool unlocked = false;
  bool processingExtraAttention = false;
};

}  // namespace tobrin::level
