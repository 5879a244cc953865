/*
 * Keeps feature buttons in columns at the map's left and right edges and decides, second by
 * second, which are on display. A button enters through InitButton(), which files it in a slot
 * with its side, size and check; from then on UpdateButtonsState() asks the checks and
 * UpdateButtonState() activates or hides the object, with or without a slide. LayOutSide() gives
 * room to active objects alone, so a change of the active flag has to come before the layout that
 * reflects it. SideCloudController stands apart from this and scrolls two cloud textures along
 * with the map.
 */
#include "map/sidebuttons/side_buttons_area.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "ui/common/shown.h"
#include "ui/controls/ui_button.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::map {

void SideMapButton::Describe(TypeBuilder<SideMapButton>& type) {
  using T = SideMapButton;
  type.FullName("SideMapButton").Base<Component>().Field("side", &T::side);
}

void Describe(TypeBuilder<SideMapButton::AreaSide>& type) {
  using enum SideMapButton::AreaSide;
  type.FullName("SideMapButton.AreaSide").Values({{"Left", Left}, {"Right", Right}});
}

// A feature that does not override this has its button wanted whenever the area asks.
bool SideMapButton::VisibilityChecker(const std::any&) const { return true; }

// Passes the click of the UIButton below it on as Clicked, so that listeners receive the feature
// button itself. Without such a child the rest of the start still runs.
void SideMapButton::OnFirstFrame() {
  if (const Ref<UIButton> button = Owner().GetComponentInChildren<UIButton>(Inactive::Include)) {
    buttonClicked = button->Clicked.Subscribe([this](UIButton&) { Clicked.Raise(*this); });
  }
  Setup();
  // Set after Setup(), because the area's loop ticks any button with this flag and must not reach
  // one that is not set up yet.
  hasStarted = true;
  // At once; from then on the area's loop calls it every second.
  UpdateOncePerSecond();
}

// The flag falls first, so the area's loop no longer ticks a button whose Destroy() has begun.
void SideMapButton::OnDestroy() {
  hasStarted = false;
  Destroy();
  buttonClicked.Cancel();
}

void SideButtonsArea::Describe(TypeBuilder<SideButtonsArea>& type) {
  using T = SideButtonsArea;
  type.FullName("SideButtonsArea")
      .Base<boot::LifecycleBroadcaster>()
      .Field("animTime", &T::animTime)
      .Field("animCurve", &T::animCurve);
}

// Column places derive from the area's size, so a screen change calls for a new layout. Without a
// view manager the area works on, but does not hear of such changes.
void SideButtonsArea::OnFirstFrame() {
  if (UIViewManager::HasInstance()) {
    screenChanged = UIViewManager::Instance().OnScreenChanged.Subscribe([this] { UpdateAllButtonPosition(); });
  }
  LifecycleBroadcaster::OnFirstFrame();
}

void SideButtonsArea::OnDestroy() {
  screenChanged.Cancel();
  Clear();
  LifecycleBroadcaster::OnDestroy();
}

// Looked up once; a missing element is remembered as well, and LayOutSide() then places nothing.
Ref<UIElement> SideButtonsArea::Element() {
  if (!elementLookedUp) {
    element = GetComponent<UIElement>();
    elementLookedUp = true;
  }
  return element;
}

// The pointer leads into buttonDatas and holds only until a slot is added or emptied, so callers
// look it up again after running foreign code.
SideButtonsArea::ButtonData* SideButtonsArea::Data(const Ref<SceneObject>& transform) {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (slot && slot->data.Transform == transform) return &slot->data;
  }
  return nullptr;
}

const SideButtonsArea::ButtonData* SideButtonsArea::FindData(const Ref<SceneObject>& transform) const {
  return const_cast<SideButtonsArea*>(this)->Data(transform);
}

// A copy, so that a caller can go through it while buttons are added or removed.
std::vector<Ref<SceneObject>> SideButtonsArea::Buttons() const {
  std::vector<Ref<SceneObject>> buttons;
  for (const std::optional<Slot>& slot : buttonDatas) {
    if (slot && slot->data.Transform) buttons.push_back(slot->data.Transform);
  }
  return buttons;
}

// Starts the loop that ticks the buttons. Until then a check is asked once, when InitButton() adds
// the button.
void SideButtonsArea::Init() { updateButtonsFiber.Start(UpdateButtonsState()); }

