#pragma once

#include <memory>

#include "analytics/privacy/age_info.h"
#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
}

// The consent screens of the age gate. There is no way past them but an answer.
namespace tobrin::analytics::AgeInfo::UI {

// Terms and privacy to accept: confirm closes with 0, close quits the game.
class UserConsentView : public views::UIView {
 public:
  static void Describe(TypeBuilder<UserConsentView>& type);
  virtual std::string GetViewName() const { return "UserConsentView"; }

  void OnConfirm();
  void OnClose();
  void OnInformation();
  void OnPrivacy();

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  virtual void Confirm() { Close(0); }

  std::shared_ptr<AgeInfoManager::IDataProvider> provider;
};

// Steps the age while held: by 1 at once, again after 0.5 s and then every 0.1 s, in steps that grow every 2 s.
class AgeInfoIncrementButton : public Component {
 public:
  static void Describe(TypeBuilder<AgeInfoIncrementButton>& type);
  static constexpr float TimeInitialWait = 0.5f;
  static constexpr float TimeIncrement = 0.1f;
  static constexpr float StepIncrement = 2.0f;
  static constexpr int ValueIncrement = 2;

  bool IsNegative = false;
  Event<int> OnValueIncrement;

  void Press();
  void Release();

 protected:
  void OnFirstFrame() override;
  void OnDisable() override { Release(); }
  void OnDestroy() override { loopFiber.Terminate(); }

 private:
  int Value() const { return IsNegative ? -currentValue : currentValue; }
  Routine RepeatLoop();

  bool pressed = false;
  Fiber loopFiber;
  float pressedTime = 0;
  int currentValue = 1;
};

// The consent view with an age to pick; confirm below the country's threshold only tells the player so.
class AgeInfoView final : public UserConsentView {
 public:
  static void Describe(TypeBuilder<AgeInfoView>& type);
  static constexpr int maxAge = 100;
  std::string GetViewName() const override { return "AgeInfoView"; }

  void OnValueIncrement(int value);

  Ref<ui::UILabel> labelAge;
  Ref<AgeInfoIncrementButton> buttonIncrement;
  Ref<AgeInfoIncrementButton> buttonDecrement;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void Confirm() override;

 private:
  int selectedAge = 0;
  Subscription incrementing, decrementing;
};

}  // namespace tobrin::analytics::AgeInfo::UI
