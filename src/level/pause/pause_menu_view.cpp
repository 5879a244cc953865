/*
 * Fills the pause menu and turns its buttons into either a closing result or a flipped sound
 * setting. Loading takes the title from the flow's parameters and the goal from the running
 * session. The music and sound handlers change GameMusicManager and then redraw from it, so the
 * manager stays the one holder of the on and off states.
 */
#include "level/pause/pause_menu_view.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "level/hud/goal_texts.h"
#include "level/session/level_session.h"
#include "platform/sound/game_music_manager.h"
#include "puzzle/level/level.h"
#include "ui/controls/animated_button.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::level {

void PauseMenuView::Describe(TypeBuilder<PauseMenuView>& type) {
  using T = PauseMenuView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.PauseMenuView")
      .Field("levelNumber", &T::levelNumber)
      .Field("musicButton", &T::musicButton)
      .Field("soundButton", &T::soundButton)
      .Field("spriteNameForOn", &T::spriteNameForOn)
      .Field("spriteNameForOff", &T::spriteNameForOff)
      .Field("objectiveText", &T::objectiveText)
      .Field("objectiveIcon", &T::objectiveIcon)
      .Handler("ButtonCloseClicked", &T::ButtonCloseClicked)
      .Handler("ContinueButton", &T::ContinueButton)
      .Handler("GoToMapClicked", &T::GoToMapClicked)
      .Handler("MusicClicked", &T::MusicClicked)
      .Handler("SoundClicked", &T::SoundClicked);
}

void PauseMenuView::ViewLoad(const views::ViewParameters& parameters) {
  data = FlowParametersOf(parameters);
  UpdateUI();
  // Set from the flow's parameters, not from the session, so the title shows even when UpdateUI
  // has returned early for want of a level.
  levelNumber->SetText(data->titleText);
}

void PauseMenuView::UpdateUI() {
  // Without a music manager both switches keep the sprites they already have.
  if (const auto* music = ManagerRepository::Find<GameMusicManager>()) {
    SetSwitch(musicButton, music->MusicActive());
    SetSwitch(soundButton, music->SoundEffectsActive());
  }
  const auto* session = ManagerRepository::Find<LevelSession>();
  // GoalTargetText dereferences the session's level without a test, so this check has to come
  // before it.
  if (!session || !session->Level()) return;
  const GoalType goalType = session->Level()->goalType;
  ShowGoalIcon(*objectiveIcon, goalType);
  objectiveText->SetText(GoalTargetText(*session));
}

void PauseMenuView::SetSwitch(const Ref<ui::AnimatedButton>& button, bool on) const {
  // A button whose object carries no UISprite is passed over.
  if (const Ref<ui::UISprite> sprite = button->Owner().GetComponent<ui::UISprite>())
    sprite->SetSpriteName(on ? spriteNameForOn : spriteNameForOff);
}

void PauseMenuView::CloseWith(Result result) {
  // Once the view is closing, further presses are dropped and the first result stands.
  if (!IsClosing()) Close(static_cast<int>(result));
}

void PauseMenuView::ButtonCloseClicked() { CloseWith(GoOn); }
void PauseMenuView::ContinueButton() { CloseWith(GoOn); }
void PauseMenuView::GoToMapClicked() { CloseWith(Leave); }

void PauseMenuView::MusicClicked() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>()) music->SetMusicActive(!music->MusicActive());
  // Reads the state back from the manager instead of assuming that the flip took effect.
  UpdateUI();
}

void PauseMenuView::SoundClicked() {
  if (auto* music = ManagerRepository::Find<GameMusicManager>())
    music->SetSoundEffectsActive(!music->SoundEffectsActive());
  UpdateUI();
}

}  // namespace tobrin::level