void SideButtonsArea::InitButton(const Ref<SceneObject>& transform, int side, Vec2 size,
                                 VisibilityCheck visibilityChecker) {
  InitButton(transform, side, size, {}, std::move(visibilityChecker));
}

void SideButtonsArea::InitButton(const Ref<SceneObject>& transform, int side, Vec2 size, std::any data,
                                 VisibilityCheck visibilityChecker) {
  if (!transform) return;
  // A button that is already filed keeps its first side, size, data and check; a second call
  // merely asks the stored check again.
  if (!Data(transform)) {
    const Ref<UIElement> area = Element();
    transform->SetParent(area ? Ref<SceneObject>(area->Owner()) : Ref<SceneObject>(Owner()), Keep::World);
    transform->SetLayerRecursively(Owner().Layer());
    Slot slot{.data = {.Side = side,
                       .Size = size,
                       .Transform = transform,
                       .Data = std::move(data),
                       .VisibilityChecker = std::move(visibilityChecker)},
              .animFiber = boot::Fiber()};
    // Slot order is column order, so a newcomer in a freed slot takes the old place: with A, B, C
    // filed and B removed, adding D gives A, D, C.
    const auto free = std::ranges::find_if(buttonDatas, [](const auto& entry) { return !entry.has_value(); });
    if (free != buttonDatas.end()) {
      *free = std::move(slot);
    } else {
      buttonDatas.emplace_back(std::move(slot));
    }
  }
  ButtonData& entry = *Data(transform);
  const bool wanted = entry.VisibilityChecker ? entry.VisibilityChecker(entry.Data) : true;
  // Without a slide, since the button is only being set up. This returns early when the object is
  // already in the wanted state, hence the separate layout below.
  UpdateButtonState(transform, wanted, false, nullptr);
  UpdateAllButtonPosition();
}

// The check holds a plain pointer to the button, so it tests the lifetime first: once the button
// is gone, it answers false instead of calling into it.
void SideButtonsArea::InitButton(SideMapButton& button) {
  const SideMapButton* target = &button;
  InitButton(&button.Owner(), static_cast<int>(button.Side()), button.Size(), button.Data(),
             [target, lifetime = button.Lifetime()](const std::any& data) {
               return !lifetime.expired() && target->VisibilityChecker(data);
             });
}

// With isTicking false the button stays shown whatever its check says; with true, the loop's next
// pass may hide it again.
void SideButtonsArea::Show(const Ref<SceneObject>& transform, bool animate, bool isTicking) {
  SetTicking(transform, isTicking);
  if (Data(transform)) UpdateButtonState(transform, true, animate, nullptr);
}

// The counterpart of Show(): with isTicking false the loop does not bring the button back, even
// while its check is true.
void SideButtonsArea::Hide(const Ref<SceneObject>& transform, bool animate, bool isTicking) {
  SetTicking(transform, isTicking);
  UpdateButtonState(transform, false, animate, nullptr);
}

void SideButtonsArea::Show(SideMapButton& button, bool animate, bool isTicking) {
  Show(&button.Owner(), animate, isTicking);
}

void SideButtonsArea::Hide(SideMapButton& button, bool animate, bool isTicking) {
  Hide(&button.Owner(), animate, isTicking);
}

void SideButtonsArea::SetTicking(const Ref<SceneObject>& transform, bool isTicking) {
  if (ButtonData* data = Data(transform)) data->IsTicking = isTicking;
}

// Answers from the check and not from the object's active flag, so a button put away by Hide()
// still counts as visible while its check is true. A button that is not filed here does not.
bool SideButtonsArea::IsButtonVisible(const SideMapButton& button) const {
  const ButtonData* data = FindData(&button.Owner());
  if (!data) return false;
  return data->VisibilityChecker ? data->VisibilityChecker(data->Data) : true;
}

void SideButtonsArea::UpdateButtonState(const Ref<SceneObject>& transform, bool newState, bool animate,
                                        std::function<void()> callback) {
  if (!transform) return;
  if (newState) {
    // The active flag is the record of what is shown, so the loop can ask for the same state every
    // second without starting a new slide or repeating OnButtonShown().
    if (transform->IsActiveSelf()) return;
    ButtonData* data = Data(transform);
    if (!data) return;
    transform->SetActive(true);
    // Comes after the activation, so that the button gets room, and before the slide, which ends
    // at the LocalPos set here.
    UpdateAllButtonPosition();
    if (animate) AnimateIn(*Data(transform), std::move(callback));
    if (const Ref<SideMapButton> button = transform->GetComponent<SideMapButton>()) button->OnButtonShown();
    return;
  }
  if (!transform->IsActiveSelf() || !Data(transform)) return;
  HideButton(transform, animate, std::move(callback));
  if (const Ref<SideMapButton> button = transform->GetComponent<SideMapButton>()) button->OnButtonHidden();
}

