#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/event.h"
#include "level/screens/level_score_list_base.h"
#include "level/session/level_flow_parameters.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
class UISprite;
class UIButton;
struct UIEvent;
}  // namespace tobrin::ui

namespace tobrin::level {

class StartBoosterButton;

// What every start view does before a level: the title, the goal and its icon, the start boosters to pick, start and
// dismiss. Shown with the flow's LevelFlowParameters; closes with 1 to start and 0 when dismissed.
class LevelStartViewBase : public views::UIView {
 public:
  static void Describe(TypeBuilder<LevelStartViewBase>& type);

  // The booster kinds of the first three buttons, in their order.
  static constexpr std::array<puzzle::StartBoosterType, 3> kStartBoosters{puzzle::StartBoosterType::PowerPieces,
                                                                          puzzle::StartBoosterType::PiecePainter,
                                                                          puzzle::StartBoosterType::ColorDestroyer};

  void StartClicked();
  void DismissClicked();
  void BoostButtonClicked(const ui::UIEvent& event);

  Ref<ui::UILabel> titleLabel;
  Ref<ui::UILabel> objectiveLabel;
  Ref<ui::UILabel> selectBoostersLabel;
  Ref<ui::UISprite> objectiveIcon;
  std::vector<Ref<StartBoosterButton>> boostButtons;

  std::shared_ptr<LevelFlowParameters> data;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void Initialize(const progression::LevelProxy& levelProxy);
  // The goal as the level states it, with its amount.
  std::string GoalText() const;

  platform::GoalType goalType = platform::GoalType::Points;
  int goalAmount = 0;
  int goalMoves = 0;
  int tutorialSteps = 0;
};

// The start view of a map level: adds the stars already earned, the best or the next star, the gate and daily-quest
// variants, and the close button rule of the second level.
class LevelStartView final : public LevelStartViewBase {
 public:
  static void Describe(TypeBuilder<LevelStartView>& type);

  void CheatClicked() {}
  // What the goal banner character plays for a goal type.
  static std::string_view BannerAnimation(platform::GoalType goalType);

  Ref<SceneObject> closeButton;
  std::vector<Ref<ui::UISprite>> stars;
  Ref<SceneObject> gatePivot;
  Ref<SceneObject> starsPivot;
  Ref<SceneObject> dailyQuestPivot;
  Ref<SceneObject> leaderboardPivot;
  // The strips of scores that this screen can show, by the kind of level.
  std::vector<std::shared_ptr<Template>> leaderBoards;
  Ref<SceneObject> hotStreakRigPivot;
  Ref<SceneObject> tobrinPivot;
  Ref<SceneObject> secondCharacterPivot;

  progression::LevelProxy levelProxy = progression::LevelProxy::Invalid();

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  // A synchronised save can move the farthest level on, and with it the close button rule.
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void ScreenSizeChanged() override;
  void ViewUnload() override;

 private:
  void CheckIfCloseButtonEnabled();
  void ShowHotStreak();
  // Tobrin with the goal's banner, and the friend of the goal beside him.
  void ShowGoalCharacters(platform::GoalType goalType);

  Subscription settingsSynced;
  Ref<LevelScoreListBase> leaderboard;
  // The goal's characters that it placed, whose plans go with it: a hundred levels meet every goal.
  std::vector<std::shared_ptr<Template>> goalCharacters;
};

}  // namespace tobrin::level
