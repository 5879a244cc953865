#pragma once

#include <functional>
#include <string>

#include "base/routine.h"
#include "engine/scene/component.h"

namespace tobrin::engine {
class Gui;
}

// Questions asked outside the game's own views, for when those may not work: the crash notice, sign-in errors.
namespace tobrin::views {

// The device's own alert.
class PlatformAlertView : public Object {
 public:
  static constexpr std::string_view kCancelled = "__CANCELLED__";

  // Ends once the player has answered.
  static Routine Show(std::string title, std::string message, std::string button0Text);
  // `callback` gets 1 for the button of `button1Text`, and 0 for the other or a cancel.
  static Routine Show(std::string title, std::string message, std::string button0Text, std::string button1Text,
                      std::function<void(int)> callback);

  void AlertButtonClicked(std::string buttonText);
  void AlertButtonCancelled();

  bool callbackReceived = false;
  std::string buttonPressed;

 private:
  Routine Ask(std::string title, std::string message, std::string button0Text, std::optional<std::string> button1Text,
              std::function<void(int)> callback);
};

// The same question drawn by the engine's immediate-mode GUI, for where the device has no alert.
class PlatformAlertViewEngineGUI : public Component {
 public:
  static constexpr float windowWidth = 400;

  static void Describe(TypeBuilder<PlatformAlertViewEngineGUI>& type);

  Routine Show(std::string newTitle, std::string newMessage, std::string newButton0Text);
  Routine Show(std::string newTitle, std::string newMessage, std::string newButton0Text, std::string newButton1Text);

  float windowHeight = 200;
  std::string title, message, button0Text, button1Text;
  int ClosingResult = -1;  // 0 or 1 once answered

 private:
  void OnCreate() override;
  void Draw(Gui& gui);
  Routine WaitForAnswer();
};

}  // namespace tobrin::views
