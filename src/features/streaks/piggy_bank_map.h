#pragma once

#include <memory>

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/asset.h"
#include "engine/skeleton/animated_rig.h"
#include "features/streaks/piggy_bank.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "ui/text/ui_label.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

// The jar outside its popups: its button beside the map, the short look at it catching coins, and the marker that
// stands on the level of the next free opening.
namespace tobrin::features {

// The jar as an icon: idle while it is locked, shaking while it can be opened, jumping when coins drop in.
class PiggyBankIcon final : public Component {
 public:
  static void Describe(TypeBuilder<PiggyBankIcon>& type);
  void PlayCollectCoin();
  void PlayBankOneFrameLock();
  void PlayBankOneFrameLockAttention();
  void PlayBankOneFrameFree();

  Ref<engine::AnimatedRig> piggyRig;

 private:
  void Play(std::string_view animation, bool loop);
};

// The button in the map's right column: the jar's coins against its room, and a badge while it can be opened.
class PiggyBankSideMapButton : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<PiggyBankSideMapButton>& type);

  void Setup() override;
  void Destroy() override;
  AreaSide Side() const override { return AreaSide::Right; }
  bool VisibilityChecker(const std::any& data) const override;
  Vec2 Size() const override;
  std::any Data() const override { return {}; }
  virtual void ShowState(PiggyBankState state) = 0;

  Ref<SceneObject> piggyBankBadge;
  Ref<ui::UILabel> contentLabel;

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void UpdateButton();

 private:
  void ShowPiggyBankView();

  boot::Fiber showViewFiber;
  Subscription contentUpdated;
};

class PiggyBankMapButton final : public PiggyBankSideMapButton {
 public:
  static void Describe(TypeBuilder<PiggyBankMapButton>& type);
  void Setup() override;
  void ShowState(PiggyBankState state) override;

  Ref<PiggyBankIcon> piggyBankIcon;
};

// A few seconds of the jar catching the coins of a level (at the bottom) or of an in-level booster (at the top). It
// takes no touches.
class PiggyBankCollectorView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PiggyBankCollectorView>& type);

  Ref<PiggyBankIcon> piggyBankIconTop, piggyBankIconBottom;

 private:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  Routine CloseLater();

  boot::Fiber animationFiber;
};

class PiggyBankCollectorController final {
 public:
  explicit PiggyBankCollectorController(views::IUIViewManager* viewManager) : viewManager(viewManager) {}
  void ShowCollectorTop() { Show(true); }
  void ShowCollectorBottom() { Show(false); }

 private:
  void Show(bool top);
  views::IUIViewManager* viewManager;
};

// "PiggyBankVisualSettings": the marker's template.
class PiggyBankVisualSettings final : public Asset {
 public:
  static void Describe(TypeBuilder<PiggyBankVisualSettings>& type);
  static std::shared_ptr<const PiggyBankVisualSettings> Get();

  std::shared_ptr<const Template> PiggyBankLevelDotIndicator;
  AnimationCurve DropIndicatorCurve;
};

// The marker on the map at the next free opening: placed as the main map appears, dropped from above after a pan, and
// gone at every fade to black until the map is ready again.
class PiggyBankLevelIndicatorController final : public Object {
 public:
  explicit PiggyBankLevelIndicatorController(views::IUIViewManager* viewManager);
  void SpawnLevelDotIndicator(int humanNumber);
  Routine PanCameraAndDropLevelDotIndicator(int humanNumber);
  // Whether the marker is on the map, and where, for those who check.
  Ref<SceneObject> Marker() const { return levelDotIndicator; }

 private:
  void MainMapViewReady();
  void FadedToBlack();
  Routine DropIndicator(int humanNumber);
  void PlaceOnDot(int humanNumber);

  views::IUIViewManager* viewManager;
  Ref<SceneObject> levelDotIndicator;
};

}  // namespace tobrin::features
