#pragma once

#include <memory>
#include <vector>

#include "events/featuremaps/feature_level_map.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::events {

// The lagoon of the one-life challenge: every return from a level shows the run's result first, the last win claims
// the prize, and a challenge whose time is up ends here with a message.
class OneLifeChallengeMapView final : public FeatureLevelMapView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapView>& type);

  static std::shared_ptr<OneLifeChallengeManager> Manager();
  std::shared_ptr<IFeatureMap> Feature() const override { return Manager(); }
  level::LevelType FeatureLevelType() const override { return level::LevelType::OneLifeChallenge; }

  void OnApplicationWillEnterForeground() override { StartDoTimeoutCheck(); }
  Routine StartupSequence() override;
  progression::MapIdentifier MapIdentifierOfStreamer() const override {
    return progression::MapIdentifier::OneLifeChallenge;
  }
  views::UIViewState ShowMapButtonView() override;

  // The time is up for an activated instance.
  static bool ShouldEndFeature();
  Routine DoTimeoutCheck();
  // Unless a check runs already.
  void StartDoTimeoutCheck();

 protected:
  // Without a life the player is offered more instead.
  void StartNextLevel(const progression::LevelProxy& next) override;
  void ViewWillDisappear() override;

 private:
  Fiber timeCheckFiber;
};

// A level dot of the lagoon, at the level of the challenge's group.
class OneLifeChallengeLevelDot final : public FeatureMapDot, public FeatureLevelDotParts {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeLevelDot>& type);

  void Initialize() override { UpdateUI(); }
  // Throws for a level whose metadata is no normal level's.
  void UpdateUI() override { Show(*this); }

 protected:
  std::shared_ptr<IFeatureMap> Feature() const override { return OneLifeChallengeMapView::Manager(); }
};

// Over the lagoon: the time left, the lives and the way back through the challenge.
class OneLifeChallengeMapButtonView final : public FeatureMapButtonView {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapButtonView>& type);

 protected:
  std::shared_ptr<IFeatureMap> Feature() const override { return OneLifeChallengeMapView::Manager(); }
};

// The main map's side button into a running challenge, with its time left.
class OneLifeChallengeMapButton final : public FeatureMapSideButton<OneLifeChallengeManager> {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeMapButton>& type);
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
