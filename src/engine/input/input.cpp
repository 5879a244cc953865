#include "engine/input/input.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace tobrin::engine {
namespace {

constexpr float kScrollPerNotch = 0.1f;

std::deque<InputEvent> pending;
Vec2 pointer;
InputState game, overlay;
std::vector<Touch> touches;
std::map<std::string, float, std::less<>> axes;
bool screenBehind = false;
std::set<int> fingersDropped;  // that touched while the screen was behind, until they lift

bool HasLifted(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

void StartAfresh(InputState& state) {
  for (Switches* switches : {&state.buttons, &state.keys}) {
    switches->wentDown.reset();
    switches->wentUp.reset();
  }
  state.typed.clear();
  state.notches = 0;
}

// Applies an event to this frame, or returns false when it has to wait for the next one.
struct Applier {
  // A press or a release is seen where it happened, however fast the pointer moves on.
  bool operator()(const PointerMoved& event) {
    if (buttonChanged && event.position != pointer) return false;
    pointer = event.position;
    return true;
  }

  bool operator()(const PointerButton& event) {
    buttonChanged = true;
    return Switch(&InputState::buttons, PointerReceiver(), event.button, event.down);
  }

  bool operator()(const WheelTurned& event) {
    if (!screenBehind) PointerReceiver().notches += event.notches;
    return true;
  }

  bool operator()(const KeyChanged& event) {
    return Switch(&InputState::keys, KeyReceiver(), static_cast<int>(event.key), event.down);
  }

  bool operator()(const TextTyped& event) {
    if (!screenBehind) KeyReceiver().typed += event.text;
    return true;
  }

  bool operator()(const Touch& event) {
    if (event.phase == TouchPhase::Began && screenBehind) {
      fingersDropped.insert(event.fingerId);
    } else if (event.phase == TouchPhase::Began) {
      fingersDropped.erase(event.fingerId);  // whose end never came
    }
    const bool dropped = fingersDropped.contains(event.fingerId);
    if (HasLifted(event)) fingersDropped.erase(event.fingerId);
    if (!dropped) touches.push_back(event);
    return true;
  }

  bool operator()(const AxisMoved& event) {
    axes[event.axis] = event.value;
    return true;
  }

  // A release goes to whoever had the press. A press after a release waits, or the two would read as a click. What is
  // pressed while the screen is behind is held by no one, so its release changes nothing either.
  static bool Switch(Switches InputState::* kind, InputState& receiver, int index, bool down) {
    if (index < 0 || index >= Switches::kCount || (down && screenBehind)) return true;
    if (!down) {
      (game.*kind).Set(index, false);
      (overlay.*kind).Set(index, false);
      return true;
    }
    if ((receiver.*kind).wentUp[index]) return false;
    (receiver.*kind).Set(index, true);
    return true;
  }

  InputState& PointerReceiver() const { return claim.area.Contains(pointer) ? overlay : game; }
  InputState& KeyReceiver() const { return claim.keyboard ? overlay : game; }

  InputClaim claim;
  bool buttonChanged = false;
};

}  // namespace

void Switches::Set(int index, bool down) {
  if (held.test(index) == down) return;
  held[index] = down;
  (down ? wentDown : wentUp)[index] = true;
}

Vec2 Input::MousePosition() { return pointer; }
bool Input::GetMouseButton(int button) { return game.buttons.held.test(button); }
bool Input::GetMouseButtonDown(int button) { return game.buttons.wentDown.test(button); }
bool Input::GetMouseButtonUp(int button) { return game.buttons.wentUp.test(button); }
float Input::ScrollWheel() { return game.notches * kScrollPerNotch; }
std::span<const Touch> Input::Touches() { return touches; }

float Input::GetAxis(std::string_view axis) {
  if (axis == "Mouse ScrollWheel") return ScrollWheel();
  const auto found = axes.find(axis);
  return found == axes.end() ? 0 : found->second;
}

bool Input::GetKey(KeyCode key) { return game.keys.held.test(static_cast<size_t>(key)); }
bool Input::GetKeyDown(KeyCode key) { return game.keys.wentDown.test(static_cast<size_t>(key)); }
bool Input::GetKeyUp(KeyCode key) { return game.keys.wentUp.test(static_cast<size_t>(key)); }
const std::string& Input::InputString() { return game.typed; }

void Input::Post(InputEvent event) { pending.push_back(std::move(event)); }

void Input::ReleaseAll() {
  pending.clear();
  for (int index = 0; index < Switches::kCount; ++index) {
    if (game.buttons.held[index] || overlay.buttons.held[index]) Post(PointerButton{index, false});
    if (game.keys.held[index] || overlay.keys.held[index]) Post(KeyChanged{static_cast<KeyCode>(index), false});
  }
}

void Input::SetScreenBehind(bool behind) { screenBehind = behind; }

bool Input::IsScreenBehind() { return screenBehind; }

void Input::BeginFrame(InputClaim claim) {
  StartAfresh(game);
  StartAfresh(overlay);
  touches.clear();
  Applier apply{claim};
  while (!pending.empty() && std::visit(apply, pending.front())) pending.pop_front();
}

const InputState& Input::Claimed() { return overlay; }

}  // namespace tobrin::engine
