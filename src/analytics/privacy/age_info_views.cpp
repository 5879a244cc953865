/*
 * Runs the buttons of the consent screens, the hold-to-repeat age stepper and the check of the
 * picked age. The stepper raises signed steps, AgeInfoView adds them to its age, and its Confirm
 * closes the view only once that age reaches the threshold. The provider handed over in ViewLoad
 * supplies the page addresses and the notice for an age that is too low.
 */
#include "analytics/privacy/age_info_views.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/system/application.h"
#include "platform/constants/constants.h"
#include "platform/facade/puzzle_game.h"
#include "ui/controls/ui_button.h"
#include "ui/text/ui_label.h"

namespace tobrin::analytics::AgeInfo::UI {
namespace {

// A configured address is used whole; when it is empty, the default path is appended to CLOUD_URL.
void OpenPage(const std::string& configured, std::string_view defaultPath) {
  Application::OpenURL(configured.empty() ? Constants::CLOUD_URL + std::string(defaultPath) : configured);
}

}  // namespace

void UserConsentView::Describe(TypeBuilder<UserConsentView>& type) {
  type.FullName("QuorvelModules.AgeInfo.UI.UserConsentView")
      .Base<views::UIView>()
      .Handler("OnConfirm", &UserConsentView::OnConfirm)
      .Handler("OnClose", &UserConsentView::OnClose)
      .Handler("OnInformation", &UserConsentView::OnInformation)
      .Handler("OnPrivacy", &UserConsentView::OnPrivacy);
}

void UserConsentView::ViewLoad(const views::ViewParameters& parameters) {
  // The first parameter is optional: if it is absent or of another type, provider stays null and
  // the page buttons use their default paths.
  if (!parameters.values.empty()) {
    if (auto given = parameters.values[0].TryAs<std::shared_ptr<AgeInfoManager::IDataProvider>>()) provider = *given;
  }
}

// Confirm is virtual, so AgeInfoView changes the outcome without a handler of its own.
void UserConsentView::OnConfirm() { Confirm(); }

void UserConsentView::OnClose() { Application::Quit(); }

void UserConsentView::OnInformation() {
  const auto config = provider ? provider->Config() : nullptr;
  OpenPage(config ? config->TermsOfServiceURL : "", "/legal/tos.html");
}

void UserConsentView::OnPrivacy() {
  const auto config = provider ? provider->Config() : nullptr;
  OpenPage(config ? config->PrivacyPolicyURL : "", "/legal/privacy.html");
}

void AgeInfoIncrementButton::Describe(TypeBuilder<AgeInfoIncrementButton>& type) {
  type.FullName("QuorvelModules.AgeInfo.UI.AgeInfoIncrementButton")
      .Base<Component>()
      .Field("IsNegative", &AgeInfoIncrementButton::IsNegative);
}

void AgeInfoIncrementButton::OnFirstFrame() {
  if (const Ref<UIButton> button = GetButton(*this)) {
    button->PressedDown.Add(this, [this](UIButton&) { Press(); });
    button->ButtonReleased.Add(this, [this](UIButton&) { Release(); });
  }
  // A hold does not carry over a return to the foreground: the step size starts again from 1 and
  // the loop ends when it next checks pressed.
  PuzzleGame::SyncPoints().OnApplicationWillEnterForeground.Add(this, [this] {
    pressed = false;
    pressedTime = 0;
    currentValue = 1;
  });
}

void AgeInfoIncrementButton::Press() {
  pressed = true;
  OnValueIncrement.Raise(Value());
  loopFiber.Start(RepeatLoop());
}

void AgeInfoIncrementButton::Release() {
  loopFiber.Terminate();
  pressed = false;
  pressedTime = 0;
  currentValue = 1;
}

Routine AgeInfoIncrementButton::RepeatLoop() {
  // This wait and the first one in the loop both pass before the first repeat, which so comes 0.6
  // s after the press.
  co_yield Fiber::Wait{TimeInitialWait};
  while (pressed) {
    co_yield Fiber::Wait{TimeIncrement};
    OnValueIncrement.Raise(Value());
    pressedTime += TimeIncrement;
    // Twenty additions of 0.1f may land just under 2.0, so the small tolerance keeps the step from
    // growing one repeat late.
    if (pressedTime >= StepIncrement - 0.001f) {
      pressedTime = 0;
      // The step goes 1, 2, 4, 6 and so on.
      currentValue = currentValue == 1 ? ValueIncrement : currentValue + ValueIncrement;
    }
  }
}

void AgeInfoView::Describe(TypeBuilder<AgeInfoView>& type) {
  type.FullName("QuorvelModules.AgeInfo.UI.AgeInfoView")
      .Base<UserConsentView>()
      .Field("labelAge", &AgeInfoView::labelAge)
      .Field("buttonIncrement", &AgeInfoView::buttonIncrement)
      .Field("buttonDecrement", &AgeInfoView::buttonDecrement);
}

void AgeInfoView::ViewLoad(const views::ViewParameters& parameters) {
  UserConsentView::ViewLoad(parameters);
  // One handler serves both buttons, as a button with IsNegative set raises negative values.
  incrementing = buttonIncrement->OnValueIncrement.Subscribe([this](int value) { OnValueIncrement(value); });
  decrementing = buttonDecrement->OnValueIncrement.Subscribe([this](int value) { OnValueIncrement(value); });
}

void AgeInfoView::OnValueIncrement(int value) {
  // From 99 a step of 4 stops at 100, shown as "100+"; from 1 a step of -2 stops at 0.
  selectedAge = std::clamp(selectedAge + value, 0, maxAge);
  labelAge->SetText(selectedAge == maxAge ? "100+" : std::to_string(selectedAge));
}

void AgeInfoView::Confirm() {
  const int threshold = ManagerRepository::Get<AgeInfoManager>().GetAgeThreshold();
  // With a threshold of 13, an age of 12 leaves the view open and 13 closes it with 13.
  if (selectedAge < threshold) {
    if (provider) provider->ShowInvalidAgeView(threshold);
    return;
  }
  Close(selectedAge);
}

}  // namespace tobrin::analytics::AgeInfo::UI
