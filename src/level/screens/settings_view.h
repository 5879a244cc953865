#pragma once

#include <string>

#include "base/routine.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class AnimatedButton;
class UILabel;
}  // namespace tobrin::ui

namespace tobrin::level {

// The settings popup of the map: the music and sound switches, the account, player support, the news, the way back
// to the title screen and what this copy of the game is. Shown with no parameters; what it closes with is not read.
class SettingsView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<SettingsView>& type);

  void MusicClicked();
  void SoundClicked();
  void ButtonSocialLoginClicked();
  void MyAccountClicked();
  void HelpClicked();
  void WhatsNewClicked();
  void DeveloperClicked();
  void ToStartScreen();
  void ButtonCloseClicked();
  void BackClicked();

  // The switches' sprites and which account button shows.
  void UpdateUI();
  void SetLoggingButtonTitle();
  void ShowUserSupportView();
  void OpenAccountView();
  // Signs in when no one is signed in, and out otherwise; then shows the outcome.
  Routine DoSocialLogin();

  // "Version 1.4.2-10402".
  static std::string VersionText();
  // "Config v12".
  static std::string ConfigVersionText();
  // The main map's database file, with the end of its address when it was downloaded.
  static std::string LevelDatabaseText();

  Ref<ui::AnimatedButton> musicButton;
  Ref<ui::AnimatedButton> soundButton;
  Ref<SceneObject> helpButton;
  std::string spriteNameForOn = "RoundGreen";
  std::string spriteNameForOff = "RoundGrey";
  Ref<ui::UILabel> versionLabel;
  Ref<ui::UILabel> configVersionLabel;
  Ref<ui::UILabel> levelDatabaseLabel;
  Ref<SceneObject> signInButton;
  Ref<SceneObject> myAccountButton;
  Ref<SceneObject> whatsNewButton;
  Ref<SceneObject> developerButton;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ScreenSizeChanged() override;
  void ViewWillDisappear() override;

 private:
  void OnUpdate() override;
  void SetSwitch(const Ref<ui::AnimatedButton>& button, bool on) const;
  void CloseOnce();
};

}  // namespace tobrin::level
