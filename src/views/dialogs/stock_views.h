#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "ui/controls/ui_button.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class AnimatedButton;
class UILabel;
class UISprite;
class UIFontStyle;
}  // namespace tobrin::ui

// The dialogs and banners that the whole game shares.
namespace tobrin::views {

// The parts of a dialog's frame that the views using it set up: its title and its close button.
class Dialog : public Component {
 public:
  static void Describe(TypeBuilder<Dialog>& type);

  bool ShowCloseButton() const;
  void SetShowCloseButton(bool shows);
  bool ShowTitle() const;
  void SetShowTitle(bool shows);
  std::string Title() const;
  void SetTitle(std::string_view text);
  bool ShowHeader() const;
  void SetShowHeader(bool shows);
  bool ActivateOnEscape() const;
  void SetActivateOnEscape(bool activates);
  MethodReference CloseReceiver() const;
  void SetCloseReceiver(MethodReference receiver);

  Ref<SceneObject> header;
  Ref<UILabel> title;
  Ref<UIButton> button;
};

// A frame without a header of its own: only the title and the dismiss button.
class DialogFrame : public Component {
 public:
  static void Describe(TypeBuilder<DialogFrame>& type);

  Ref<UIButton> dismissButton;
  Ref<UILabel> title;
};

// A dialog under a banner, which may have no title.
class DialogWithBanner : public Component {
 public:
  static void Describe(TypeBuilder<DialogWithBanner>& type);

  // Empty without a title label, and then setting it does nothing.
  std::string Title() const;
  void SetTitle(std::string_view text);
  bool ActivateOnEscape() const;
  void SetActivateOnEscape(bool activates);
  bool ShowCloseButton() const;
  void SetShowCloseButton(bool shows);
  MethodReference CloseReceiver() const;
  void SetCloseReceiver(MethodReference receiver);

  Ref<UILabel> title;
  Ref<UIButton> button;
};

// The message box with one or two buttons. Its parameters: title, message, the first button's title, the second's,
// and an icon's sprite name. Without a second button it shows its close button. The first closes it with 0, the
// second with 1.
class MessageBoxView : public UIView {
 public:
  static void Describe(TypeBuilder<MessageBoxView>& type);

  Ref<UILabel> title;
  Ref<UILabel> message;
  Ref<UISprite> icon;
  Ref<AnimatedButton> button0;
  Ref<AnimatedButton> button1;
  Ref<SceneObject> closeButton;

 protected:
  void ViewLoad(const ViewParameters& parameters) override;

 private:
  void Button0Clicked() { Close(0); }
  void Button1Clicked() { Close(1); }
};

// The same, with room for a longer message.
class MessageBoxLargeView : public MessageBoxView {
 public:
  static void Describe(TypeBuilder<MessageBoxLargeView>& type);
};

// A wait with a message, which its caller closes.
class LoadingDialogueView : public UIView {
 public:
  static void Describe(TypeBuilder<LoadingDialogueView>& type);

  Ref<UILabel> message;

 protected:
  void ViewLoad(const ViewParameters& parameters) override;
};

// A short banner that slides in, shines, and slides out again after a while or at a touch.
class InfoSlideInView : public UIView {
 public:
  static void Describe(TypeBuilder<InfoSlideInView>& type);

  // Below the view, or above it when sliding out.
  Vec3 GetPositionOutsideView(bool slideOut) const;

  Ref<SceneObject> slideIn;
  AnimationCurve messageTravelCurve;
  Ref<UISprite> shimmer;
  Ref<UISprite> glow;

 protected:
  void ViewLoad(const ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewWillDisappear() override;
  void OnDestroy() override { animationFiber.Terminate(); }

 private:
  Routine Animate();
  void SetShine(float alpha);

  Fiber animationFiber{FiberBucket::Update};
};

// The look of a message of praise: one of five font styles for its text, drawn at random, and a scale-in of its root.
class AwesomeMessageStyle : public Component {
 public:
  static constexpr float kScaleInSeconds = 1.5f;
  static constexpr int kStylesToDrawFrom = 5;

  static void Describe(TypeBuilder<AwesomeMessageStyle>& type);

  void assignStyle(UILabel& label) const;
  // Grows the root from nothing along the first curve (a straight line without curves).
  Routine AnimationLogic();

  Ref<SceneObject> animatedRoot;
  std::vector<AnimationCurve> awesomeMessageAnimationCurves;
  std::vector<std::shared_ptr<UIFontStyle>> awesomeMessageFontStyle;
};

}  // namespace tobrin::views
