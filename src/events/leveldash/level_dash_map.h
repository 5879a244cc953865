#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/avatar/map_avatar.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/buttons/map_view_buttons.h"
#include "map/sidebuttons/side_buttons_area.h"

namespace tobrin::ui {
class UILabel;
}

// Level dash on the main map: the competitors on the dots of their farthest levels, a trophy over the first places,
// and the side button with the time left.
namespace tobrin::events::leveldash {

class LevelDashManager;

// The competitors, without the player, farthest first, for the map's avatars.
class MainMapLevelDashAvatarsInfoProvider final : public map::IMainMapEventAvatars {
 public:
  bool IsShowing() const override;
  int GetAvatarsCount() const override;
  int GetDotIndexForAvatar(int index) const override;
  int GetAvatarFramePrefabIndex() const override { return 1; }
  int GetExtraAvatarFramePrefabIndex() const override { return 1; }
  std::optional<cloud::CloudUser> GetCloudUser(int index) const override;
  std::optional<std::string> GetDeviceId(int index) const override;
};

class ILevelDashMapAvatarModifierProvider {
 public:
  virtual ~ILevelDashMapAvatarModifierProvider() = default;
  virtual std::string GetAvatarLeaderIconPrefabPath(int rank) const = 0;
};

class LevelDashMapAvatarModifierProvider final : public ILevelDashMapAvatarModifierProvider {
 public:
  std::string GetAvatarLeaderIconPrefabPath(int rank) const override;
};

// While the main map shows: the trophy icons of the first places, and the stand-in faces of the competitors.
class LevelDashMapAvatarHandler final {
 public:
  LevelDashMapAvatarHandler(Ref<map::MapAvatarController> mapAvatarController,
                            std::shared_ptr<ILevelDashMapAvatarModifierProvider> modifierProvider);
  ~LevelDashMapAvatarHandler();
  LevelDashMapAvatarHandler(const LevelDashMapAvatarHandler&) = delete;
  LevelDashMapAvatarHandler& operator=(const LevelDashMapAvatarHandler&) = delete;

  void ModifyAvatarForLevelDash(map::MapAvatar& mapAvatar, bool isMyAvatar);
  void OnLevelDashActivationStateChanged();
  std::shared_ptr<const Template> GetAvatarLeaderIconPrefab(const std::string& deviceId, const std::string& userId);

 private:
  Ref<map::MapAvatarController> mapAvatarController;
  std::shared_ptr<LevelDashManager> levelDashManager;
  std::shared_ptr<ILevelDashMapAvatarModifierProvider> modifierProvider;
  Subscription playerUpdated, otherUpdated, started, refreshed, ended;
};

// The racing flag with the time left. A tap syncs: the standings while the dash runs, the result once it has ended.
class LevelDashMapButton final : public map::SideMapButton {
 public:
  static void Describe(TypeBuilder<LevelDashMapButton>& type);

  void Init(std::function<std::string()> getTimeRemainingFunc, std::function<bool()> shouldShowButtonFunc);
  void Setup() override;
  void UpdateOncePerSecond() override;
  bool VisibilityChecker(const std::any& data) const override;
  AreaSide Side() const override { return AreaSide::Left; }
  Vec2 Size() const override;
  void LevelDashButtonClicked();

  Ref<ui::UILabel> timerLabel;

 private:
  std::function<std::string()> getTimeRemainingFunc;
  std::function<bool()> shouldShowButtonFunc;
};

// Puts the button into the map's side area once a dash has been presented, at once or when it starts.
class LevelDashMapButtonHandler final {
 public:
  LevelDashMapButtonHandler(Ref<map::SideButtonsArea> sideButtonsArea, Ref<SceneObject> parent,
                            std::shared_ptr<const Template> buttonTemplate);
  ~LevelDashMapButtonHandler();
  LevelDashMapButtonHandler(const LevelDashMapButtonHandler&) = delete;
  LevelDashMapButtonHandler& operator=(const LevelDashMapButtonHandler&) = delete;

 private:
  void TryToInitializeLevelDashButton();
  void CreateLevelDashButton(LevelDashManager& manager);

  Ref<map::SideButtonsArea> sideButtonsArea;
  Ref<SceneObject> parent;
  std::shared_ptr<const Template> buttonTemplate;
  Ref<SceneObject> button;
  Subscription started;
};

// Level dash on the main map and its button layer for as long as each shows: the competitors' avatars and trophies,
// and the side button. The boot makes one.
class LevelDashMainMap final : public Object {
 public:
  LevelDashMainMap();

 private:
  std::unique_ptr<LevelDashMapAvatarHandler> avatars;
  std::map<const map::MapViewButtons*, std::unique_ptr<LevelDashMapButtonHandler>> buttons;
};

}  // namespace tobrin::events::leveldash