namespace {

// How much smaller a side's buttons grow at the most to stay clear of the way, in steps of 0.02.
constexpr int kShrinkSteps = 15;
constexpr float kShrinkStep = 0.02f;
// A column that reaches this little into the way or below the area still stays clear of it.
constexpr float kTolerance = 0.5f;
// The room between two buttons of a column at full size: a button's ribbon and badge reach to the edges of its size,
// and would otherwise lie on its neighbour's.
constexpr float kSpacing = 8;
// The room between two columns at full size, more than between the buttons of one: side by side, two timers that
// fill their ribbons would otherwise read as one line.
constexpr float kColumnSpacing = 24;

}  // namespace

void SideButtonsArea::KeepClear(std::function<std::optional<Vec2>()> way) {
  keepClear = std::move(way);
  UpdateAllButtonPosition();
}

// One side's buttons down from its top corner, in area order, hidden ones taking no room. A button that would reach
// below the area starts a new column inwards of the last, as on a wide screen, where the area is low, while the
// columns stay clear of what the area keeps free between them; where they would not, as on an upright phone, whose
// width the way fills, the side's buttons grow as much smaller as brings them into the columns that there is room for.
void SideButtonsArea::LayOutSide(int side) {
  const Ref<UIElement> area = Element();
  if (!area) return;
  const Vec2 size = area->Size();
  const float outwards = static_cast<float>(side);
  float room = std::numeric_limits<float>::infinity();
  if (keepClear) clearedWay = keepClear();
  // The width from this side's edge to the way. In an area 1000 wide, with a way from -300 to 250,
  // the left side has -300 + 500 = 200 and the right side 500 - 250 = 250. Without a way the room
  // is infinite and the buttons keep their full size.
  if (clearedWay) room = side < 0 ? clearedWay->x + size.x * 0.5f : size.x * 0.5f - clearedWay->y;
  std::vector<ButtonData*> column;
  for (std::optional<Slot>& slot : buttonDatas) {
    if (slot && slot->data.Side == side && slot->data.Transform) column.push_back(&slot->data);
  }
  // The width that the columns take at that scale; placing the buttons there when asked to.
  const auto flow = [&](float scale, bool place) {
    const float spacing = kSpacing * scale;
    const float columnSpacing = kColumnSpacing * scale;
    float above = 0, inwards = 0, columnWidth = 0;
    for (ButtonData* data : column) {
      const Vec2 scaled = data->Size * scale;
      float gap = above > 0 ? spacing : 0;
      // At full size in an area 600 high, five buttons of 100 x 100 reach down to 532; a sixth
      // would end at 640, so it starts a column 100 + 24 = 124 further inwards.
      if (above > 0 && above + gap + scaled.y > size.y + kTolerance) {
        inwards += columnWidth + columnSpacing;
        above = 0;
        columnWidth = 0;
        gap = 0;
      }
      if (place) {
        // In an area of 1000 x 600, the first two left buttons of 100 x 100 come to (-500, 250)
        // and (-500, 142).
        data->LocalPos = {size.x * outwards * 0.5f - outwards * inwards, size.y * 0.5f - above - gap - scaled.y * 0.5f,
                          0};
        data->Transform->SetLocalPosition(data->LocalPos);
        data->Transform->SetLocalScale({scale, scale, 1});
      }
      // A hidden button is given a place too, but does not push the next one down.
      if (data->Transform->IsActiveSelf()) {
        above += gap + scaled.y;
        columnWidth = std::max(columnWidth, scaled.x);
      }
    }
    return inwards + columnWidth;
  };
  // Tries scales from 1 downwards until the columns fit. Six buttons of 100 x 100, 600 of height
  // and 200 of room: at 0.94 they end at 601.6, beyond the tolerance, and two columns take 210.56;
  // at 0.92 they end at 588.8 in one column of 92, which fits. The last step, 0.7, is used without
  // being measured.
  int step = 0;
  while (step < kShrinkSteps && flow(1 - static_cast<float>(step) * kShrinkStep, false) > room + kTolerance) ++step;
  flow(1 - static_cast<float>(step) * kShrinkStep, true);
}

