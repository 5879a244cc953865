/*
 * Turns mouse, touches, keys and controller into messages to scene objects. One handler runs in
 * each frame's input phase: the topmost enabled camera processes the devices by its own settings,
 * while rays are tried through the cameras in depth order. Each device becomes a pointer that
 * ProcessPointer takes through Press, Drag and Release. Pointers, selection, hover and input locks
 * are shared by all cameras, and receivers can read `currentTouch` and `currentCamera` during a
 * message. Ended presses are forgotten last, even while input is disabled.
 */
#include "ui/input/ui_camera.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/system/application.h"
#include "ui/common/ui_host.h"
#include "ui/common/ui_math.h"

namespace tobrin::ui {
namespace {

constexpr int kMouseButtons = 3;
constexpr double kDoubleClickSeconds = 0.25;
constexpr double kAxisRepeatSeconds = 0.25;
constexpr float kAxisThreshold = 0.75f;

// Hover and selection can both light the same object, so requests are counted and only the first
// and the last one send OnHover.
struct Highlighted {
  Ref<SceneObject> object;
  int counter = 0;
};

// What all the cameras share.
struct State {
  // Locks nest: input runs only at zero.
  int inputDisabled = 0;
  int locksSetAside = 0;  // by an InputUnlock
  // Highest depth first; the lookups below take the first entry that fits and rely on this order.
  std::vector<Ref<UICamera>> cameras;
  std::vector<Highlighted> highlighted;
  Ref<SceneObject> selected, hovered;
  std::array<MouseOrTouch, kMouseButtons> mouse;
  // A map keeps its entries in place when others are added, so `currentTouch` can point at one
  // while receivers run.
  std::map<int, MouseOrTouch> touches;
  MouseOrTouch controller;
  // One time for both axes: when a diagonal stick fires vertically, the horizontal axis has to
  // wait for the next repeat.
  double nextAxisEvent = 0;
  uint64_t raycastHierarchyVersion = 0;
};

State& state = *new State;  // never destroyed: input locks end in any order at exit

double Now() { return Time::RealtimeSinceStartup(); }

// By value, because a receiver may change whatever the target was read from.
void Notify(Ref<SceneObject> target, std::string_view message, const Any& argument = {}) {
  if (target) target->SendMessage(message, argument);
}

bool AnyMouseButton(bool (*test)(int button)) { return std::ranges::any_of(std::array{0, 1, 2}, test); }

bool HasEnded(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

// Gives a hit to the nearest ancestor that intercepts presses, provided that its enabled collider
// is on the ray too. The distance and point become those of the ancestor's collider; without such
// an ancestor the hit is returned as it was.
RaycastHit Intercepted(RaycastHit hit, const Ray& ray) {
  for (SceneObject* above = hit.object->Parent(); above; above = above->Parent()) {
    const Ref<BoxCollider> collider =
        above->GetComponent<IPressInterceptor>() ? above->GetComponent<BoxCollider>() : nullptr;
    const std::optional<float> distance = collider && collider->IsEnabled() ? collider->Intersect(ray) : std::nullopt;
    if (distance) return {collider, above, ray.PointAt(*distance), *distance};
  }
  return hit;
}

Ref<SceneObject> ObjectAt(Vec2 screenPos) {
  // The ray also sets `currentCamera`, which a press that follows stores as its own.
  UICamera::lastHit = UICamera::Raycast(screenPos).value_or(RaycastHit());
  return UICamera::lastHit.object ? UICamera::lastHit.object : UICamera::fallThrough;
}

int KeyDirection(KeyCode up0, KeyCode up1, KeyCode down0, KeyCode down1) {
  if (Input::GetKeyDown(up0) || Input::GetKeyDown(up1)) return 1;
  return Input::GetKeyDown(down0) || Input::GetKeyDown(down1) ? -1 : 0;
}

int AxisDirection(std::string_view axis) {
  const float value = Input::GetAxis(axis);
  // A held stick reports once per interval: pushed at 10.0 seconds, it fires then and again just
  // after 10.25. Values up to the threshold count as rest and do not start the interval.
  if (Now() <= state.nextAxisEvent || std::abs(value) <= kAxisThreshold) return 0;
  state.nextAxisEvent = Now() + kAxisRepeatSeconds;
  return value > 0 ? 1 : -1;
}

void AnnounceSelection(const Ref<SceneObject>& object, bool selected) {
  const Ref<UICamera> camera = object ? UICamera::FindCameraForLayer(object->Layer()) : nullptr;
  if (!camera) return;
  UICamera::currentCamera = camera->CachedCamera();
  const bool highlights = camera->useKeyboard || camera->useController;
  // The highlight goes on before OnSelect and comes off after it, so the object is lit during both
  // messages, unless a receiver changes that.
  if (highlights && selected) UICamera::Highlight(object, true);
  Notify(object, "OnSelect", selected);
  if (highlights && !selected) UICamera::Highlight(object, false);
}

void Click(MouseOrTouch& pointer, const Ref<SceneObject>& target) {
  // The time is stored before the message goes out. Mouse clicks at 10.0, 10.2 and 10.4 give two
  // double clicks, since each is measured from the one before.
  const std::optional<double> previous = std::exchange(pointer.clickTime, Now());
  Notify(target, "OnClick");
  if (previous && Now() < *previous + kDoubleClickSeconds) Notify(target, "OnDoubleClick");
}

// A window that loses the focus never hears the releases of what is held, and the input's own release of the mouse
// comes only when the focus is back. Every press ends now, with no click or drop: the finger did not lift on the
// button, and a finger whose end was never told would hold the UI for good.
void LetGoOfPresses() {
  const auto letGo = [](MouseOrTouch& pointer, int id) {
    // Emptied before the message, so that a receiver finds the press already over and cannot end
    // it twice.
    const Ref<SceneObject> target = std::exchange(pointer.pressed, nullptr);
    // As a release that comes while input is disabled, it is not delivered then.
    if (!target || UICamera::InputDisabled()) return;
    UICamera::currentTouch = &pointer;
    UICamera::currentTouchID = id;
    UICamera::currentCamera = pointer.pressedCam;
    Notify(target, "OnPress", false);
    UICamera::currentTouch = nullptr;
  };
  // The buttons have the ids -1, -2 and -3, as in ProcessMouse.
  for (int button = 0; button < kMouseButtons; ++button) letGo(state.mouse[button], -1 - button);
  // A receiver may touch the screen anew; only the fingers that were down now are let go.
  for (std::map<int, MouseOrTouch> fingers = std::exchange(state.touches, {}); auto& [id, finger] : fingers) {
    letGo(finger, id);
  }
  letGo(state.controller, UICamera::kKeyboardTouchId);
}

}  // namespace

void UICamera::Describe(TypeBuilder<UICamera>& type) {
  type.Base<Component>()
      .Field("useMouse", &UICamera::useMouse)
      .Field("useTouch", &UICamera::useTouch)
      .Field("useKeyboard", &UICamera::useKeyboard)
      .Field("useController", &UICamera::useController)
      .Field("eventReceiverMask", &UICamera::eventReceiverMask)
      .Field("blockOtherCameras", &UICamera::BlockOtherCameras)
      .Field("tooltipDelay", &UICamera::tooltipDelay)
      .Field("mouseClickThreshold", &UICamera::mouseClickThreshold)
      .Field("touchClickThreshold", &UICamera::touchClickThreshold)
      .Field("rangeDistance", &UICamera::rangeDistance)
      .Field("scrollAxisName", &UICamera::scrollAxisName)
      .Field("verticalAxisName", &UICamera::verticalAxisName)
      .Field("horizontalAxisName", &UICamera::horizontalAxisName);
}

void UICamera::DisableInput() {
  // Counted before the selection is dropped, so that receivers of the deselection already find
  // input disabled. Each call needs one EnableInput.
  ++state.inputDisabled;
  SetSelectedObject(nullptr);
}

void UICamera::EnableInput() {
  if (state.inputDisabled > 0) {
    --state.inputDisabled;
  } else if (state.locksSetAside > 0) {
    --state.locksSetAside;
  }
}

bool UICamera::InputDisabled() { return state.inputDisabled > 0; }

// The caller passes the returned count to TakeLocksBack.
int UICamera::SetLocksAside() {
  const int count = std::exchange(state.inputDisabled, 0);
  state.locksSetAside += count;
  return count;
}

void UICamera::TakeLocksBack(int count) {
  // Locks released in the meantime stay released: with 2 set aside and one EnableInput since, only
  // 1 comes back.
  const int back = std::min(count, state.locksSetAside);
  state.locksSetAside -= back;
  state.inputDisabled += back;
  if (back > 0) SetSelectedObject(nullptr);
}

bool UICamera::IsAnyPointerHeld() {
  // The mouse is read directly, so a held button counts even when it pressed on nothing.
  return AnyMouseButton(Input::GetMouseButton) || !state.touches.empty() || state.controller.pressed;
}

bool UICamera::IsEscapeKeyDownAndAvailable(int layer) {
  if (!Input::GetKeyDown(KeyCode::Escape) || InputDisabled()) return false;
  // When the host supplies this rule, it decides alone and the cameras are not asked.
  if (UIHost::ownsEscapeKey) return UIHost::ownsEscapeKey(layer);
  const Ref<UICamera> camera = FindCameraForLayer(layer);
  return camera && camera->HandlesEvents();
}

std::span<const Ref<UICamera>> UICamera::AllCameras() { return state.cameras; }

void UICamera::SortCamerasByDepth() {
  // The sort is stable, so cameras of equal depth keep their order; one without a Camera counts as
  // depth 0.
  std::ranges::stable_sort(state.cameras, std::greater(), [](const Ref<UICamera>& entry) {
    const Ref<Camera> camera = entry->CachedCamera();
    return camera ? camera->depth : 0;
  });
}

Ref<UICamera> UICamera::TopCamera() {
  const auto top = std::ranges::find_if(state.cameras, [](const auto& entry) { return entry->IsActiveAndEnabled(); });
  return top == state.cameras.end() ? nullptr : *top;
}

Ref<Camera> UICamera::MainCamera() {
  const Ref<UICamera> top = TopCamera();
  return top ? top->CachedCamera() : nullptr;
}

// Disabled cameras are found as well. Where masks overlap, the camera with the greater depth wins.
Ref<UICamera> UICamera::FindCameraForLayer(int layer) {
  const auto found = std::ranges::find_if(
      state.cameras, [layer](const auto& entry) { return HasLayer(entry->eventReceiverMask, layer); });
  return found == state.cameras.end() ? nullptr : *found;
}

// Returns the first hit from the top camera down. `currentCamera` is left at the last camera
// tried, also when nothing was hit.
std::optional<RaycastHit> UICamera::Raycast(Vec2 screenPos) {
  for (const Ref<UICamera>& entry : state.cameras) {
    if (!entry->IsActiveAndEnabled() || !entry->CachedCamera()) continue;
    currentCamera = entry->CachedCamera();
    const Vec2 point = currentCamera->ScreenToViewportPoint({screenPos, 0});
    std::optional<RaycastHit> hit;
    // Outside the camera's viewport no ray is cast, and the point counts as a miss.
    if (point == glm::clamp(point, 0.f, 1.f)) {
      const Ray ray = currentCamera->ScreenPointToRay(screenPos);
      hit = engine::Raycast(ray, entry->Range(), entry->eventReceiverMask);
      if (hit) hit = Intercepted(*hit, ray);
    }
    // A blocking camera ends the search even on a miss, so nothing under it can be touched.
    if (hit || entry->BlockOtherCameras) return hit;
  }
  return std::nullopt;
}

Ref<SceneObject> UICamera::SelectedObject() { return state.selected; }

void UICamera::SetSelectedObject(const Ref<SceneObject>& object) {
  if (state.selected == object) return;
  // Nothing is selected while the old object hears of it; the new one is stored before it is told.
  AnnounceSelection(std::exchange(state.selected, nullptr), false);
  state.selected = object;
  AnnounceSelection(object, true);
}

Ref<SceneObject> UICamera::HoveredObject() { return state.hovered; }

void UICamera::Highlight(const Ref<SceneObject>& object, bool highlighted) {
  if (!object) return;
  // Entries whose object is gone are dropped here, as nobody will take their highlight back.
  std::erase_if(state.highlighted, [](const Highlighted& entry) { return !entry.object; });
  const auto entry = std::ranges::find_if(state.highlighted, [&](const auto& known) { return known.object == object; });
  if (entry == state.highlighted.end()) {
    if (!highlighted) return;
    state.highlighted.push_back({object, 1});
    // Hovered and then selected, an object reaches 2 and hears OnHover once; losing the hover
    // leaves it lit at 1. Taking a highlight from an unlit object does nothing.
    Notify(object, "OnHover", true);
  } else if ((entry->counter += highlighted ? 1 : -1) <= 0) {
    // Removed before the message, because a receiver may change the list and make the iterator
    // invalid.
    state.highlighted.erase(entry);
    Notify(object, "OnHover", false);
  }
}

bool UICamera::IsHighlighted(const Ref<SceneObject>& object) {
  return std::ranges::any_of(state.highlighted, [&](const Highlighted& entry) { return entry.object == object; });
}

void UICamera::ResetState() {
  // The camera list is emptied too, and only OnCreate fills it, so a camera that outlives the
  // reset handles no more input.
  state = {};
  currentTouch = nullptr;
  currentTouchID = -1;
  currentCamera = nullptr;
  lastTouchPosition = {};
  lastHit = {};
  fallThrough = nullptr;
}

Ref<Camera> UICamera::CachedCamera() const {
  // A failed search is not remembered, so a Camera that is added later is still found.
  if (!camera) camera = GetComponent<Camera>();
  return camera;
}

// Looks for what lies behind an object, in the order that RaycastAll gives. For a button, the hits
// child, button, panel give the child, while button, panel give the panel. An object that was not
// hit, or was hit last, gives nothing.
std::optional<RaycastHit> UICamera::RaycastPastObject(const Ray& ray, const SceneObject& pastObject) const {
  const std::vector<RaycastHit> hits = RaycastAll(ray, Range(), eventReceiverMask);
  const auto past = std::ranges::find_if(hits, [&](const RaycastHit& hit) { return hit.object == &pastObject; });
  if (past != hits.end() && past != hits.begin() && hits.front().object->IsChildOf(pastObject)) return hits.front();
  return hits.end() - past > 1 ? std::optional(past[1]) : std::nullopt;
}

void UICamera::ShowTooltip(bool show) {
  tooltipTime.reset();
  // On hiding, the field is emptied before the receiver is told.
  Notify(show ? tooltip : std::exchange(tooltip, nullptr), "OnTooltip", show);
}

void UICamera::OnCreate() {
  // The statics subscribe once, when the first camera is created, and serve all later ones.
  static const Subscription eachFrame = Scene::Current().On(FramePhase::Input).Subscribe(&UICamera::HandleFrame);
  static const Subscription focusLoss = Application::OnFocus.Subscribe([](bool focused) {
    if (!focused) LetGoOfPresses();
  });
  // While a finger is down, the movement that it has made so far is still to be delivered.
  if (!IsAnyPointerHeld()) state.mouse[0].pos = lastTouchPosition = Input::MousePosition();
  state.cameras.emplace_back(this);
  SortCamerasByDepth();
  // A mask left at all layers is narrowed to what the camera draws. The CachedCamera call fills
  // `camera`, which is read right after it.
  if (eventReceiverMask == kAllLayers && CachedCamera()) eventReceiverMask = camera->cullingMask;
}

void UICamera::OnDestroy() { std::erase(state.cameras, this); }

void UICamera::HandleFrame() {
  if (const Ref<UICamera> handler = TopCamera(); handler && !InputDisabled()) {
    Guarded([&] { handler->ProcessInput(); });
    // Covers a frame whose processing stopped before ProcessPointer could clear it.
    currentTouch = nullptr;
  }
  ForgetEndedPresses();
}

float UICamera::Range() const {
  // Without a set distance this needs a Camera: Raycast skips entries that have none, and callers
  // of RaycastPastObject must see to it themselves.
  return rangeDistance > 0 ? rangeDistance : CachedCamera()->farClipPlane - CachedCamera()->nearClipPlane;
}

void UICamera::ProcessInput() {
  if (useMouse) ProcessMouse();
  if (useTouch) ProcessTouches();
  // Comes before the selection is processed, so the object that Escape deselects gets no more
  // input this frame.
  if (useKeyboard && Input::GetKeyDown(KeyCode::Escape)) SetSelectedObject(nullptr);
  if (state.selected) ProcessSelection();
  if (useMouse && state.hovered) ProcessHover();
}

void UICamera::ProcessMouse() {
  const Vec2 pos = Input::MousePosition();
  // Touches write the same last position, so the delta counts from whichever of the two moved
  // last.
  const Vec2 delta = pos - std::exchange(lastTouchPosition, pos);
  const bool held = AnyMouseButton(Input::GetMouseButton), moved = !IsZero(delta);

  // A resting mouse over a scene that stands still needs no ray.
  const uint64_t version = Scene::Current().HierarchyVersion();
  const bool sceneChanged = std::exchange(state.raycastHierarchyVersion, version) != version;
  const bool looks =
      held || moved || sceneChanged || AnyMouseButton(Input::GetMouseButtonUp) || Input::ScrollWheel() != 0;
  const Ref<SceneObject> current = looks ? ObjectAt(pos) : state.mouse[0].current;
  for (MouseOrTouch& button : state.mouse) {
    button.pos = pos;
    button.delta = delta;
    button.current = current;
  }

  // While a button is down the hover stays as it is, so dragging across other objects does not
  // light them.
  if (held) {
    tooltipTime.reset();
  } else {
    // Movement restarts a running wait. Once the tooltip is up there is no wait left, and movement
    // hides it instead.
    if (moved && tooltipTime) tooltipTime = Now() + tooltipDelay;
    if (moved && !tooltipTime) HideTooltip();
    if (state.hovered && state.hovered != current) {
      HideTooltip();
      Highlight(std::exchange(state.hovered, nullptr), false);
    }
  }

  // Runs between the end of the old hover and the start of the new one, so a release is handled
  // before the next object lights up.
  for (int button = 0; button < kMouseButtons; ++button) {
    ProcessPointer(state.mouse[button], -1 - button, Input::GetMouseButtonDown(button),
                   Input::GetMouseButtonUp(button));
  }

  if (held || state.hovered == current) return;
  tooltipTime = Now() + tooltipDelay;
  state.hovered = current;
  Highlight(current, true);
}

void UICamera::ProcessTouches() {
  for (const Touch& touch : Input::Touches()) {
    MouseOrTouch& finger = state.touches[touch.fingerId];
    const bool began = touch.phase == TouchPhase::Began;
    // A new finger has no earlier position to measure from, so its first movement is zero.
    finger.delta = began ? Vec2() : touch.position - finger.pos;
    finger.pos = lastTouchPosition = touch.position;
    finger.current = ObjectAt(finger.pos);
    ProcessPointer(finger, touch.fingerId, began, HasEnded(touch));
  }
}

void UICamera::ProcessSelection() {
  std::string typed = Input::InputString();
  // Delete reaches the selected object as a backspace character within the typed text.
  if (useKeyboard && Input::GetKeyDown(KeyCode::Delete)) typed += '\b';
  if (!typed.empty()) {
    HideTooltip();
    Notify(state.selected, "OnInput", typed);
  }

  const auto pressKey = [this](bool (*went)(KeyCode)) {
    return (useKeyboard && (went(KeyCode::Return) || went(KeyCode::Space))) ||
           (useController && went(KeyCode::ControllerButton0));
  };
  // The keyboard and controller act as a pointer that rests on the selection, so pressing and
  // releasing Return clicks it.
  state.controller.current = state.selected;
  ProcessPointer(state.controller, kKeyboardTouchId, pressKey(Input::GetKeyDown), pressKey(Input::GetKeyUp));
  ProcessNavigation();
}

void UICamera::ProcessNavigation() {
  using enum KeyCode;
  const auto direction = [this](int ofKeys, std::string_view axis) {
    // Keys and stick are added up, so opposite directions cancel out: 1 from a key and -1 from the
    // axis send nothing.
    return (useKeyboard ? ofKeys : 0) + (useController ? AxisDirection(axis) : 0);
  };
  const int vertical = direction(KeyDirection(W, UpArrow, S, DownArrow), verticalAxisName);
  const int horizontal = direction(KeyDirection(D, RightArrow, A, LeftArrow), horizontalAxisName);
  if (vertical != 0) Notify(state.selected, "OnKey", vertical > 0 ? UpArrow : DownArrow);
  if (horizontal != 0) Notify(state.selected, "OnKey", horizontal > 0 ? RightArrow : LeftArrow);
  if (useKeyboard && Input::GetKeyDown(Tab)) Notify(state.selected, "OnKey", Tab);
  // The controller's second button arrives as Escape, and on its release.
  if (useController && Input::GetKeyUp(ControllerButton1)) Notify(state.selected, "OnKey", Escape);
}

void UICamera::ProcessHover() {
  if (const float scroll = Input::GetAxis(scrollAxisName); scroll != 0) Notify(state.hovered, "OnScroll", scroll);
  // ShowTooltip clears the time, so the tooltip comes up once and not again on every frame of the
  // hover.
  if (!tooltipTime || *tooltipTime >= Now()) return;
  tooltip = state.hovered;
  ShowTooltip(true);
}

void UICamera::ProcessPointer(MouseOrTouch& pointer, int id, bool wentDown, bool wentUp) {
  // A press that hit nothing leaves `pressed` empty, so the rest of that gesture is skipped here.
  if (!wentDown && !pointer.pressed) return;
  currentTouch = &pointer;
  currentTouchID = id;
  if (wentDown) {
    pointer.pressedCam = currentCamera;
    Press(pointer);
  } else {
    // The whole gesture belongs to the camera where it began, even when the pointer is now over
    // another.
    currentCamera = pointer.pressedCam;
    if (!IsZero(pointer.delta)) Drag(pointer);
  }
  // Tested apart from the branch above, so a tap that begins and ends within one frame gets both
  // its press and its release.
  if (wentUp) Release(pointer);
  currentTouch = nullptr;
}

void UICamera::Press(MouseOrTouch& pointer) {
  HideTooltip();
  pointer.pressed = pointer.current;
  // Reset before OnPress, so that a receiver can choose another mode through `currentTouch`.
  pointer.clickNotification = ClickNotification::Always;
  pointer.totalDelta = {};
  Notify(pointer.pressed, "OnPress", true);
  // Pressing anything but the selected object, empty space included, deselects it.
  if (pointer.pressed != state.selected) SetSelectedObject(nullptr);
}

void UICamera::Drag(MouseOrTouch& pointer) {
  HideTooltip();
  pointer.totalDelta += pointer.delta;
  Notify(pointer.pressed, "OnDrag", pointer.delta);
  // Sent only in frames with movement; it says whether the pointer is still over the pressed
  // object.
  Notify(pointer.pressed, "OnHeld", pointer.current == pointer.pressed);
  const float threshold =
      &pointer == &state.mouse[0] ? mouseClickThreshold : std::max(touchClickThreshold, Screen::Height() * 0.1f);
  // Applies only if a receiver chose BasedOnDelta. On a screen 1920 high a finger may travel at
  // least 192 pixels. Going there and back brings the total to zero again, but a click that was
  // once cancelled stays so.
  if (pointer.clickNotification == ClickNotification::BasedOnDelta && glm::length(pointer.totalDelta) > threshold) {
    pointer.clickNotification = ClickNotification::None;
  }
}

void UICamera::Release(MouseOrTouch& pointer) {
  HideTooltip();
  // Kept in a local, because a receiver below may end the press and empty the field.
  const Ref<SceneObject> target = pointer.pressed;
  if (!target) return;
  Notify(target, "OnPress", false);
  Notify(target, "OnReleaseAtPos", pointer.pos);
  // Repeats the hover message after the press has ended, without touching the highlight count.
  if (target == state.hovered) Notify(target, "OnHover", true);
  if (target == pointer.current) {
    // Written directly, since Press has already deselected any other object. The selection is
    // announced before the click.
    if (std::exchange(state.selected, target) != target) Notify(target, "OnSelect", true);
    if (pointer.clickNotification != ClickNotification::None) Click(pointer, target);
  } else {
    // What lies under the pointer is told which object was dropped on it; over empty space nobody
    // is.
    Notify(pointer.current, "OnDrop", target);
  }
  pointer.pressed = nullptr;
}

// A release that came while input was disabled is never delivered. Its press must end all the same, or a mouse would
// go on dragging with no button down.
void UICamera::ForgetEndedPresses() {
  for (int button = 0; button < kMouseButtons; ++button) {
    if (!Input::GetMouseButton(button)) state.mouse[button].pressed = nullptr;
  }
  for (const Touch& touch : Input::Touches()) {
    // Comes after the touches were processed, so a release could still use the finger's entry.
    if (HasEnded(touch)) state.touches.erase(touch.fingerId);
  }
  // The press ends only when none of its keys is held, whichever of them began it.
  if (std::ranges::none_of(std::array{KeyCode::Return, KeyCode::Space, KeyCode::ControllerButton0}, Input::GetKey)) {
    state.controller.pressed = nullptr;
  }
}

void UICamera::HideTooltip() {
  // With no tooltip showing this does nothing, so callers need not check first.
  if (tooltip) ShowTooltip(false);
}

}  // namespace tobrin::ui
