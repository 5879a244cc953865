#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/routine.h"
#include "engine/input/box_collider.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace tobrin::ui {

// Whether the release of a press counts as a click. BasedOnDelta turns into None once the pointer has strayed.
enum class ClickNotification { None, Always, BasedOnDelta };

// One pointer: a mouse button, a finger, or the keys that press the selected object. Positions are screen pixels.
struct MouseOrTouch {
  Vec2 pos;
  Vec2 delta;       // since the previous frame
  Vec2 totalDelta;  // since the press
  Ref<Camera> pressedCam;
  Ref<SceneObject> current;  // under the pointer
  Ref<SceneObject> pressed;
  std::optional<double> clickTime;
  ClickNotification clickNotification = ClickNotification::Always;
};

// A component whose object takes the presses on its descendants' colliders, wherever its own collider lies under them.
class IPressInterceptor {
 public:
  virtual ~IPressInterceptor() = default;
};

// Sits beside each camera that shows something to touch. Once a frame the top one reads the input, finds the collider
// under each pointer through all of them, and sends that object messages:
//
//   "OnPress" (bool)   "OnDrag" (Vec2)   "OnHeld" (bool: still over it)   "OnReleaseAtPos" (Vec2)
//   "OnClick"   "OnDoubleClick"   "OnDrop" (the pressed object)   "OnScroll" (float)
//   "OnHover", "OnTooltip", "OnSelect" (bool)   and to the selected one "OnInput" (text), "OnKey" (KeyCode)
class UICamera : public Component {
 public:
  static constexpr int kKeyboardTouchId = -100;

  static void Describe(TypeBuilder<UICamera>& type);

  // These nest. Prefer an InputLock, which cannot be left behind.
  static void DisableInput();
  static void EnableInput();
  static bool InputDisabled();
  // Sets the locks that are held aside, so that the player can answer a view that opens in the middle of a sequence
  // that holds them, and gives back how many. A lock that ends meanwhile is taken from those set aside.
  static int SetLocksAside();
  static void TakeLocksBack(int count);
  // Answers even while input is disabled, so that whoever missed a release can find out.
  static bool IsAnyPointerHeld();
  // Whether the back key went down in this frame for the view on that layer (UIHost::ownsEscapeKey), or without a view
  // manager for the top camera's.
  static bool IsEscapeKeyDownAndAvailable(int layer);

  // All of them, the highest depth first. Whoever changes a depth sorts them again.
  static std::span<const Ref<UICamera>> AllCameras();
  static void SortCamerasByDepth();
  // The first that is active and enabled, which handles the events.
  static Ref<UICamera> TopCamera();
  static Ref<Camera> MainCamera();
  static Ref<UICamera> FindCameraForLayer(int layer);
  // Through the cameras in their order, up to the first that hits something or blocks the others.
  static std::optional<RaycastHit> Raycast(Vec2 screenPos);

  static Ref<SceneObject> SelectedObject();
  static void SetSelectedObject(const Ref<SceneObject>& object);
  static Ref<SceneObject> HoveredObject();
  // Counts: the object hears "OnHover" for the first reason to be highlighted, and when the last has gone.
  static void Highlight(const Ref<SceneObject>& object, bool highlighted);
  static bool IsHighlighted(const Ref<SceneObject>& object);

  static void ResetState();

  // For receivers: the event that is being delivered.
  static inline MouseOrTouch* currentTouch = nullptr;
  static inline int currentTouchID = -1;  // -1 to -3 for the mouse buttons, or a finger's id
  static inline Ref<Camera> currentCamera;
  static inline Vec2 lastTouchPosition;
  static inline RaycastHit lastHit;  // empty after a miss
  // Receives what hits nothing.
  static inline Ref<SceneObject> fallThrough;

  Ref<Camera> CachedCamera() const;
  bool HandlesEvents() const { return TopCamera() == this; }
  // What the ray hits if `pastObject` lets it through: a descendant in front of it, or else what is right behind it.
  std::optional<RaycastHit> RaycastPastObject(const Ray& ray, const SceneObject& pastObject) const;
  void ShowTooltip(bool show);

  bool useMouse = true;
  bool useTouch = true;
  // Off as on a phone, where Return must not click the last button again.
  bool useKeyboard = false;
  bool useController = false;
  LayerMask eventReceiverMask = kAllLayers;  // at creation, all layers become those that the camera sees
  bool BlockOtherCameras = false;
  float tooltipDelay = 1;
  float mouseClickThreshold = 10;
  float touchClickThreshold = 40;  // or a tenth of the screen's height, if that is more
  float rangeDistance = -1;        // as far as the camera sees, unless above 0
  std::string scrollAxisName = "Mouse ScrollWheel";
  std::string verticalAxisName = "Vertical";
  std::string horizontalAxisName = "Horizontal";

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  static void HandleFrame();
  static void ForgetEndedPresses();

  float Range() const;
  void ProcessInput();
  void ProcessMouse();
  void ProcessTouches();
  void ProcessSelection();
  void ProcessNavigation();
  void ProcessHover();
  void ProcessPointer(MouseOrTouch& pointer, int id, bool wentDown, bool wentUp);
  void Press(MouseOrTouch& pointer);
  void Drag(MouseOrTouch& pointer);
  void Release(MouseOrTouch& pointer);
  void HideTooltip();

  mutable Ref<Camera> camera;
  Ref<SceneObject> tooltip;
  std::optional<double> tooltipTime;  // when the pending one shows
};

// Disables input for as long as it lives.
class [[nodiscard]] InputLock {
 public:
  InputLock() { UICamera::DisableInput(); }
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;
  ~InputLock() { UICamera::EnableInput(); }
};

// Input held back by a routine that may be cut short: it yields `UntilExit()`, so that input comes back however the
// routine ends, and may `Release()` it sooner. Either way input comes back once.
class [[nodiscard]] RoutineInputLock {
 public:
  RoutineInputLock() { UICamera::DisableInput(); }
  void Release() const {
    if (std::exchange(*held, false)) UICamera::EnableInput();
  }
  markers::OnExit UntilExit() const {
    return {[held = held] {
      if (std::exchange(*held, false)) UICamera::EnableInput();
    }};
  }

 private:
  std::shared_ptr<bool> held = std::make_shared<bool>(true);
};

// Lets the player touch the screen for as long as it lives, whatever locks were held when it began; then holds those
// of them that are still held again.
class [[nodiscard]] InputUnlock {
 public:
  InputUnlock() : setAside(UICamera::SetLocksAside()) {}
  InputUnlock(const InputUnlock&) = delete;
  InputUnlock& operator=(const InputUnlock&) = delete;
  ~InputUnlock() { UICamera::TakeLocksBack(setAside); }

 private:
  int setAside;
};

}  // namespace tobrin::ui
