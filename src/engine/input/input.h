#pragma once

#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/math.h"

namespace tobrin::engine {

// Letters and digits have the code of their lower-case character.
enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // also the back button
  Space = 32,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  ControllerButton0 = 330,
  ControllerButton1 = 331,
};

// What the window, a test or the driver posts. Positions are screen pixels from the bottom-left corner.
struct PointerMoved {
  Vec2 position;
};
struct PointerButton {
  int button = 0;
  bool down = false;
};
struct WheelTurned {
  float notches = 0;
};
struct KeyChanged {
  KeyCode key = KeyCode::None;
  bool down = false;
};
struct TextTyped {
  std::string text;
};
// A finger of a touch screen, for those who follow more than the first.
enum class TouchPhase { Began, Moved, Ended, Canceled };
struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};
// A controller's "Horizontal" or "Vertical" axis, from -1 to 1.
struct AxisMoved {
  std::string axis;
  float value = 0;
};
using InputEvent = std::variant<PointerMoved, PointerButton, WheelTurned, KeyChanged, TextTyped, Touch, AxisMoved>;

// Buttons or keys over one frame. Going down and up may both happen in it.
struct Switches {
  static constexpr int kCount = 512;

  void Set(int index, bool down);

  std::bitset<kCount> held, wentDown, wentUp;
};

// One frame's input for one receiver.
struct InputState {
  Switches buttons, keys;
  std::string typed;
  float notches = 0;
};

// The input that the system overlay takes away from the game.
struct InputClaim {
  Rect area;
  bool keyboard = false;
};

// The pointer and the keyboard as they are in this frame. The finger is mouse button 0.
class Input {
 public:
  static Vec2 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // A tenth for each notch that the wheel turned away from the player.
  static float ScrollWheel();
  // "Mouse ScrollWheel" or an axis of the controller; 0 for any other name.
  static float GetAxis(std::string_view axis);
  // What fingers did in this frame.
  static std::span<const Touch> Touches();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // What was typed in this frame, with "\b" for Backspace and "\n" for Return.
  static const std::string& InputString();

  // Takes effect at the start of a frame: the next one, unless that would hide an earlier event from the game.
  static void Post(InputEvent event);
  // Lets go of everything, since a window that lost the focus will not hear of it.
  static void ReleaseAll();
  // While the screen shows an older picture than the game's, as a window does while a worker still unpacks a texture
  // of the new one, whatever the player begins there is dropped, as a change of screen drops it: a press with its
  // release, a key, a finger that touches, typed text and the wheel's turns. Moves, and the releases of what was held
  // before, go on.
  static void SetScreenBehind(bool behind);
  static bool IsScreenBehind();

  static void BeginFrame(InputClaim claim = {});
  static const InputState& Claimed();

  static inline bool multiTouchEnabled = true;  // a mouse is one finger either way
};

}  // namespace tobrin::engine
