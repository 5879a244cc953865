#pragma once

#include <string>

#include "base/event.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace tobrin::ui {

// What a button's handler is called with. A handler may also take nothing.
struct UIEvent {
  Ref<SceneObject> sender;
  Any payload;
};

// A handler that is called by name on the components of an object.
struct MethodReference {
  static void Describe(TypeBuilder<MethodReference>& type);

  bool operator==(const MethodReference&) const = default;

  Ref<SceneObject> receiver;
  std::string message;
};

// When a button fires: at the release, at the press, or again and again while it is held.
enum class ClickType { Click, Press, Hold };
void Describe(TypeBuilder<ClickType>& type);

// Turns presses on its object's collider into events, and into a call of `methodName` on `receiver`.
class UIButton : public Component, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<UIButton>& type);

  // The last one that called its receiver.
  static inline Ref<UIButton> lastActivatedButton;

  void FireEvent();
  void CheckContent() const override;

  // An ID of 0 or more is the payload; setting an int as the payload sets the ID.
  Any Payload() const { return id >= 0 ? Any(id) : payload; }
  int PayloadAsInt() const { return id; }
  void SetPayload(Any value);

  MethodReference Receiver() const { return {receiver, methodName}; }
  void SetReceiver(MethodReference method);

  Ref<SceneObject> receiver;
  std::string methodName;
  bool clickOnEscapeKey = false;
  ClickType clickType = ClickType::Click;
  AnimationCurve pressSpeedCurve;  // for Hold: events a second, over the seconds held

  // The first two also follow the finger as it leaves the button and comes back.
  Event<UIButton&> PressedDown, ButtonReleased, Clicked;

 protected:
  void OnDisable() override { isPressed = isOnButton = false; }

 private:
  void OnUpdate() override;
  void OnPress(bool pressed);
  void OnHeld(bool isOver);
  void OnClick();
  void RepeatWhileHeld();
  void CallReceiver();

  int id = -1;
  Any payload;
  float pressTimeStamp = 0;
  float timeSinceLastEventFired = 0;
  bool isPressed = false;
  bool isOnButton = false;
};

inline Ref<UIButton> GetButton(const Component& component) { return component.GetComponent<UIButton>(); }

}  // namespace tobrin::ui
