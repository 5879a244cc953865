#pragma once

#include <memory>

#include "events/treasurehunt/treasure_hunt_manager.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/buttons/map_view_buttons.h"
#include "map/dots/map_dot_base.h"
#include "map/views/feature_map_view.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::events {

// The treasure island: only the next level can be started, a win opens the next level's start view on arrival, the
// chest claims the rewards once it is reached, and a hunt whose time is up ends here with a message.
class TreasureHuntMapView final : public map::FeatureMapView {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapView>& type);

  // The avatar's data on the island: the player alone, at the next level.
  class MapAvatarDataRetriever final : public map::BaseMapAvatarDataRetriever,
                                       public map::MapAvatarController::IDataRetriever {
   public:
    explicit MapAvatarDataRetriever(Ref<TreasureHuntMapView> view) : mapViewBase(std::move(view)) {}
    Ref<SceneObject> GetAvatarRoot() const override;
    int GetFarthestUnlockedLevel() const override;
    bool CanShowOtherAvatars() const override { return false; }
    AnimationCurve GetMovementCurve() const override;
    std::vector<std::shared_ptr<map::MapAvatarController::IAvatarsInfoProvider>> GetAvatarsList() const override {
      return {};
    }
    Vec3 GetDotPosition(int dotIndex) const override;

   private:
    Ref<TreasureHuntMapView> mapViewBase;
  };

  static std::shared_ptr<TreasureHuntManager> Manager();

  progression::LevelProxy FarthestUnlockedLevel() const override;
  progression::LevelProxy FarthestCompletedLevel() const override;
  void OnAndroidBackButton() override;
  void OnApplicationWillEnterForeground() override { StartTryEnd(); }
  void HandleScrollPanelClicked(map::MapDotBase& mapDot) override;
  Routine StartupSequence() override;
  bool LastPlayedLevelBelongsToCurrentMap() const override { return lastLevelPlayedType == "TreasureHunt"; }
  progression::MapIdentifier MapIdentifierOfStreamer() const override {
    return progression::MapIdentifier::TreasureHunt;
  }
  views::UIViewState ShowMapButtonView() override;
  std::shared_ptr<const map::MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() override;
  views::UIViewState ShowNoMoreLivesView() override;

  // A player without lives gets the map's way to more instead.
  void TryShowLevelStartView(const progression::LevelProxy& levelProxy);
  void ShowLevelStartView(const progression::LevelProxy& levelProxy);
  // The time is up, and the chest was not reached.
  static bool ShouldEndFeature();
  Routine TryEnd();
  // Unless the start-up sequence still runs.
  void StartTryEnd();
  void ReturnToMainMapClicked(const UIEvent& e);
  Routine AnimatePlayerAvatarIfProgress();
};

// A dot of the treasure map, at the level of the hunt's tier and group.
class TreasureHuntMapDot : public map::MapDotBase {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapDot>& type);

  int LevelId() const override { return levelId; }
  void SetLevelId(int value) override;
  progression::LevelProxy Level() const;
  bool IsUnlocked() const override;
  bool IsCompleted() const override;
  void Initialize() override {}

 protected:
  int levelId = 0;
};

class TreasureHuntLevelDot final : public TreasureHuntMapDot {
 public:
  static void Describe(TypeBuilder<TreasureHuntLevelDot>& type);

  void Initialize() override { UpdateUI(); }
  // Throws for a level whose metadata is no normal level's.
  void UpdateUI() override;

  Ref<UILabel> lvlNumber;
  Ref<SceneObject> enabledRoot, disabledRoot, completedRoot;
  Ref<UISprite> objectiveIcon;
};

// The chest at the end of the treasure map: its tap claims it once reached, and otherwise shows what it holds.
class TreasureHuntChest final : public TreasureHuntMapDot {
 public:
  static void Describe(TypeBuilder<TreasureHuntChest>& type);

  void Clicked(const UIEvent& e);
  // Its looks are its template's.
  void UpdateUI() override {}
};

// Over the island: the time left, the lives and the way back.
class TreasureHuntMapButtonView final : public map::MapButtonView {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapButtonView>& type);

  // Back through the hunt, which takes its theme down.
  void ExitClicked(const UIEvent& e);

 protected:
  void OnUpdate() override;
};

// The main map's side button into a running hunt, with its time left.
class TreasureHuntMapButton final : public map::MapFeatureSideButton {
 public:
  static void Describe(TypeBuilder<TreasureHuntMapButton>& type);

  std::shared_ptr<map::MapFeatureHandler> FeatureHandler() const override;
  bool VisibilityCheckerImplementor(const std::any& data) const override;

 private:
  mutable std::shared_ptr<TreasureHuntManager> mapFeatureHandler;
};

}  // namespace tobrin::events
