/*
 * Turns pointer messages into button events and a call by name on a receiver. OnPress and OnHeld
 * track whether the button is pressed and whether the pointer is still on it; depending on
 * clickType, FireEvent is then reached from OnPress, OnClick or the repeat in OnUpdate. FireEvent
 * tells the Clicked listeners first and the receiver after them, so a listener can still change
 * the receiver or the payload.
 */
#include "ui/controls/ui_button.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/text.h"
#include "base/type_name.h"
#include "engine/scene/time.h"
#include "ui/common/serialize_property.h"
#include "ui/common/ui_host.h"
#include "ui/input/ui_camera.h"

namespace tobrin::ui {
namespace {

std::string PayloadText(const Any& payload) {
  if (!payload.HasValue()) return "null";
  if (const auto text = payload.TryAs<std::string>()) return *text;
  if (const auto number = payload.TryAs<int64_t>()) return ToText(*number);
  if (const auto object = payload.TryAs<Ref<SceneObject>>()) return (*object)->name;
  return UnqualifiedName(payload.HeldType());
}

// A button that an instantiator made goes by the name of its placeholder.
const std::string& LoggedName(const SceneObject& button) {
  return Contains(button.name, "_temp_") && button.Parent() ? button.Parent()->name : button.name;
}

}  // namespace

void MethodReference::Describe(TypeBuilder<MethodReference>& type) {
  type.Field("receiver", &MethodReference::receiver, MayBeEmpty()).Field("message", &MethodReference::message);
}

void Describe(TypeBuilder<ClickType>& type) {
  type.Values({{"Click", ClickType::Click}, {"Press", ClickType::Press}, {"Hold", ClickType::Hold}});
}

// The payload itself is not among the fields: a template can give only an id, and other payloads
// are set in code.
void UIButton::Describe(TypeBuilder<UIButton>& type) {
  type.Base<Component>()
      .Field("receiver", &UIButton::receiver, MayBeEmpty())
      .Field("methodName", &UIButton::methodName)
      .Field("id", &UIButton::id)
      .Field("clickOnEscapeKey", &UIButton::clickOnEscapeKey, SerializeProperty{})
      .Field("clickType", &UIButton::clickType)
      .Field("pressSpeedCurve", &UIButton::pressSpeedCurve)
      .Property("Receiver", &UIButton::Receiver, &UIButton::SetReceiver, MayBeEmpty(), SerializeProperty{})
      .Handler("OnPress", &UIButton::OnPress)
      .Handler("OnHeld", &UIButton::OnHeld)
      .Handler("OnClick", &UIButton::OnClick);
}

void UIButton::FireEvent() {
  // Restarts the interval that RepeatWhileHeld measures, whatever made the button fire.
  timeSinceLastEventFired = 0;
  Clicked.Raise(*this);
  if (receiver && !methodName.empty()) CallReceiver();
}

// Finds a wrong handler name before anyone presses the button, where CallReceiver would report it
// only at the press. A button without a method name passes, as it may serve its listeners alone.
void UIButton::CheckContent() const {
  if (methodName.empty()) return;
  if (!receiver) throw NullError(fmt::format("there is no receiver for '{}'", methodName));
  const auto handles = [this](const auto& component) { return component->GetType().FindMethod(methodName) != nullptr; };
  if (std::ranges::any_of(receiver->Components(), handles)) return;
  throw KeyError(fmt::format("nothing on '{}' has the handler '{}'", receiver->name, methodName));
}

// Just one of id and payload is in use. A 7 sets id to 7 and empties payload; a -3 or a text sets
// id to -1 and is kept in payload.
void UIButton::SetPayload(Any value) {
  const auto number = value.TryAs<int>();
  id = number && *number >= 0 ? *number : -1;
  payload = number && *number >= 0 ? Any() : std::move(value);
}

void UIButton::SetReceiver(MethodReference method) {
  receiver = method.receiver;
  methodName = std::move(method.message);
}

void UIButton::OnUpdate() {
  if (clickOnEscapeKey && UICamera::IsEscapeKeyDownAndAvailable(Owner().Layer())) FireEvent();
  if (clickType == ClickType::Hold && isPressed) RepeatWhileHeld();
}

void UIButton::OnPress(bool pressed) {
  if (!IsEnabled()) return;
  // Read before the flags are overwritten. If the pointer had slid off, OnHeld has already raised
  // ButtonReleased, and letting go out there must not raise it again.
  const bool wasDown = isPressed && isOnButton;
  isPressed = isOnButton = pressed;
  if (pressed) {
    pressTimeStamp = Time::Elapsed();
    PressedDown.Raise(*this);
    if (clickType != ClickType::Click) FireEvent();
  } else if (wasDown) {
    ButtonReleased.Raise(*this);
  }
}

void UIButton::OnHeld(bool isOver) {
  // The exchange stores the new state and gives back the old one, so an event is raised only when
  // the pointer crosses the button's edge.
  if (!IsEnabled() || !isPressed || std::exchange(isOnButton, isOver) == isOver) return;
  (isOver ? PressedDown : ButtonReleased).Raise(*this);
}

void UIButton::OnClick() {
  // Press and Hold have already fired in OnPress.
  if (!IsEnabled() || clickType != ClickType::Click) return;
  PressedDown.Raise(*this);
  FireEvent();
  ButtonReleased.Raise(*this);
}

void UIButton::RepeatWhileHeld() {
  // A release that comes while input is disabled is never delivered.
  if (!UICamera::IsAnyPointerHeld()) isPressed = isOnButton = false;
  if (!isOnButton) return;
  const float rate = pressSpeedCurve.Evaluate(Time::Elapsed() - pressTimeStamp);
  timeSinceLastEventFired += Time::DeltaTime();
  // A rate of 4 fires once more than 0.25 seconds have gone by, at most once a frame. A rate of 0
  // or less pauses the repeat and keeps the division from being by zero.
  if (rate > 0 && 1 / rate < timeSinceLastEventFired) FireEvent();
}

void UIButton::CallReceiver() {
  // Set before the call, so that the handler can already read it.
  lastActivatedButton = this;
  if (UIHost::logAction) {
    UIHost::logAction(fmt::format("Button:{},RecievingMethod:{},Payload:{}", LoggedName(Owner()), methodName,
                                  PayloadText(Payload())));
  }
  const MethodReference method = Receiver();  // the handler may rewire the button
  if (method.receiver->SendMessage(method.message, UIEvent{Owner(), Payload()})) return;
  ReportError(fmt::format("Nothing on {} handles \"{}\" for the button {}.", method.receiver->Path(), method.message,
                          Owner().Path()));
}

}  // namespace tobrin::ui
