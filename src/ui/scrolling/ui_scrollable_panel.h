#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"

namespace tobrin::engine {
class ClipRect;
}

namespace tobrin::ui {

template <class T>
class Overlap2DChecker;

// A window on the content below its scroll root. It takes the presses on its collider, turns drags into scrolling with
// inertia and elastic edges, hands taps on to the item under the finger, and hides the items that are out of sight.
//
// The offset is the root's position. Content has its lower-left corner there, so LowerLeft() shows that corner.
class UIScrollablePanel : public Component, public IPressInterceptor {
 public:
  enum class ScrollAxis { Horizontal, Vertical, Both };
  friend void Describe(TypeBuilder<ScrollAxis>& type);

  // For an item's element that has its own way of coming and going.
  class IScrollVisibility {
   public:
    virtual ~IScrollVisibility() = default;
    virtual bool ElementIsVisible() const = 0;
    virtual void SetElementIsVisible(bool visible) = 0;
  };

  static void Describe(TypeBuilder<UIScrollablePanel>& type);

  // The one given, or else the child "ScrollRoot", which is made when missing.
  SceneObject& ScrollRoot();
  // The same once it is set up, without making one: nothing before.
  const SceneObject* ScrollRootIfSetUp() const { return rootIsSetUp ? scrollRoot.Get() : nullptr; }
  Vec2 Size() const { return GetElementSize(*this); }
  void SetSize(Vec2 size) { GetElement(*this)->SetSize(size); }
  Vec2 LowerLeft() const { return -UpperRight(); }
  Vec2 UpperRight() const { return Size() / 2.f; }

  // Scrolling. Targets are clamped, and the content is centred on an axis that does not scroll.
  void SetScroll(Vec2 target);
  // Reports only the net changes of visibility. Needs PrepareOptimization.
  void JumpToTarget(Vec2 target);
  // Takes over from an animation that is running.
  void SetScrollAnimated(Vec2 target, float duration, AnimationCurve curve = {});
  Routine WaitForScrollAnimation();
  bool IsAnimating() const { return !animation.IsTerminated(); }

  // These do not clamp.
  Vec2 ActualScrollOffset() const { return offset; }
  void SetActualScrollOffset(Vec2 value);
  void SetContentOffset(Vec2 contentOffset);
  // Sideways only, to a rectangle of the content.
  void ScrollRectToVisible(Rect rect);

  Vec2 Speed() const { return speed; }
  bool IsDragging() const { return dragging; }
  void EnableDragging() { canDrag = true; }
  void DisableDragging() { canDrag = false; }

  // Content
  void SetTotalContentSize(Vec2 size);
  // Measures the items, moves their lower-left corner to the root, and shows that corner.
  void CalculateContentSize();
  void MoveChildrenToScrollRoot();
  virtual void DestroyAllContent();

  // Visibility
  void UpdateCellVisibility(bool forceAll = false);
  void SetAllCellsAsInvisible();
  // For many items that stay where they are now: from here on only those that cross the edge are looked at.
  void PrepareOptimization();
  void InvalidateOptimization() { checker = nullptr; }

  ScrollAxis scrollAxis = ScrollAxis::Horizontal;
  bool startFromTop = false;  // short content sticks to the top, and lists fill downwards
  bool clipContent = true;
  float damping = 0.98f;        // speed factor each frame
  float edgeDamping = 0.5f;     // and beyond an edge
  float edgeSeekSpeed = 5;      // how fast it returns to an edge, each second
  float edgeElasticity = 0.5f;  // the share of a drag that is followed beyond an edge
  bool isMouseScrollable = false;
  float mouseScrollSpeed = 30;
  bool autoDisableHiddenElements = true;
  bool disableCellVisibility = false;
  bool forceVisibilityUpdate = false;  // of every item, when the panel is resized
  bool limitAutoContentSize = false;   // takes these bounds instead of measuring:
  Vec4 autoContentSizeLimits;          // left, bottom, right, top
  Vec4 AutoContentSizePadding;         // likewise
  Vec2 TotalContentSize;
  Ref<Camera> viewCamera;          // that of the panel's layer, unless set
  Ref<Camera> pixelPerfectCamera;  // when set, the content moves in its whole pixels

  // Turns the offset into the one that is shown.
  std::function<Vec2(Vec2)> CustomScrollChecker;
  Event<UIElement&, bool> OnCellVisibilityChanged;
  Event<UIElement&> OnCellDisappear;
  Event<SceneObject&> OnContentClicked;

 protected:
  // For x and y: the bound to return to, while the offset is beyond it.
  using Edges = std::array<std::optional<float>, 2>;

  void OnCreate() override;
  void OnEnable() override { UpdateCellVisibility(); }
  void OnDisable() override;
  void OnUpdate() override;

  virtual void OnPress(bool pressed);
  // Its left edge is the highest x offset; its width is how much of the content stays in sight.
  virtual Rect GetOffsetBoundaries() const { return Rect::FromCenter({}, Size()); }
  virtual Edges DetectAndAdjustForEdges(Vec2& next);
  virtual void ScrollLogic(Vec2& next, Edges edges);
  // After each frame in which the content moved by itself or under the finger.
  virtual void Scrolling() {}

  Vec2 speed;  // units a frame

 private:
  void OnDrag();
  void OnReleaseAtPos(Vec2 screenPos);
  void OnScroll(float delta);
  void UIElementSizeChanged();
  // The vertical bounds of the offset for a window of that height: the one at the start of the content (its top when
  // it sticks to the top) first.
  std::pair<float, float> VerticalBounds(float height) const;
  // After a change of height the content keeps to the edge of the window that it stood at: the end where it showed the
  // last of the content, or was last asked to, and otherwise the start, within the new bounds.
  void KeepInBoundsAfterResize(float heightBefore);

  Vec2 ScrollingAxes() const;
  Edges FindEdges(Vec2 at) const;
  void MoveWithinBounds(Vec2 target);
  void FollowPointer(Vec2& next, Edges edges);
  void StopMoving();
  Routine AnimateScroll(Vec2 target, float duration, AnimationCurve curve);

  Vec2 PointerPosition() const;
  Ref<SceneObject> ObjectBehind(Vec2 screenPos) const;
  void EndItemPress();

  Rect Viewport();
  float PixelSize() const;
  void ForEachItem(FunctionRef<void(UIElement&)> visit);
  bool IsVisible(const UIElement& item) const;
  void SetVisible(UIElement& item, bool visible);
  void ShowIfInside(const Ref<UIElement>& item, bool inside);

  Ref<SceneObject> scrollRoot;
  bool rootIsSetUp = false;
  Ref<ClipRect> clip;
  std::shared_ptr<Overlap2DChecker<Ref<UIElement>>> checker;
  Fiber animation;

  Vec2 offset;
  Vec2 sizeSeen;             // at the last change of size
  bool askedForEnd = false;  // the last scroll asked for the end of the content, or beyond, on the vertical axis
  float wheelSpeed = 0;
  bool canDrag = true, dragging = false;
  Vec2 pressedScreenPos;
  Ref<SceneObject> pressedItem;
  Vec2 lastPointer;
  Vec2 guardedPointer, guardedOffset;  // the last pair that was within bounds
};

}  // namespace tobrin::ui
