/*
 * Scrolls content by moving one root object below the panel, and tells items when they enter or
 * leave the window. Each frame OnUpdate copies the offset, pulls it towards any edge it has
 * passed, lets ScrollLogic add the drag, the wheel or the remaining speed, and writes it back
 * through SetActualScrollOffset before updating visibility. The input handlers prepare the state
 * for that step and pass presses and clicks on to the object behind the panel. Visibility tests
 * each item, or, after PrepareOptimization, goes through a checker that knows only the items
 * present at that time.
 */
#include "ui/scrolling/ui_scrollable_panel.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/render/clip_rect.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "ui/scrolling/overlap_checker.h"

namespace tobrin::ui {
namespace {

constexpr float kDragThresholdPixels = 15;
constexpr float kTapSpeed = 0.01f;
// Damping only multiplies the wheel's speed and never brings it to zero, so below this ScrollLogic
// turns to coasting.
constexpr float kSlowestWheel = 0.001f;
// Easing alone never arrives, and the next drag would start out elastic.
constexpr float kEdgeReach = 0.05f;

// Speeding up is followed at once and slowing down gently, so a flick survives the finger's last hesitant frame.
Vec2 Smoothed(Vec2 speed, Vec2 wanted) {
  for (const int axis : {0, 1}) {
    // At speed 10, a wanted 12 is taken whole, while a wanted 5 gives 9.
    const bool faster = speed[axis] > 0 ? wanted[axis] > speed[axis] : wanted[axis] < speed[axis];
    speed[axis] = faster ? wanted[axis] : Lerp(speed[axis], wanted[axis], 0.2f);
  }
  return speed;
}

// The bound that the value lies beyond, or nothing when it is within or exactly on one: -120 in
// -100 to 0 gives -100. `min` must not exceed `max`, as std::clamp requires.
std::optional<float> BoundPassed(float value, float min, float max) {
  return value < min || value > max ? std::optional(std::clamp(value, min, max)) : std::nullopt;
}

}  // namespace

void Describe(TypeBuilder<UIScrollablePanel::ScrollAxis>& type) {
  using enum UIScrollablePanel::ScrollAxis;
  type.Values({{"Horizontal", Horizontal}, {"Vertical", Vertical}, {"Both", Both}});
}

void UIScrollablePanel::Describe(TypeBuilder<UIScrollablePanel>& type) {
  using Panel = UIScrollablePanel;
  // OnPress is virtual, so this member pointer also reaches an override such as the picker's.
  type.Base<Component>()
      .Field("scrollAxis", &Panel::scrollAxis)
      .Field("startFromTop", &Panel::startFromTop)
      .Field("scrollRoot", &Panel::scrollRoot, MayBeEmpty())
      .Field("clipContent", &Panel::clipContent)
      .Field("damping", &Panel::damping)
      .Field("edgeDamping", &Panel::edgeDamping)
      .Field("edgeSeekSpeed", &Panel::edgeSeekSpeed)
      .Field("edgeElasticity", &Panel::edgeElasticity)
      .Field("isMouseScrollable", &Panel::isMouseScrollable)
      .Field("mouseScrollSpeed", &Panel::mouseScrollSpeed)
      .Field("autoDisableHiddenElements", &Panel::autoDisableHiddenElements)
      .Field("disableCellVisibility", &Panel::disableCellVisibility)
      .Field("forceVisibilityUpdate", &Panel::forceVisibilityUpdate)
      .Field("limitAutoContentSize", &Panel::limitAutoContentSize)
      .Field("autoContentSizeLimits", &Panel::autoContentSizeLimits)
      .Field("autoContentSizePadding", &Panel::AutoContentSizePadding)
      .Field("pixelPerfectCamera", &Panel::pixelPerfectCamera, MayBeEmpty())
      .Handler("OnPress", &Panel::OnPress)
      .Handler("OnDrag", &Panel::OnDrag)
      .Handler("OnReleaseAtPos", &Panel::OnReleaseAtPos)
      .Handler("OnScroll", &Panel::OnScroll)
      .Handler("UIElementSizeChanged", &Panel::UIElementSizeChanged);
}

// On first use and not at creation, since a view may fill its list before it is ever active.
SceneObject& UIScrollablePanel::ScrollRoot() {
  // The flag is set before the work is done, because SetActualScrollOffset below asks for the root
  // again and would otherwise recurse without end.
  if (std::exchange(rootIsSetUp, true)) return *scrollRoot;
  if (!scrollRoot) scrollRoot = Owner().Find("ScrollRoot");
  if (!scrollRoot) scrollRoot = SceneObject::Create("ScrollRoot", Owner());
  SetActualScrollOffset(LowerLeft());
  // The first resize is measured against this.
  sizeSeen = Size();

  // It passes a change of the panel's width on to the items.
  if (!GetElement(*scrollRoot)) scrollRoot->AddComponent<UIElement>(Size());
  UIElement& root = *GetElement(*scrollRoot);
  root.layoutChildren = GetElement(*this)->layoutChildren;
  if (root.layoutChildren) root.autoSizing = UIAutoSizing::LeftAnchor | UIAutoSizing::RightAnchor;
  return *scrollRoot;
}

// Leaves a running scroll animation alone, since AnimateScroll moves the list through this method.
void UIScrollablePanel::SetScroll(Vec2 target) {
  MoveWithinBounds(target);
  UpdateCellVisibility();
}

void UIScrollablePanel::JumpToTarget(Vec2 target) {
  // A copy of the pointer keeps the checker alive if a listener replaces it during the jump. Items
  // that are merely passed over on the way are neither shown nor hidden.
  const auto jumping = checker;
  if (!jumping) throw InvalidOperationError("JumpToTarget needs PrepareOptimization first.");
  jumping->StartJump();
  SetScroll(target);
  jumping->EndJump([this](const Ref<UIElement>& item, bool inside) { ShowIfInside(item, inside); });
}

void UIScrollablePanel::SetScrollAnimated(Vec2 target, float duration, AnimationCurve curve) {
  animation.Start(AnimateScroll(target, duration, std::move(curve)));
}

Routine UIScrollablePanel::WaitForScrollAnimation() {
  while (IsAnimating()) co_yield kNextFrame;
}

void UIScrollablePanel::SetActualScrollOffset(Vec2 value) {
  // Must come before the assignment: on first use, setting up the root writes the starting offset,
  // which would overwrite the new value.
  SceneObject& root = ScrollRoot();
  offset = value;
  // Callers that want the flag kept must set it after this call, as MoveWithinBounds and
  // KeepInBoundsAfterResize do.
  askedForEnd = false;
  Vec2 shown = CustomScrollChecker ? CustomScrollChecker(value) : value;
  // Only the shown position is rounded, down to a whole pixel: with pixels of 0.5, 3.7 shows at
  // 3.5. `offset` stays exact, so slow motion is not lost to rounding.
  if (const float pixel = PixelSize(); pixel > 0) shown = glm::floor(shown / pixel) * pixel;
  root.SetLocalPosition({shown, 0});
}

void UIScrollablePanel::SetContentOffset(Vec2 contentOffset) {
  StopMoving();
  // Puts that point of the content at the panel's lower left corner. No bounds apply here;
  // OnUpdate eases the list back if it lies past an edge.
  SetActualScrollOffset(LowerLeft() - contentOffset);
  UpdateCellVisibility();
}

// Moves sideways by the least that is needed, and the left side wins if both stick out. With a
// half width of 100 and an offset of -100, a rectangle from 180 to 260 ends 60 too far right, so
// the offset becomes -160.
void UIScrollablePanel::ScrollRectToVisible(Rect rect) {
  const float halfWidth = UpperRight().x;
  const float missingLeft = -halfWidth - (rect.x + offset.x), missingRight = rect.XMax() + offset.x - halfWidth;
  SetActualScrollOffset(offset + Vec2(missingLeft > 0 ? missingLeft : -std::max(missingRight, 0.f), 0));
  UpdateCellVisibility();
}

void UIScrollablePanel::SetTotalContentSize(Vec2 size) {
  TotalContentSize = size;
  UpdateCellVisibility(true);
}

void UIScrollablePanel::CalculateContentSize() {
  UIBounds bounds = UIBounds::Empty();
  if (limitAutoContentSize) {
    bounds = {{autoContentSizeLimits[0], autoContentSizeLimits[1]},
              {autoContentSizeLimits[2], autoContentSizeLimits[3]}};
  } else {
    ForEachItem([&](UIElement& item) {
      if (item.IsEnabled()) bounds.Encapsulate(item.GetRectInLocalPos());
    });
  }
  if (bounds.IsEmpty()) bounds = {};
  // Stretches the width to include x = 0 without changing the height: items from 20 to 120 count
  // as 120 wide.
  if (scrollAxis == ScrollAxis::Vertical) bounds.Encapsulate(Vec2(0, bounds.min.y));

  const Vec2 before(AutoContentSizePadding[0], AutoContentSizePadding[1]);
  const Vec2 after(AutoContentSizePadding[2], AutoContentSizePadding[3]);
  for (const auto& child : ScrollRoot().Children()) {
    // Moves the lower left of the bounds to the padding: with bounds starting at -50 and a padding
    // of 10, each child moves by 60.
    child->SetLocalPosition(child->LocalPosition() + Vec3(before - bounds.min, 0));
  }
  TotalContentSize = before + bounds.Size() + after;
  SetActualScrollOffset(LowerLeft());
  UpdateCellVisibility();
}

void UIScrollablePanel::MoveChildrenToScrollRoot() {
  SceneObject& root = ScrollRoot();
  for (const Ref<SceneObject>& child : Owner().ChildRefs()) {
    if (child == &root) continue;
    child->SetParent(root, Keep::Local);
    // Hidden first, so that without a checker the update that ends CalculateContentSize finds the
    // items in the window out of step and shows them.
    if (const Ref<UIElement> item = GetElement(*child)) SetVisible(*item, false);
  }
  CalculateContentSize();
}

void UIScrollablePanel::DestroyAllContent() {
  InvalidateOptimization();
  for (const Ref<SceneObject>& child : ScrollRoot().ChildRefs()) {
    child->SetActive(false);
    // Detached here, so the root's child count is right for cells added next, whenever the
    // destruction takes effect.
    child->SetParent(nullptr, Keep::Local);
    child->Destroy();
  }
  TotalContentSize = {};
}

void UIScrollablePanel::UpdateCellVisibility(bool forceAll) {
  if (disableCellVisibility) return;
  const Rect viewport = Viewport();
  // Held for the whole update, since listeners may replace the member while items are being told.
  const auto tracking = checker;
  if (!tracking) {
    return ForEachItem([&](UIElement& item) {
      const bool inside = item.GetRectInLocalPos().Overlaps(viewport);
      if (forceAll || inside != IsVisible(item)) SetVisible(item, inside);
    });
  }
  Rect tracked = viewport;
  // Trims the far sides by one pixel, so an item that reaches in by less than that counts as
  // outside. Without a pixel-perfect camera this takes off nothing.
  tracked.width -= PixelSize();
  tracked.height -= PixelSize();
  if (!forceAll) {
    return tracking->Check(tracked, [this](const Ref<UIElement>& item, bool inside) { ShowIfInside(item, inside); });
  }
  // The checker learns where the viewport is now, and what it holds to be in sight is what shows: an item that the
  // update showed and the checker never saw come in would otherwise never be told that it left. One decision for each
  // item, so that an item at the viewport's edge, which the checker keeps as it was, is not hidden and shown again.
  tracking->Check(tracked, [](const Ref<UIElement>&, bool) {});
  std::unordered_map<const UIElement*, bool> inSight;
  tracking->ForEach([&](const Ref<UIElement>& item, bool inside) {
    if (item) inSight.emplace(item.Get(), inside);
  });
  ForEachItem([&](UIElement& item) {
    // Items added after PrepareOptimization are not known to the checker and are tested directly.
    const auto known = inSight.find(&item);
    SetVisible(item, known != inSight.end() ? known->second : item.GetRectInLocalPos().Overlaps(viewport));
  });
}

void UIScrollablePanel::SetAllCellsAsInvisible() {
  ForEachItem([this](UIElement& item) {
    if (!IsVisible(item)) return;
    SetVisible(item, false);
    OnCellDisappear.Raise(item);
  });
  // The checker believes those items are still shown, and would never bring them back.
  if (checker) PrepareOptimization();
}

// The list of items is fixed here, so call this again after adding cells. Every item starts as
// outside, and those in the window come in at the next check.
void UIScrollablePanel::PrepareOptimization() {
  std::vector<Ref<UIElement>> items;
  ForEachItem([&](UIElement& item) { items.emplace_back(item); });
  checker = std::make_shared<Overlap2DChecker<Ref<UIElement>>>(
      std::move(items), [](const Ref<UIElement>& item) { return item ? item->GetRectInLocalPos() : Rect(); });
}

void UIScrollablePanel::OnCreate() {
  ScrollRoot();
  if (!clipContent) return;
  clip = Owner().GetOrAddComponent<ClipRect>();
  clip->size = Size();
}

void UIScrollablePanel::OnDisable() {
  animation.Terminate();
  dragging = false;
  SetAllCellsAsInvisible();
}

void UIScrollablePanel::OnUpdate() {
  // A release that comes while input is disabled is never delivered.
  if ((dragging || pressedItem) && !UICamera::IsAnyPointerHeld()) {
    dragging = false;
    EndItemPress();
  }
  Vec2 next = offset;
  // Edges come from the offset before this frame's motion, so a list that runs past its end is
  // pulled back from the next frame on.
  const Edges edges = DetectAndAdjustForEdges(next);
  ScrollLogic(next, edges);
  // An exact comparison is enough: edges are landed on exactly, and a tiny speed is set to zero,
  // so a resting list stops here.
  if (next == offset) return;
  SetActualScrollOffset(next);
  UpdateCellVisibility();
  Scrolling();
}

void UIScrollablePanel::OnPress(bool pressed) {
  if (!pressed) return EndItemPress();
  pressedScreenPos = UICamera::lastTouchPosition;
  // Another press during a drag does not interrupt it.
  if (dragging) return;
  StopMoving();
  pressedItem = ObjectBehind(pressedScreenPos);
  if (pressedItem) Ref(pressedItem)->SendMessage("OnPress", true);
}

UIScrollablePanel::Edges UIScrollablePanel::DetectAndAdjustForEdges(Vec2& next) {
  const Edges edges = FindEdges(next);
  for (const int axis : {0, 1}) {
    if (!edges[axis]) continue;
    const bool isThere = std::abs(next[axis] - *edges[axis]) < kEdgeReach;
    // At a seek speed of 5 and a frame of 0.02 seconds, a tenth of the distance is closed.
    next[axis] = isThere ? *edges[axis] : Lerp(next[axis], *edges[axis], Time::DeltaTime() * edgeSeekSpeed);
    speed[axis] *= edgeDamping;
  }
  return edges;
}

// A drag comes before the wheel, and the wheel before coasting. Speeds are units a frame and are
// not scaled by time.
void UIScrollablePanel::ScrollLogic(Vec2& next, Edges edges) {
  if (dragging) return FollowPointer(next, edges);
  if (std::abs(wheelSpeed) > kSlowestWheel) {
    const Vec2 wheel = ScrollingAxes() * wheelSpeed;
    // Feeds the coasting speed too, so the list glides on when the wheel has faded.
    speed = Smoothed(speed, wheel);
    next += wheel;
    wheelSpeed *= damping;
    return;
  }
  next += speed;
  // With a damping of 0.9, a speed of 10 moves the list by 10, then 9, then 8.1.
  speed = IsZero(speed) ? Vec2() : speed * damping;
}

void UIScrollablePanel::OnDrag() {
  if (!canDrag || dragging || glm::distance(UICamera::lastTouchPosition, pressedScreenPos) <= kDragThresholdPixels)
    return;
  dragging = true;
  StopMoving();
  // Measured from here and not from the press, so the list does not jump by the threshold when the
  // drag begins.
  lastPointer = guardedPointer = PointerPosition();
  guardedOffset = offset;
  EndItemPress();
}

void UIScrollablePanel::OnReleaseAtPos(Vec2 screenPos) {
  // Ending a drag keeps the speed, which ScrollLogic turns into a glide. Neither that nor a
  // release on a moving list counts as a click.
  if (std::exchange(dragging, false) || glm::length(speed) >= kTapSpeed) return;
  const Ref<SceneObject> item = ObjectBehind(screenPos);
  if (item) item->SendMessage("OnClick");
  if (item) OnContentClicked.Raise(*item);
}

void UIScrollablePanel::OnScroll(float delta) {
  if (!isMouseScrollable) return;
  // A drag would take precedence in ScrollLogic and the wheel would go unheard.
  dragging = false;
  wheelSpeed = mouseScrollSpeed * delta;
}

void UIScrollablePanel::UIElementSizeChanged() {
  if (clip) clip->size = Size();
  const Vec2 before = std::exchange(sizeSeen, Size());
  // Before the root is set up there is no offset to keep, as ScrollRoot starts from the size it
  // finds.
  if (rootIsSetUp && before.y != Size().y) KeepInBoundsAfterResize(before.y);
  UpdateCellVisibility(forceVisibilityUpdate);
}

// Start and end in reading order, not smallest first. For a window of 100 and content of 300,
// starting from the top gives -250 and -50, and from the bottom -50 and -250. Content that fits
// gives the same value twice, so it cannot scroll.
std::pair<float, float> UIScrollablePanel::VerticalBounds(float height) const {
  // The content's lower edge at the window's, or its upper edge at the window's.
  const float atBottom = -height / 2, atTop = height / 2 - TotalContentSize.y;
  return startFromTop ? std::pair(atTop, std::max(atTop, atBottom)) : std::pair(atBottom, std::min(atTop, atBottom));
}

void UIScrollablePanel::KeepInBoundsAfterResize(float heightBefore) {
  // A drag follows the finger, and its release springs back within the bounds.
  if (scrollAxis == ScrollAxis::Horizontal || dragging || TotalContentSize.y <= 0) return;
  const float endBefore = VerticalBounds(heightBefore).second;
  const auto [start, end] = VerticalBounds(Size().y);
  // When the content fitted, start and end were one, and standing there does not show that the end
  // was wanted.
  const bool longer = TotalContentSize.y > heightBefore;
  const bool atEnd = askedForEnd || (longer && std::abs(offset.y - endBefore) < kEdgeReach);
  // The window grows or shrinks about its middle: the start edge moves by half the change.
  const float shrunk = heightBefore - Size().y;
  // From 100 down to 80, the offset moves by 10: down when starting from the top, up otherwise.
  float y = atEnd ? end : offset.y + (startFromTop ? -shrunk / 2 : shrunk / 2);
  y = std::clamp(y, std::min(start, end), std::max(start, end));
  SetActualScrollOffset({offset.x, y});
  // Restored after SetActualScrollOffset cleared it, so the list stays at its end through further
  // resizes.
  askedForEnd = atEnd;
}

Vec2 UIScrollablePanel::ScrollingAxes() const {
  return Vec2(scrollAxis != ScrollAxis::Vertical, scrollAxis != ScrollAxis::Horizontal);
}

UIScrollablePanel::Edges UIScrollablePanel::FindEdges(Vec2 at) const {
  Edges edges;
  if (scrollAxis != ScrollAxis::Vertical) {
    const Rect range = GetOffsetBoundaries();
    // The range's x is the highest offset and its width is what the content may fill before it
    // scrolls. A picker with slots of 100 and content of 300 gives -250 to -50, the middles of its
    // last and first slots.
    edges[0] = BoundPassed(at.x, range.x - std::max(TotalContentSize.x - range.width, 0.f), range.x);
  }
  if (scrollAxis != ScrollAxis::Horizontal) {
    const float atBottom = LowerLeft().y, atTop = -atBottom - TotalContentSize.y;
    edges[1] = startFromTop ? BoundPassed(at.y, atTop, std::max(atTop, atBottom))
                            : BoundPassed(at.y, std::min(atTop, atBottom), atBottom);
  }
  return edges;
}

void UIScrollablePanel::MoveWithinBounds(Vec2 target) {
  StopMoving();
  // Kept from before the clamping, so asking for a place beyond the end still counts as asking for
  // the end, even while the content fits.
  const float asked = target.y;
  const Edges edges = FindEdges(target);
  for (const int axis : {0, 1}) {
    // An axis that does not scroll has its content centred.
    target[axis] = ScrollingAxes()[axis] != 0 ? edges[axis].value_or(target[axis]) : -TotalContentSize[axis] / 2;
  }
  SetActualScrollOffset(target);
  if (scrollAxis != ScrollAxis::Horizontal) {
    const float end = VerticalBounds(Size().y).second;
    askedForEnd = startFromTop ? asked >= end : asked <= end;
  }
}

void UIScrollablePanel::FollowPointer(Vec2& next, Edges edges) {
  const Vec2 pointer = PointerPosition();
  const Vec2 delta = (pointer - std::exchange(lastPointer, pointer)) * ScrollingAxes();
  speed = Smoothed(speed, delta);
  next += delta;
  for (const int axis : {0, 1}) {
    // Replaces both the edge's pull and this frame's step. Measured from the last place within
    // bounds: with an elasticity of 0.5, a pointer 40 further on moves the list by 20.
    if (edges[axis]) next[axis] = guardedOffset[axis] + (pointer[axis] - guardedPointer[axis]) * edgeElasticity;
  }
  if (edges[0] || edges[1]) return;
  guardedPointer = pointer;
  guardedOffset = next;
}

void UIScrollablePanel::StopMoving() {
  speed = {};
  wheelSpeed = 0;
}

// A duration of zero or less skips the loop, and so the division, and goes straight to the target.
// The last call is needed because the loop stops short of the full time.
Routine UIScrollablePanel::AnimateScroll(Vec2 target, float duration, AnimationCurve curve) {
  const Vec2 start = offset;
  for (float time = 0; time < duration && !IsDestroyed(); time += Time::DeltaTime()) {
    SetScroll(Lerp(start, target, curve.IsEmpty() ? time / duration : curve.Evaluate(time / duration)));
    co_yield kNextFrame;
  }
  if (!IsDestroyed()) SetScroll(target);
}

Vec2 UIScrollablePanel::PointerPosition() const {
  const Ref<UICamera> input = UICamera::FindCameraForLayer(Owner().Layer());
  const Ref<Camera> camera = viewCamera || !input ? viewCamera : input->CachedCamera();
  // Without a camera the last position is repeated, so a drag sees no movement.
  return camera ? GetElement(*this)->ScreenToContainerCoords(UICamera::lastTouchPosition, *camera) : lastPointer;
}

Ref<SceneObject> UIScrollablePanel::ObjectBehind(Vec2 screenPos) const {
  const Ref<UICamera> input = UICamera::FindCameraForLayer(Owner().Layer());
  if (!input) return nullptr;
  // The panel itself lies in the ray's way, so the search goes on past it to the content.
  const auto hit = input->RaycastPastObject(input->CachedCamera()->ScreenPointToRay(screenPos), Owner());
  return hit ? hit->object : nullptr;
}

void UIScrollablePanel::EndItemPress() {
  // Cleared before the message goes out, so the release, the start of a drag and OnUpdate can all
  // call this and the item hears it once.
  if (const Ref<SceneObject> item = std::exchange(pressedItem, nullptr)) item->SendMessage("OnPress", false);
}

// The window as the content sees it, in the root's coordinates. It uses the position shown, after
// rounding, and not `offset`.
Rect UIScrollablePanel::Viewport() { return Rect::FromCenter(-ScrollRoot().LocalPosition(), Size()); }

float UIScrollablePanel::PixelSize() const {
  // Units for each screen pixel: an orthographic size of 5 on a screen 1000 high gives 0.01. Zero
  // means no rounding.
  return pixelPerfectCamera ? 2 * pixelPerfectCamera->orthographicSize / Screen::Height() : 0;
}

// By index, since what is told of an item may add or remove others.
void UIScrollablePanel::ForEachItem(FunctionRef<void(UIElement&)> visit) {
  SceneObject& root = ScrollRoot();
  for (int index = 0; index < root.ChildCount(); ++index) {
    if (const Ref<UIElement> item = GetElement(root.Child(index))) visit(*item);
  }
}

bool UIScrollablePanel::IsVisible(const UIElement& item) const {
  if (const auto* managed = dynamic_cast<const IScrollVisibility*>(&item)) return managed->ElementIsVisible();
  // Plain items that are not switched off count as visible wherever they are.
  return !autoDisableHiddenElements || item.Owner().IsActiveSelf();
}

void UIScrollablePanel::SetVisible(UIElement& item, bool visible) {
  if (auto* managed = dynamic_cast<IScrollVisibility*>(&item)) {
    managed->SetElementIsVisible(visible);
  } else if (autoDisableHiddenElements) {
    item.Owner().SetActive(visible);
  }
  // Raised even if nothing changed, so callers that want changes only must compare with IsVisible
  // first.
  OnCellVisibilityChanged.Raise(item, visible);
}

void UIScrollablePanel::ShowIfInside(const Ref<UIElement>& item, bool inside) {
  // The checker reports each edge that crosses, often with the same state as before, and this
  // drops the repeats.
  if (item && inside != IsVisible(*item)) SetVisible(*item, inside);
}

}  // namespace tobrin::ui
