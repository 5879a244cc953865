#pragma once

#include <memory>
#include <string>

#include "level/session/level_flow_parameters.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class AnimatedButton;
class UILabel;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::level {

// The pause menu over a level: its title and goal, the music and sound switches, and going on or leaving. Closes with
// 0 to go on playing and 1 to leave the level.
class PauseMenuView final : public views::UIView {
 public:
  enum Result { GoOn = 0, Leave = 1 };

  static void Describe(TypeBuilder<PauseMenuView>& type);

  void UpdateUI();
  void ButtonCloseClicked();
  void ContinueButton();
  void GoToMapClicked();
  void MusicClicked();
  void SoundClicked();

  Ref<ui::UILabel> levelNumber;
  Ref<ui::AnimatedButton> musicButton;
  Ref<ui::AnimatedButton> soundButton;
  std::string spriteNameForOn = "RoundGreen";
  std::string spriteNameForOff = "RoundGrey";
  Ref<ui::UILabel> objectiveText;
  Ref<ui::UISprite> objectiveIcon;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  void SetSwitch(const Ref<ui::AnimatedButton>& button, bool on) const;
  void CloseWith(Result result);

  std::shared_ptr<LevelFlowParameters> data;
};

}  // namespace tobrin::level
