/*
 * Keeps an element's rectangle, its collider and its children's rectangles in step. A resize
 * through SetNewSize notifies at once but only marks the layout, which a late queue runs;
 * SetSizeAndDoLayout does it immediately. DoLayout hands the children to an IChildLayout that
 * places them, or else has each follow the change from `lastSize` to `size`, which recurses down
 * the tree. So `lastSize` has to stay at what the children were last placed for until a layout has
 * run.
 */
#include "ui/elements/ui_element.h"

#include "engine/input/box_collider.h"
#include "engine/render/camera.h"
#include "ui/common/late_queue.h"
#include "ui/elements/element_parts.h"
#include "ui/elements/touch_margin.h"

namespace tobrin::ui {
namespace {

// Each pass settles one more level of marked elements that their parents' layouts did not reach.
constexpr int kMaxLayoutPasses = 16;

struct Span {
  float center, extent;
};

struct AxisRules {
  bool flexible, nearAnchor, farAnchor;
};

// Works on margins measured from the parent's edges, while centres count from its middle. Take a
// parent growing from 100 to 200 and a child at -30, 20 wide: its margins are 10 and 70. With no
// flag it stays at -30; with the near anchor it moves to -80 and keeps the 10; with only the
// flexible flag the margins become 20 and 140, the extent 40 and the centre -60.
Span FollowAxis(Span child, AxisRules rules, float oldExtent, float newExtent) {
  if (oldExtent == newExtent) return child;
  // One anchor leaves the whole growth to the other margin; with none, each side takes half, which
  // keeps the offset from the centre.
  const float shift = (newExtent - oldExtent) * (rules.nearAnchor || rules.farAnchor ? 1 : 0.5f);
  const auto follow = [&](float margin, bool anchored) {
    if (anchored) return margin;
    return rules.flexible && oldExtent != 0 ? margin * newExtent / oldExtent : margin + shift;
  };
  const float nearMargin = follow(child.center - child.extent / 2 + oldExtent / 2, rules.nearAnchor);
  const float farMargin = follow(oldExtent / 2 - (child.center + child.extent / 2), rules.farAnchor);
  // A child that stretches takes what its margins leave; one that does not keeps its extent exactly, as the margins
  // worked out in floats would not, and a row that it filled to the unit would overflow.
  const bool stretches = rules.flexible || (rules.nearAnchor && rules.farAnchor);
  const float extent = stretches ? newExtent - nearMargin - farMargin : child.extent;
  return {-newExtent / 2 + nearMargin + extent / 2, extent};
}

Ref<UIElement> ParentElement(const UIElement& element) {
  const SceneObject* parent = element.Owner().Parent();
  return parent ? GetElement(*parent) : nullptr;
}

}  // namespace

void Describe(TypeBuilder<UIAutoSizing>& type) {
  using enum UIAutoSizing;
  type.Flags().Values({{"None", None},
                       {"FlexibleWidth", FlexibleWidth},
                       {"FlexibleHeight", FlexibleHeight},
                       {"LeftAnchor", LeftAnchor},
                       {"RightAnchor", RightAnchor},
                       {"TopAnchor", TopAnchor},
                       {"BottomAnchor", BottomAnchor},
                       {"AllCorners", AllCorners}});
}

void UIElement::Describe(TypeBuilder<UIElement>& type) {
  type.Base<Component>()
      .Field("size", &UIElement::size)
      .Field("pivot", &UIElement::pivot)
      .Field("autoSizing", &UIElement::autoSizing)
      .Field("layoutChildren", &UIElement::layoutChildren);
}

void UIElement::SetNewSize(Vec2 newSize, bool markForLayout) {
  // An unchanged size notifies nobody and starts no layout, which also stops receivers that set
  // the same size again.
  if (IsZero(newSize - size)) return;
  size = newSize;
  if (markForLayout) MarkNeedsLayout();
  SizeChanged();
}

void UIElement::SetSizeAndDoLayout(Vec2 newSize) {
  // A resize that is still waiting for its layout has not reached the children, so theirs starts from before it.
  if (!needsLayout) lastSize = size;
  size = newSize;
  DoLayout();
  // The whole tree is told after the layout, even elements whose size stayed the same, so
  // receivers see final sizes.
  ForceSizeChangedOnAllChildren(Owner());
}

void UIElement::GetDefaultSize() {
  // A receiver is expected to set the size during this message; the check below sees the result.
  Owner().SendMessage("UIElementNeedDefaultSize");
  if (!SizeIsValid()) SetSize({1, 1});
}

void UIElement::SizeChanged() {
  Owner().SendMessage("UIElementSizeChanged");
  SizeHasChanged.Raise();
  FitCollider();
  if (const Ref<IElementContent> content = GetComponent<IElementContent>()) content->ElementSizeChanged();
}

void UIElement::ForceSizeChangedOnAllChildren(SceneObject& tree) {
  if (const Ref<UIElement> element = GetElement(tree)) element->SizeChanged();
  for (int index = 0; index < tree.ChildCount(); ++index) ForceSizeChangedOnAllChildren(tree.Child(index));
}

void UIElement::SetLocalPosition(Vec2 position) { Owner().SetLocalPosition({position, Owner().LocalPosition().z}); }

void UIElement::SetRectInLocalPos(Rect rect) {
  SetLocalPosition(rect.Center());
  size = rect.Size();
}

Vec2 UIElement::ScreenToContainerCoords(Vec2 screenPos, const Camera& camera) const {
  return camera.ScreenToWorldPoint(Vec3(screenPos, 0)) - Owner().Position();
}

void UIElement::RotateAroundPivot(float degrees, std::optional<Vec2> customPivot) {
  const Vec2 fraction = customPivot.value_or(pivot);
  // Taken with the old angle, and subtracted again with the new one. For a width of 100 at 0 and a
  // pivot on the left edge, the fixed point is -50; after a turn of 180 degrees the pivot lies at
  // +50 from the centre, so the centre moves to -100.
  const Vec2 fixedPoint = LocalPosition() + CenterToPivot(fraction);
  Owner().SetLocalEulerAngles({0, 0, degrees});
  SetLocalPosition(fixedPoint - CenterToPivot(fraction));
}

void UIElement::ScaleAroundPivot(Vec2 newSize, std::optional<Vec2> customPivot) {
  const Vec2 fraction = customPivot.value_or(pivot);
  // Must be read before the resize: with the pivot on the left edge, going from 100 to 200 wide
  // moves the centre from 0 to 50.
  const Vec2 fixedPoint = LocalPosition() + CenterToPivot(fraction);
  SetSize(newSize);
  SetLocalPosition(fixedPoint - CenterToPivot(fraction));
}

void UIElement::DoLayout() {
  // Cleared first, so that a mark made during the layout survives and is queued for another pass.
  needsLayout = false;
  if (!layoutChildren || !SizeIsValid()) return;
  // With no earlier size to compare with, the children count as placed for the present one and do
  // not move.
  if (IsZero(lastSize)) lastSize = size;
  if (const Ref<IChildLayout> layout = GetComponent<IChildLayout>(); layout && layout->PlacesChildren()) {
    layout->Layout();
  } else {
    for (int index = 0; index < Owner().ChildCount(); ++index) {
      if (const Ref<UIElement> child = GetElement(Owner().Child(index))) child->FollowParent(lastSize, size);
    }
  }
  lastSize = size;
}

void UIElement::MarkNeedsLayout() {
  needsLayout = true;
  QueueLayout();
}

void UIElement::MarkParentNeedsLayout() {
  if (const Ref<UIElement> parent = ParentElement(*this); parent && parent->layoutChildren) parent->MarkNeedsLayout();
}

// Climbs through parent elements until one is waiting or an object without an element ends the
// chain.
bool UIElement::AnyParentsNeedLayout() const {
  const Ref<UIElement> parent = ParentElement(*this);
  return parent && (parent->needsLayout || parent->AnyParentsNeedLayout());
}

void UIElement::SetSizeFlag(UIAutoSizing flag, bool value) {
  autoSizing = value ? autoSizing | flag : UIAutoSizing(static_cast<int>(autoSizing) & ~static_cast<int>(flag));
}

void UIElement::OnCreate() {
  if (IsZero(lastSize)) lastSize = size;
  if (SizeIsValid()) FitCollider();
}

void UIElement::OnEnable() {
  // A mark made while the element was inactive was kept but not queued, so it is queued now.
  QueueLayout();
  MarkParentNeedsLayout();
}

void UIElement::OnFirstFrame() {
  if (!SizeIsValid()) GetDefaultSize();
  MarkParentNeedsLayout();
}

void UIElement::OnDisable() { MarkParentNeedsLayout(); }

void UIElement::QueueLayout() {
  static auto& queue = *new LateQueue(FramePhase::Layout, kMaxLayoutPasses, &UIElement::RunQueuedLayout);
  // `queued` keeps an element from entering the queue twice before it runs.
  if (needsLayout && IsActiveAndEnabled() && !std::exchange(queued, true)) queue.Add(*this);
}

void UIElement::RunQueuedLayout() {
  // Must come before the possible QueueLayout below, which would otherwise refuse the element.
  queued = false;
  if (!needsLayout || !IsActiveAndEnabled()) return;
  // A waiting ancestor may still resize this element, so it goes first. If its layout reaches this
  // one, FollowParent lays it out and the later pass finds nothing to do.
  AnyParentsNeedLayout() ? QueueLayout() : DoLayout();
}

void UIElement::FollowParent(Vec2 oldParentSize, Vec2 newParentSize) {
  using enum UIAutoSizing;
  const Vec2 center = LocalPosition();
  const Span x =
      FollowAxis({center.x, size.x}, {HasSizeFlag(FlexibleWidth), HasSizeFlag(LeftAnchor), HasSizeFlag(RightAnchor)},
                 oldParentSize.x, newParentSize.x);
  const Span y =
      FollowAxis({center.y, size.y}, {HasSizeFlag(FlexibleHeight), HasSizeFlag(BottomAnchor), HasSizeFlag(TopAnchor)},
                 oldParentSize.y, newParentSize.y);
  if (const Vec2 moved(x.center, y.center); moved != center) SetLocalPosition(moved);
  // As in SetSizeAndDoLayout, a pending layout keeps its older starting size.
  if (!needsLayout) lastSize = size;
  // No mark is needed, because the layout follows directly.
  SetNewSize({x.extent, y.extent}, false);
  DoLayout();
}

void UIElement::FitCollider() {
  const Ref<BoxCollider> collider = GetComponent<BoxCollider>();
  if (!collider) return;
  const Ref<TouchMargin> margin = GetComponent<TouchMargin>();
  collider->center = {};
  // A 40 by 40 element with a margin of 10 gets a 60 by 60 collider. A depth that is already
  // positive is kept.
  collider->size = {size + 2.f * (margin ? margin->margin : Vec2(0)), collider->size.z > 0 ? collider->size.z : 1};
}

// The offset turns with the object's own z angle, so the result is in the parent's axes. The
// fraction (0.5, 0.5) gives zero.
Vec2 UIElement::CenterToPivot(Vec2 fraction) const {
  return FromEuler({0, 0, Owner().LocalEulerAngles().z}) * Vec3(size * (fraction - 0.5f), 0);
}

Vec2 GetElementSize(const SceneObject& object) {
  const Ref<UIElement> element = GetElement(object);
  return element ? element->Size() : Vec2();
}

}  // namespace tobrin::ui
