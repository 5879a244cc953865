#pragma once

#include <memory>
#include <vector>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/skeleton/animated_rig.h"
#include "features/streaks/hot_streak.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "ui/controls/ui_button.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

// The hot streak on screen: its button beside the map with the time left and the tier, and the progress view with
// the tiers' boosters, the bar, the time left and the speedometer whose needle follows the wins.
namespace tobrin::features {

// The running streak, for the views; null without one.
std::shared_ptr<HotStreakManager> FindHotStreakManager();

// The speedometer: "Idle_0" to "Idle_6" hold the needle at a win count, "Action_1" to "Action_6" swing it up to one.
class HotStreakSpeedometer final : public Component {
 public:
  static void Describe(TypeBuilder<HotStreakSpeedometer>& type);
  void SetCurrentState();
  // The pose before the latest win, for the swing that follows.
  void SetPreviousStateForAnimation();
  Routine AnimateProgess();

  Ref<engine::AnimatedRig> blenderSkeleton;

 private:
  void PlayIdle(int wins);
};

// One tier's boosters, fanned out, and the amount that each of them comes in.
class HotStreakBonus final : public Component {
 public:
  static void Describe(TypeBuilder<HotStreakBonus>& type);
  void InitializeForTier(int tier);
  // What the fan shows of a tier's bonuses: the bonuses, or their units one by one where their amounts differ.
  static std::vector<economy::ItemAmount> ShownBonuses(const std::vector<economy::ItemAmount>& bonuses);
  static bool OneAmount(const std::vector<economy::ItemAmount>& bonuses);

  Ref<ui::UILabel> numberOfBonusesLabel;
  Ref<SceneObject> bonusPivot;
  float xOffsetPerBonus = 20;
  float rotationPerBonus = 15;
  int spriteSize = 100;
};

class HotStreakMapButton : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<HotStreakMapButton>& type);

  void Setup() override;
  void UpdateOncePerSecond() override;
  AreaSide Side() const override { return AreaSide::Left; }
  bool VisibilityChecker(const std::any& data) const override;
  Vec2 Size() const override;
  std::any Data() const override { return {}; }
  void HotStreakButtonClicked();

  Ref<ui::UILabel> timerLabel;
  std::vector<Ref<SceneObject>> tierPivots;
};

class TNWHotStreakMapButton final : public HotStreakMapButton {
 public:
  static void Describe(TypeBuilder<TNWHotStreakMapButton>& type);
  void Setup() override;

  Ref<HotStreakSpeedometer> hotStreakSpeedometer;
};

class HotStreakProgressView : public views::UIView {
 public:
  static void Describe(TypeBuilder<HotStreakProgressView>& type);

  Ref<ui::UILabel> timerLabel, description;
  std::vector<Ref<SceneObject>> tierPivots;
  Ref<ui::UIFilledSprite> progressBar;  // may be left out
  AnimationCurve curve;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
  void ViewDidDisappear() override;
  virtual void SetProgress(float progress);
  virtual Routine UpdateTimer();
  virtual Routine PlayCurrentTierAnimation();
  void Dismiss(const UIEvent&);

  boot::Fiber updateFiber, animationFiber;
};

class TNWHotStreakProgressView final : public HotStreakProgressView {
 public:
  static void Describe(TypeBuilder<TNWHotStreakProgressView>& type);

  Ref<HotStreakSpeedometer> hotStreakSpeedometer;
  std::shared_ptr<const Template> bonusTemplate;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  Routine PlayCurrentTierAnimation() override;

 private:
  // Shown once the needle has swung to a tier just reached.
  bool justReachedTier = false;
};

}  // namespace tobrin::features
