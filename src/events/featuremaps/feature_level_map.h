#pragma once

#include <memory>
#include <vector>

#include "events/featuremaps/feature_level_databases.h"
#include "level/flow/level_flow_parameters.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/avatar/map_avatar_controller.h"
#include "map/buttons/map_view_buttons.h"
#include "map/dots/map_dot_base.h"
#include "map/features/map_feature_handler.h"
#include "map/views/feature_map_view.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

// What the treasure hunt's island and the one-life challenge's lagoon share: a map of the event's own levels, its
// dots, its button layer and the main map's side button into it.
namespace tobrin::events {

// What the screens of an event's own map ask of its handler, beyond what its level database asks.
class IFeatureMap : public IFeatureMapProgress {
 public:
  // The handler's side of the map framework: the switches between the maps, the end message and the time text.
  virtual map::MapFeatureHandler& MapHandler() = 0;
  virtual bool FeatureEnabled() const = 0;
  // -1 without an instance.
  virtual int SecondsLeft() = 0;
  // An instance runs and its reward is not claimed.
  virtual bool IsActive() = 0;
  // The level of that dot of the running instance's map.
  virtual progression::LevelProxy GetLevel(int dot) = 0;
  virtual std::shared_ptr<progression::LevelDatabase> MapLevelDatabase() = 0;

  progression::LevelProxy GetNextLevel() { return GetLevel(FarthestCompletedLevel() + 1); }
};

// The base of the events' own maps: only the next level can be started, the avatar walks onto the level just won, and
// the back button and the back key go to the main map through the handler, which takes part and themes along.
class FeatureLevelMapView : public map::FeatureMapView {
 public:
  static void Describe(TypeBuilder<FeatureLevelMapView>& type);

  // The avatar's data on an event's map: the player alone, at the next level.
  class MapAvatarDataRetriever final : public map::BaseMapAvatarDataRetriever,
                                       public map::MapAvatarController::IDataRetriever {
   public:
    explicit MapAvatarDataRetriever(Ref<FeatureLevelMapView> view) : mapViewBase(std::move(view)) {}
    Ref<SceneObject> GetAvatarRoot() const override;
    int GetFarthestUnlockedLevel() const override;
    bool CanShowOtherAvatars() const override { return false; }
    AnimationCurve GetMovementCurve() const override;
    std::vector<std::shared_ptr<map::MapAvatarController::IAvatarsInfoProvider>> GetAvatarsList() const override {
      return {};
    }
    Vec3 GetDotPosition(int dotIndex) const override;

   private:
    Ref<FeatureLevelMapView> mapViewBase;
  };

  // The event's handler; null before the boot has made it.
  virtual std::shared_ptr<IFeatureMap> Feature() const = 0;
  // The type of the event's levels, whose name the flows hand back as the last level played.
  virtual level::LevelType FeatureLevelType() const = 0;

  progression::LevelProxy FarthestUnlockedLevel() const override;
  progression::LevelProxy FarthestCompletedLevel() const override;
  void OnAndroidBackButton() override;
  void ReturnToMainMapClicked(const UIEvent& e);
  // The next level's dot starts it; a reward entry takes its own taps, and any other dot does nothing.
  void HandleScrollPanelClicked(map::MapDotBase& mapDot) override;
  bool LastPlayedLevelBelongsToCurrentMap() const override;
  std::shared_ptr<const map::MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() override;
  views::UIViewState ShowNoMoreLivesView() override;

  // The level's flow, with its start view.
  void ShowLevelStartView(const progression::LevelProxy& levelProxy);
  // After a win, from the level before to the one reached.
  Routine AnimatePlayerAvatarIfProgress();

 protected:
  // The menu's music, then the clouds of the transition open.
  static Routine OpenMap();
  // The next level's dot was tapped.
  virtual void StartNextLevel(const progression::LevelProxy& next) = 0;
};

// A dot of an event's map, at the level of the running instance: the event's progress decides how it looks.
class FeatureMapDot : public map::MapDotBase {
 public:
  static void Describe(TypeBuilder<FeatureMapDot>& type);

  int LevelId() const override { return levelId; }
  void SetLevelId(int value) override;
  progression::LevelProxy Level() const;
  bool IsUnlocked() const override;
  bool IsCompleted() const override;

 protected:
  virtual std::shared_ptr<IFeatureMap> Feature() const = 0;

  int levelId = 0;
};

// The parts of a level dot: its number, the goal's icon, and one root for each state.
struct FeatureLevelDotParts {
  template <class T>
  static void Describe(TypeBuilder<T>& type) {
    type.Field("lvlNumber", &T::lvlNumber)
        .Field("enabledRoot", &T::enabledRoot)
        .Field("disabledRoot", &T::disabledRoot)
        .Field("completedRoot", &T::completedRoot)
        .Field("objectiveIcon", &T::objectiveIcon);
  }

  // Throws for a level whose metadata is no normal level's.
  void Show(const FeatureMapDot& dot) const;

  Ref<UILabel> lvlNumber;
  Ref<SceneObject> enabledRoot, disabledRoot, completedRoot;
  Ref<UISprite> objectiveIcon;
};

// Over an event's map: the time left, the lives and the way back, which goes through the handler.
class FeatureMapButtonView : public map::MapButtonView {
 public:
  static void Describe(TypeBuilder<FeatureMapButtonView>& type);

  void ExitClicked(const UIEvent& e);

 protected:
  virtual std::shared_ptr<IFeatureMap> Feature() const = 0;
  void OnUpdate() override;
};

// The main map's side button into a running event, with its time left; hidden once the reward is claimed.
template <class Handler>
class FeatureMapSideButton : public map::MapFeatureSideButton {
 public:
  std::shared_ptr<map::MapFeatureHandler> FeatureHandler() const override {
    if (!mapFeatureHandler) mapFeatureHandler = FindFeatureHandler<Handler>();
    return mapFeatureHandler;
  }
  bool VisibilityCheckerImplementor(const std::any&) const override {
    FeatureHandler();
    return mapFeatureHandler && mapFeatureHandler->FeatureEnabled() && mapFeatureHandler->IsActive();
  }

 private:
  mutable std::shared_ptr<Handler> mapFeatureHandler;
};

}  // namespace tobrin::events