void SideButtonsArea::UpdateAllButtonPosition() {
  for (const int side :
       {static_cast<int>(SideMapButton::AreaSide::Left), static_cast<int>(SideMapButton::AreaSide::Right)}) {
    LayOutSide(side);
  }
}

// The object and the callback are taken by value, because the routine outlives the call that
// starts it.
Routine SideButtonsArea::Slide(Ref<SceneObject> transform, Vec3 from, Vec3 to, bool hideAtEnd,
                               std::function<void()> callback) {
  co_yield boot::FiberAnimation::MoveLocalTransform(transform, from, to, animCurve, animTime);
  if (hideAtEnd) {
    // Hidden before the layout, so that the buttons below move up into the gap.
    SetShown(transform, false);
    if (callback) callback();
    UpdateAllButtonPosition();
    co_return;
  }
  // The target was fixed when the slide began; the layout puts the button right if its column has
  // changed since.
  UpdateAllButtonPosition();
  if (callback) callback();
}

// Starts two button widths outside the place: a left button 100 wide at x = -500 comes in from
// -700, a right one at 500 from 700. The slot is found by address, because the fiber lies beside
// the data and not in it.
void SideButtonsArea::AnimateIn(ButtonData& data, std::function<void()> callback) {
  const Vec3 away{data.LocalPos.x + 2 * data.Size.x * static_cast<float>(data.Side), data.LocalPos.y, data.LocalPos.z};
  for (std::optional<Slot>& slot : buttonDatas) {
    if (slot && &slot->data == &data) {
      slot->animFiber.Start(Slide(data.Transform, away, data.LocalPos, false, std::move(callback)));
      return;
    }
  }
}

void SideButtonsArea::HideButton(const Ref<SceneObject>& transform, bool animateOut, std::function<void()> callback) {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (!slot || slot->data.Transform != transform) continue;
    const ButtonData& data = slot->data;
    if (animateOut) {
      const Vec3 away{data.LocalPos.x + 2 * data.Size.x * static_cast<float>(data.Side), data.LocalPos.y,
                      data.LocalPos.z};
      // Starts from where the object is now and not from LocalPos, so a button caught in mid-slide
      // does not jump.
      slot->animFiber.Start(Slide(transform, transform->LocalPosition(), away, true, std::move(callback)));
      return;
    }
    // A slide still under way would go on moving the object and run its own callback at the end.
    slot->animFiber.Terminate();
    transform->SetActive(false);
    if (callback) callback();
    return;
  }
}

void SideButtonsArea::Remove(const Ref<SceneObject>& transform, const std::function<void()>& callback) {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (!slot || slot->data.Transform != transform) continue;
    // The handle is copied so that it outlives the slot. After an animated Destroy() this runs
    // from the callback of the very slide that the fiber carries.
    boot::Fiber fiber = slot->animFiber;
    slot.reset();
    fiber.Terminate();
    break;
  }
  if (transform) transform->Destroy();
  UpdateAllButtonPosition();
  if (callback) callback();
}

void SideButtonsArea::Destroy(const Ref<SceneObject>& button, bool animated, std::function<void()> callback) {
  ButtonData* data = Data(button);
  if (!data) return;
  // Keeps the loop from acting on the check of a button that is on its way out.
  data->IsTicking = false;
  // A hidden button has nothing to slide out, so it goes at once and gets no OnButtonHidden().
  if (!button->IsActiveSelf()) return Remove(button, callback);
  const Ref<SceneObject> held = button;
  // The slide may end after the area is gone; the callback tests this reference before it calls
  // Remove().
  Ref<SideButtonsArea> self = this;
  HideButton(button, animated, [self, held, callback] {
    if (self) self->Remove(held, callback);
  });
  if (const Ref<SideMapButton> feature = button->GetComponent<SideMapButton>()) feature->OnButtonHidden();
}

void SideButtonsArea::Destroy(const std::vector<Ref<SceneObject>>& buttons, bool animated) {
  for (const Ref<SceneObject>& button : buttons) Destroy(button, animated, nullptr);
}

void SideButtonsArea::AnimateAllButtonsIn() {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (slot) AnimateIn(slot->data, nullptr);
  }
}

// Moves the buttons out of sight without hiding them: they stay active, keep their LocalPos and
// get no OnButtonHidden(), so AnimateAllButtonsIn() can bring them back.
void SideButtonsArea::AnimateAllButtonsOut() {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (!slot || !slot->data.Transform) continue;
    const ButtonData& data = slot->data;
    const Vec3 away{data.LocalPos.x + 2 * data.Size.x * static_cast<float>(data.Side), data.LocalPos.y,
                    data.LocalPos.z};
    slot->animFiber.Start(boot::FiberAnimation::MoveLocalTransform(data.Transform, data.Transform->LocalPosition(),
                                                                   away, animCurve, animTime));
  }
}

