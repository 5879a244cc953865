#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "map/sidebuttons/side_buttons_area.h"
#include "playerdata/settings/user_settings.h"
#include "ui/controls/ui_button.h"
#include "ui/layouts/box_layouts.h"
#include "ui/text/ui_label.h"
#include "views/view/ui_view.h"

namespace tobrin::shop {
class CurrencyOverlay;
class LifeButton;
}  // namespace tobrin::shop

namespace tobrin::map {

// What the button layer asks of the map that opened it. The main map view implements it.
class IMapViewButtonsHost {
 public:
  virtual ~IMapViewButtonsHost() = default;
  // Moves the map's focus by that many steps of levels.
  virtual void RefocusCameraOnLevel(int direction) = 0;
  // Across the screen, in pixels, from the left edge of the way's dots to the right edge; none before the map is
  // built.
  virtual std::optional<Vec2> WayOnScreen() const = 0;
};

// The layer above the main map: the life button, the coins, the bottom bar and the columns of feature buttons. It
// refreshes its badges once a second and stays out of sight during the first-time experience.
class MapViewButtons final : public views::UIView {
 public:
  static void Describe(TypeBuilder<MapViewButtons>& type);

  // Raised as the layer appears, once its own buttons are in the side area, and as it is disabled: a live event puts
  // its side button in then and takes it out again.
  static inline Event<MapViewButtons&> LayerWillAppear;
  static inline Event<MapViewButtons&> LayerDisabled;

  Ref<SceneObject> bottomBar;
  Ref<UIGridLayout> bottomBarGrid;
  Ref<SceneObject> eventsNotification;
  Ref<SceneObject> vipButton;
  Ref<SceneObject> vipBadge;
  Ref<UILabel> vipBadgeCount;
  Ref<SceneObject> inboxButton;
  Ref<SceneObject> inboxNotification;
  Ref<UILabel> notificationCount;
  Ref<SceneObject> achievementBadge;
  Ref<UILabel> achievementBadgeCount;
  Ref<SceneObject> achievementsButton;
  Ref<SceneObject> eventsButton;
  Ref<SceneObject> dailyQuestButton;
  Ref<SceneObject> dailyQuestBadge;
  Ref<SideButtonsArea> buttonsArea;
  Ref<SceneObject> presentsButton;
  std::vector<std::shared_ptr<const Template>> featureButtonPrefabs;
  std::shared_ptr<const Template> levelDashMapButtonPrefab;
  Ref<UIGridLayout> grid;
  Ref<shop::LifeButton> lifeButton;
  Ref<SceneObject> levelFocusButtons;

  // Slides the bar in from below; however the routine ends, the bar rests in its place.
  Routine ShowUI();
  void HideUI();

  Ref<SideButtonsArea> ButtonsArea() const { return buttonsArea; }
  Ref<shop::LifeButton> LifeButton() const { return lifeButton; }
  IMapViewButtonsHost* MapView() const { return mapView.Get(); }
  bool ShouldShowAnyButton() const { return shouldShowAnyButton; }
  Vec2 GetButtonSize(const Ref<SceneObject>& button);

  void InboxClicked(const UIEvent& e);
  void LivesClicked(const UIEvent& e);
  void AchievementsClicked(const UIEvent& e);
  void SettingsClicked(const UIEvent& e);
  void FocusLevelUpClicked(const UIEvent& e);
  void FocusLevelDownClicked(const UIEvent& e);
  void ShopClicked(const UIEvent& e);
  void DailyQuestClicked(const UIEvent& e);
  void VipClicked(const UIEvent& e);
  void EventsClicked(const UIEvent& e);

  // One pass of the badge refresh.
  void UpdateButtons();

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewGotFocus() override;
  void ViewLostFocus() override;
  void ViewDidDisappear() override;
  void ScreenSizeChanged() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Initialize();
  // Into the side area, with the check of its SideMapButton.
  void InitSideButton(const Ref<SceneObject>& object, Vec2 size);
  Routine UpdateButtonsLoop();
  Routine ShowShop();
  void LayoutGrid(const Ref<UIGridLayout>& layout);

  Ref<shop::CurrencyOverlay> currencyOverlay;
  Ref<IMapViewButtonsHost> mapView;
  bool shouldShowAnyButton = true;
  boot::Fiber updateButtonsFiber;
  boot::Fiber showViewFiber;
  std::vector<Ref<SceneObject>> instantiatedSideButtons;
  std::map<const SceneObject*, Vec2> buttonSizes;
  playerdata::IUserSettings* userSettings = nullptr;
  Subscription settingsSynced;
};

// The small layer of the event maps: lives, the time left and the way back to the main map.
class MapButtonView : public views::UIView {
 public:
  static void Describe(TypeBuilder<MapButtonView>& type);

  Ref<UILabel> timeLeftLabel;
  Ref<shop::LifeButton> lifeButton;

  void ExitButtonClicked(const UIEvent& e);
  void LifeBarClicked(const UIEvent& e);
  Ref<shop::LifeButton> LifeButton() const { return lifeButton; }
};

}  // namespace tobrin::map
