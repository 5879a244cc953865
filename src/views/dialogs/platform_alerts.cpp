/*
 * Asks the player a question outside the game's views and waits, frame by frame, for the answer.
 * One class hands the question to the system overlay, whose answer handler stores the pressed text
 * and raises a flag that the waiting routine polls. The other draws its own window on each GUI
 * pass and stores the number of the pressed button, which ends its wait. In both, the result of an
 * earlier question has to be cleared before the wait begins.
 */
#include "views/dialogs/platform_alerts.h"

#include "base/type_builder.h"
#include "engine/overlay/system_overlay.h"
#include "engine/render/screen.h"

namespace tobrin::views {

// Passes no second title and an empty callback, so Ask shows one button and merely ends after the
// answer.
Routine PlatformAlertView::Show(std::string title, std::string message, std::string button0Text) {
  return std::make_shared<PlatformAlertView>()->Ask(std::move(title), std::move(message), std::move(button0Text),
                                                    std::nullopt, {});
}

Routine PlatformAlertView::Show(std::string title, std::string message, std::string button0Text,
                                std::string button1Text, std::function<void(int)> callback) {
  return std::make_shared<PlatformAlertView>()->Ask(std::move(title), std::move(message), std::move(button0Text),
                                                    std::move(button1Text), std::move(callback));
}

void PlatformAlertView::AlertButtonClicked(std::string buttonText) {
  buttonPressed = std::move(buttonText);
  callbackReceived = true;
}

void PlatformAlertView::AlertButtonCancelled() {
  callbackReceived = true;
  // A text of its own that isn't the second button's title, so Ask reports a cancel as 0.
  buttonPressed = kCancelled;
}

// The sheet answers with an index; its last button is the positive one, as on the device.
Routine PlatformAlertView::Ask(std::string title, std::string message, std::string button0Text,
                               std::optional<std::string> button1Text, std::function<void(int)> callback) {
  callbackReceived = false;
  buttonPressed.clear();
  std::vector<std::string> buttons{button0Text};
  if (button1Text) buttons.push_back(*button1Text);
  // The overlay's handler doesn't keep the alert alive; an answer that comes after the alert is
  // gone is dropped.
  const std::weak_ptr<PlatformAlertView> self = SharedFrom(*this);
  SystemOverlay::Show({.title = std::move(title),
                       .message = std::move(message),
                       .buttons = buttons,
                       .onAnswer = [self, buttons](std::optional<int> button) {
                         const auto alert = self.lock();
                         if (!alert) return;
                         // Turns the index back into its title: 0 is button0Text, 1 is
                         // button1Text. The lookup throws for an index beyond the list.
                         if (button) return alert->AlertButtonClicked(buttons.at(*button));
                         alert->AlertButtonCancelled();
                       }});
  while (!callbackReceived) co_yield kNextFrame;
  // The choice is told by its text, so the two titles have to differ for the callback to tell them
  // apart.
  if (button1Text && callback) callback(buttonPressed == *button1Text ? 1 : 0);
}

void PlatformAlertViewEngineGUI::Describe(TypeBuilder<PlatformAlertViewEngineGUI>& type) {
  type.Base<Component>()
      .Field("title", &PlatformAlertViewEngineGUI::title)
      .Field("message", &PlatformAlertViewEngineGUI::message)
      .Field("button0Text", &PlatformAlertViewEngineGUI::button0Text)
      .Field("button1Text", &PlatformAlertViewEngineGUI::button1Text);
}

void PlatformAlertViewEngineGUI::OnCreate() { SystemOverlay::OnGui.Add(this, &PlatformAlertViewEngineGUI::Draw); }

Routine PlatformAlertViewEngineGUI::Show(std::string newTitle, std::string newMessage, std::string newButton0Text) {
  // The empty second title is what makes Draw leave out the second button.
  return Show(std::move(newTitle), std::move(newMessage), std::move(newButton0Text), "");
}

Routine PlatformAlertViewEngineGUI::Show(std::string newTitle, std::string newMessage, std::string newButton0Text,
                                         std::string newButton1Text) {
  title = std::move(newTitle);
  message = std::move(newMessage);
  button0Text = std::move(newButton0Text);
  button1Text = std::move(newButton1Text);
  // Reset at the call itself. With an old answer still in place the wait would end immediately and
  // Draw would show nothing.
  ClosingResult = -1;
  return WaitForAnswer();
}

// Returns no value; the answer stays in ClosingResult for the caller to read.
Routine PlatformAlertViewEngineGUI::WaitForAnswer() {
  while (ClosingResult < 0) co_yield kNextFrame;
}

// Laid out in pixels from the top, and as high as its content needed in the frame before.
void PlatformAlertViewEngineGUI::Draw(Gui& gui) {
  // The drawing stays subscribed between questions, so an answered or disabled alert has to hold
  // back here.
  if (!IsActiveAndEnabled() || ClosingResult >= 0) return;
  constexpr float kSpace = 40, kButtonHeight = 40, kButtonWidth = 150, kPadding = 12;
  // Half the width is cut to whole pixels: a screen 1281 wide gives 640 - 200 = 440.
  const float left = static_cast<float>(static_cast<int>(Screen::Width()) / 2) - windowWidth / 2;
  const float top = Screen::Height() / 2 - windowHeight / 2;
  gui.Window({left, top, windowWidth, windowHeight}, title);
  const float messageTop = top + kSpace;
  const float messageHeight = gui.TextHeight(message, windowWidth - 2 * kPadding);
  gui.Label({left + kPadding, messageTop, windowWidth - 2 * kPadding, messageHeight}, message);
  const float row = messageTop + messageHeight + kSpace;
  const bool twoButtons = !button1Text.empty();
  const float rowWidth = twoButtons ? 2 * kButtonWidth + kPadding : kButtonWidth;
  // Centres the row of buttons: two of them take 2 * 150 + 12 = 312 and start 44 from the window's
  // left edge, a single one starts at 125.
  const float first = left + (windowWidth - rowWidth) / 2;
  if (gui.Button({first, row, kButtonWidth, kButtonHeight}, button0Text)) ClosingResult = 0;
  if (twoButtons && gui.Button({first + kButtonWidth + kPadding, row, kButtonWidth, kButtonHeight}, button1Text,
                               Gui::Emphasis::Primary)) {
    ClosingResult = 1;
  }
  // Used by the next frame's window. A message 60 high gives 40 + 60 + 40 for the row's start,
  // plus 40 and 12, which makes 192.
  windowHeight = row + kButtonHeight + kPadding - top;
}

}  // namespace tobrin::views