Routine SideButtonsArea::UpdateButtonsState() {
  while (true) {
    // The way moves across the screen as the map's camera settles on a new screen.
    if (keepClear) {
      // Compared with the way of the last layout, so that a resting camera costs no new layout.
      if (const std::optional<Vec2> way = keepClear(); way != clearedWay) {
        clearedWay = way;
        UpdateAllButtonPosition();
      }
    }
    for (const Ref<SceneObject>& transform : Buttons()) {
      if (!transform) continue;  // gone with an earlier button's update
      if (const Ref<SideMapButton> button = transform->GetComponent<SideMapButton>(); button && button->hasStarted) {
        button->UpdateOncePerSecond();
      }
      // Looked up after the tick, which may have removed the button. One that is not ticking has
      // still had its UpdateOncePerSecond(); only its check is passed over.
      const ButtonData* data = Data(transform);
      if (!data || !data->IsTicking) continue;
      const bool wanted = data->VisibilityChecker ? data->VisibilityChecker(data->Data) : true;
      UpdateButtonState(transform, wanted, true, nullptr);
    }
    co_yield boot::FiberHelper::Wait(1.f);
  }
}

// Ends the slides where they are, without their callbacks; the once-a-second loop runs on.
void SideButtonsArea::Stop() {
  for (std::optional<Slot>& slot : buttonDatas) {
    if (slot) slot->animFiber.Terminate();
  }
}

// Ends the fibers before the slots go, since slides and loop both work on them. The scene objects
// themselves are not destroyed.
void SideButtonsArea::Clear() {
  Stop();
  updateButtonsFiber.Terminate();
  buttonDatas.clear();
}

void SideCloudController::Describe(TypeBuilder<SideCloudController>& type) {
  using T = SideCloudController;
  type.FullName("SideCloudController")
      .Base<Component>()
      .Field("leftSideEffect", &T::leftSideEffect)
      .Field("rightSideEffect", &T::rightSideEffect)
      .Field("ScrollPanel", &T::ScrollPanel)
      .Field("parralaxRatio", &T::parralaxRatio)
      .Field("panningSpeed", &T::panningSpeed);
}

void SideCloudController::SetVisible(bool visible) {
  cloudsVisible = visible;
  SetShown(leftSideEffect, visible);
  SetShown(rightSideEffect, visible);
}

void SideCloudController::OnCreate() {
  // RefreshClouds() returns early without a view manager; the clouds then stay hidden.
  SetVisible(false);
  if (UIViewManager::HasInstance()) {
    screenChanged = UIViewManager::Instance().OnScreenChanged.Subscribe([this] { RefreshClouds(); });
  }
  RefreshClouds();
}

void SideCloudController::RefreshClouds() {
  if (!UIViewManager::HasInstance()) return;
  const UIViewManager& views = UIViewManager::Instance();
  const float width = views.CurrentScreenWidth();
  // 1920 x 1080 gives 0.56 and shows the clouds, 1080 x 1920 gives 1.78 and hides them. The test
  // of the width guards the division.
  SetVisible(width > 0 && views.CurrentScreenHeight() / width <= 1.f);
}

void SideCloudController::OnLateUpdate() {
  // Grows by a fixed amount per call and not per second, so the drift follows the frame rate.
  sideCloudOffset += panningSpeed;
  if (!ScrollPanel) return;
  const float height = ScrollPanel->ScrollRoot().Position().y;
  for (const Ref<UITextureQuad>& cloud : {leftSideEffect, rightSideEffect}) {
    if (!cloud) continue;
    const float sign = cloud->Owner().Position().x >= 0 ? 1.f : -1.f;
    Vec2 offset = cloud->RepeatOffset();
    // The two edges scroll in opposite directions. At a height of 500, no drift yet and the
    // default ratio, the right cloud gets 1.5 and the left one -1.5, which the next line cuts to
    // 0.5 and -0.5; whole repeats of a tiled texture look the same.
    offset.y = (height + sideCloudOffset) * sign * parralaxRatio;
    cloud->SetRepeatOffset({std::fmod(offset.x, 1.f), std::fmod(offset.y, 1.f)});
  }
}

}  // namespace tobrin::map
