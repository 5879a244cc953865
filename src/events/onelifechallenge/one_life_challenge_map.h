#pragma once

#include <memory>
#include <vector>

#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "map/avatar/main_map_avatar_data.h"
#include "map/buttons/map_view_buttons.h"
#include "map/dots/map_dot_base.h"
#include "map/views/feature_map_view.h"
#include "ui/sprites/ui_sprite.h"
#include "views/view/ui_view.h"

namespace tobrin::events {

// The lagoon of the one-life challenge: only the next level can be started, every return from a level shows the run's
// result first, the last win claims the prize, and a challenge whose time is up ends here with a message.
class OneLifeChallengeMapView final : public map::FeatureMapView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapView>& type);

  // The avatar's data in the lagoon: the player alone, at the next level.
  class MapAvatarDataRetriever final : public map::BaseMapAvatarDataRetriever,
                                       public map::MapAvatarController::IDataRetriever {
   public:
    explicit MapAvatarDataRetriever(Ref<OneLifeChallengeMapView> view) : mapViewBase(std::move(view)) {}
    Ref<SceneObject> GetAvatarRoot() const override;
    int GetFarthestUnlockedLevel() const override;
    bool CanShowOtherAvatars() const override { return false; }
    AnimationCurve GetMovementCurve() const override;
    std::vector<std::shared_ptr<map::MapAvatarController::IAvatarsInfoProvider>> GetAvatarsList() const override {
      return {};
    }
    Vec3 GetDotPosition(int dotIndex) const override;

   private:
    Ref<OneLifeChallengeMapView> mapViewBase;
  };

  static std::shared_ptr<OneLifeChallengeManager> Manager();

  progression::LevelProxy FarthestUnlockedLevel() const override;
  progression::LevelProxy FarthestCompletedLevel() const override;
  void OnAndroidBackButton() override;
  void OnApplicationWillEnterForeground() override { StartDoTimeoutCheck(); }
  void HandleScrollPanelClicked(map::MapDotBase& mapDot) override;
  Routine StartupSequence() override;
  bool LastPlayedLevelBelongsToCurrentMap() const override { return lastLevelPlayedType == "OneLifeChallenge"; }
  progression::MapIdentifier MapIdentifierOfStreamer() const override {
    return progression::MapIdentifier::OneLifeChallenge;
  }
  views::UIViewState ShowMapButtonView() override;
  std::shared_ptr<const map::MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() override;
  views::UIViewState ShowNoMoreLivesView() override;

  void ShowLevelStartView(const progression::LevelProxy& levelProxy);
  // The time is up for an activated instance.
  static bool ShouldEndFeature();
  Routine DoTimeoutCheck();
  // Unless a check runs already.
  void StartDoTimeoutCheck();
  void ReturnToMainMapClicked(const UIEvent& e);
  Routine AnimatePlayerAvatarIfProgress();

 protected:
  void ViewWillDisappear() override;

 private:
  Fiber timeCheckFiber;
};

// A level dot of the lagoon, at the level of the challenge's group.
class OneLifeChallengeLevelDot final : public map::MapDotBase {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelDot>& type);

  int LevelId() const override { return levelId; }
  void SetLevelId(int value) override;
  progression::LevelProxy Level() const;
  bool IsUnlocked() const override;
  bool IsCompleted() const override;
  void Initialize() override { UpdateUI(); }
  // Throws for a level whose metadata is no normal level's.
  void UpdateUI() override;

  Ref<UILabel> lvlNumber;
  Ref<SceneObject> enabledRoot, disabledRoot, completedRoot;
  Ref<UISprite> objectiveIcon;

 private:
  int levelId = 0;
};

// Over the lagoon: the time left, the lives and the way back.
class OneLifeChallengeMapButtonView final : public map::MapButtonView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapButtonView>& type);

  // Back through the challenge.
  void ExitClicked(const UIEvent& e);

 protected:
  void OnUpdate() override;
};

// The main map's side button into a running challenge, with its time left.
class OneLifeChallengeMapButton final : public map::MapFeatureSideButton {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapButton>& type);

  std::shared_ptr<map::MapFeatureHandler> FeatureHandler() const override;
  bool VisibilityCheckerImplementor(const std::any& data) const override;

 private:
  mutable std::shared_ptr<OneLifeChallengeManager> mapFeatureHandler;
};

// One dot of the result view's row: its number, won or not, and the mark that pops onto it.
class OneLifeChallengeLevelResultDot final : public Component {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelResultDot>& type);

  void SetDotRoot(int levelNumber, bool completed, bool showCompletedMark);
  // The checkmark, or the failmark; it drops in from eight times its size unless `instantly`.
  Routine AnimateMark(bool completed, bool instantly);

  Ref<SceneObject> completedRoot, otherRoot;
  Ref<UILabel> levelNumber;
  Ref<SceneObject> checkmark, failmark;
};

// After every level of the challenge: the run so far as a row of dots, with a checkmark on the level just won or the
// failmark on the one just lost.
class OneLifeChallengeLevelResultView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelResultView>& type);

  void OnButtonClicked(const UIEvent& e);
  bool Failed() const { return failed; }
  // The level the marks count to: the failed level's index after a loss, else the farthest won.
  int Count() const;

  Ref<SceneObject> levelCompletedPivot, levelFailedPivot;
  Ref<SceneObject> confirmButton;
  Ref<UILabel> confirmLabel;
  std::vector<Ref<OneLifeChallengeLevelResultDot>> progressDots;
  Ref<UILabel> titleLabel;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;

 private:
  void SetUpDotDefaults();
  Routine AnimateProgress();

  Fiber animFiber;
  bool failed = false;
  int count = -1;
};

}  // namespace tobrin::events
