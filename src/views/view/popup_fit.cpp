#include "views/view/popup_fit.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "base/type_builder.h"
#include "engine/render/clip_rect.h"
#include "engine/scene/scene_object.h"
#include "ui/elements/ui_element.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::views {
namespace {

// A list may scroll away half of its rows; below that it would show too few to find one's way in.
constexpr float kLeastShareOfAList = 0.5f;
// A part drawn at most this opaque is a glow, which may pass under an overlay.
constexpr float kMostOpaqueGlow = 0.5f;
// Closer than this, in pixels, the view stands clear enough of an overlay.
constexpr float kClearEnough = 0.25f;
constexpr int kRoundsToClear = 24;

// Heights from the bottom up, or left to right.
struct Span {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();

  bool IsEmpty() const { return low > high; }
  float Length() const { return IsEmpty() ? 0 : high - low; }
  float Middle() const { return (low + high) / 2; }
  void Add(float value) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
};

struct Box {
  Span x, y;
};

bool FollowsAnEdge(const SceneObject& object) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  return element && element->autoSizing != ui::UIAutoSizing::None;
}

// A dim or a glow larger than the whole view covers the screen whatever its height, and keeps no place.
bool IsBackdrop(const SceneObject& object, const SceneObject& root) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  const Ref<ui::UIElement> view = ui::GetElement(root);
  if (!element || !view || !element->SizeIsValid() || !view->SizeIsValid()) return false;
  const Vec2 size = element->Size() * Vec2(object.LocalScale());
  return size.x >= view->Size().x && size.y >= view->Size().y;
}

// A glow behind the content, such as the rays around a prize: a see-through picture that holds nothing.
bool IsGlow(const SceneObject& object) {
  const Ref<ui::UIWidget> widget = object.GetComponent<ui::UIWidget>();
  return widget && widget->Alpha() <= kMostOpaqueGlow && object.ChildCount() == 0;
}

bool Scrolls(const SceneObject& object) {
  return object.GetComponent<ClipRect>() || object.GetComponent<ui::UIScrollablePanel>();
}

// The rectangle of `object`'s element in the space of `space`, or nothing when it has none.
std::optional<Box> BoxIn(const SceneObject& object, const SceneObject& space) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  if (!element || !element->SizeIsValid()) return std::nullopt;
  const Vec2 half = element->Size() / 2.f;
  Box box;
  for (const Vec2 corner : {half, Vec2(half.x, -half.y), -half, Vec2(-half.x, half.y)}) {
    const Vec3 point = space.InverseTransformPoint(object.TransformPoint(Vec3(corner, 0)));
    box.x.Add(point.x);
    box.y.Add(point.y);
  }
  return box;
}

bool Holds(const SceneObject& object, const SceneObject* rows) {
  for (const SceneObject* it = rows; it; it = it->Parent()) {
    if (it == &object) return true;
  }
  return false;
}

// Where the content that follows none of the view's edges stands below `object`, in the space of `root`. The rows and
// what holds them count while hidden too, as a panel hidden until it comes in.
void AddFixedContent(const SceneObject& object, const SceneObject& root, const SceneObject* rows, Box& content,
                     bool withGlows = true) {
  for (const std::shared_ptr<SceneObject>& child : object.Children()) {
    if (!child->IsActiveSelf() && !Holds(*child, rows)) continue;
    if (FollowsAnEdge(*child) || IsBackdrop(*child, root) || (!withGlows && IsGlow(*child))) continue;
    if (const std::optional<Box> box = BoxIn(*child, root)) {
      for (const float x : {box->x.low, box->x.high}) content.x.Add(x);
      for (const float y : {box->y.low, box->y.high}) content.y.Add(y);
    }
    // What a clipped list holds beyond its rectangle is scrolled out of sight.
    if (!child->GetComponent<ClipRect>()) AddFixedContent(*child, root, rows, content, withGlows);
  }
}

Box FixedContentBox(const SceneObject& root, const Ref<ui::UIElement>& rows, bool withGlows = true) {
  Box content;
  AddFixedContent(root, root, rows ? &rows->Owner() : nullptr, content, withGlows);
  return content;
}

// How high the fixed content stands.
Span FixedContent(const SceneObject& root, const Ref<ui::UIElement>& rows) { return FixedContentBox(root, rows).y; }

// Twice the farthest that `span` reaches from the middle, with a margin on either side; 0 without content.
float Reach(Span span, float margin) {
  if (span.IsEmpty()) return 0;
  const float reach = std::max({0.f, std::abs(span.low), std::abs(span.high)});
  return reach > 0 ? 2 * (reach + margin) : 0;
}

// How high what a flow holds stands, in its own space.
float HeightOfContent(const SceneObject& flow) {
  Span span;
  for (const std::shared_ptr<SceneObject>& child : flow.Children()) {
    if (!child->IsActiveSelf()) continue;
    if (const std::optional<Box> box = BoxIn(*child, flow)) {
      span.Add(box->y.low);
      span.Add(box->y.high);
    }
  }
  return span.Length();
}

// A length of the view's space in the space of `object`.
Vec2 FromRoot(Vec2 length, const SceneObject& object, const SceneObject& root) {
  const Vec3 origin = object.InverseTransformPoint(root.TransformPoint(Vec3(0)));
  const Vec3 x = object.InverseTransformPoint(root.TransformPoint(Vec3(1, 0, 0))) - origin;
  const Vec3 y = object.InverseTransformPoint(root.TransformPoint(Vec3(0, 1, 0))) - origin;
  return {length.x * glm::length(Vec2(x)), length.y * glm::length(Vec2(y))};
}

}  // namespace

void PopupFit::Describe(TypeBuilder<PopupFit>& type) {
  type.Base<Component>()
      .Field("margin", &PopupFit::margin)
      .Field("sideMargin", &PopupFit::sideMargin)
      .Field("rows", &PopupFit::rows, MayBeEmpty())
      .Field("wider", &PopupFit::wider)
      .Field("landscapeHeight", &PopupFit::landscapeHeight);
}

float PopupFit::FittedHeight() const { return Reach(FixedContent(Owner(), rows), margin); }

float PopupFit::FittedWidth() const { return Reach(FixedContentBox(Owner(), rows, false).x, sideMargin); }

void PopupFit::Fit(bool landscape, float keptFree) {
  // Each change of size moves a list's rows, so a popup that stands as the screen wants it stays as it is.
  const std::pair fitFor{landscape, landscape ? std::clamp(keptFree, 0.f, 0.5f) : 0.f};
  if (std::exchange(fittedFor, fitFor) == fitFor) return;
  for (auto it = authored.rbegin(); it != authored.rend(); ++it) {
    if (!it->object) continue;
    it->object->SetLocalPosition(it->position);
    if (const Ref<ui::UIElement> element = ui::GetElement(*it->object); element && it->size != Vec2(0)) {
      element->SetSizeAndDoLayout(it->size);
    }
  }
  authored.clear();
  if (!landscape || !rows) return;

  if (wider > 0) FollowRows({wider, 0});
  SceneObject& list = rows->Owner();
  // The rows' own lengths in the view's space, as they may stand scaled.
  const float unitsOfList = FromRoot({0, 1}, list, Owner()).y;
  const float toView = unitsOfList > 0 ? 1 / unitsOfList : 1;
  const float height = rows->Size().y * toView;
  const bool scrolls = Scrolls(list);
  const float least = scrolls ? kLeastShareOfAList * height : std::min(height, HeightOfContent(list) * toView);
  // A list gives what the popup stands too tall by, a flow all that it does not fill.
  const float excess = FixedContent(Owner(), rows).Length() - (landscapeHeight * (1 - fitFor.second) - 2 * margin);
  const float give = std::clamp(scrolls ? excess : height, 0.f, height - least);
  if (give > 0) FollowRows({0, -give});
  PlaceInTheMiddle();
}

std::optional<float> PopupFit::TopOfContent() const {
  const Span span = FixedContentBox(Owner(), rows, false).y;
  if (span.IsEmpty()) return std::nullopt;
  return span.high;
}

Rect PopupFit::KeepClearOfTheTop(Rect area, FunctionRef<Vec2(Vec2)> sizeFor, FunctionRef<float(float)> cover) {
  freedAtTop = 0;
  const std::optional<float> top = TopOfContent();
  if (!top || area.height <= 0) return area;
  // Each pixel given up lowers the content by a half to a whole one, as the view keeps its width or its height.
  float freed = 0;
  for (int round = 0; round < kRoundsToClear; ++round) {
    const Rect below{area.x, area.y, area.width, area.height - freed};
    const Vec2 size = sizeFor(below.Size());
    const float unitsPerPixel = size.y / below.height;
    const float lacking = cover(unitsPerPixel) - (freed + (size.y / 2 - *top) / unitsPerPixel);
    if (lacking < kClearEnough) break;
    freed = std::min(freed + lacking, area.height / 2);
  }
  if (freed <= 0) return area;
  const Rect below{area.x, area.y, area.width, area.height - freed};
  freedAtTop = freed * sizeFor(below.Size()).y / below.height;
  return below;
}

void PopupFit::Remember(SceneObject& object) {
  if (std::ranges::any_of(authored, [&](const Authored& it) { return it.object == &object; })) return;
  const Ref<ui::UIElement> element = ui::GetElement(object);
  authored.push_back({&object, object.LocalPosition(), element ? element->Size() : Vec2(0)});
}

void PopupFit::Move(SceneObject& object, Vec2 by) {
  if (by == Vec2(0)) return;
  Remember(object);
  object.SetLocalPosition(object.LocalPosition() + Vec3(by, 0));
}

void PopupFit::Resize(SceneObject& object, Vec2 by) {
  const Ref<ui::UIElement> element = ui::GetElement(object);
  if (!element || !element->SizeIsValid()) return;
  Remember(object);
  element->SetSizeAndDoLayout(element->Size() + by);
}

void PopupFit::FollowRows(Vec2 change) {
  SceneObject& root = Owner();
  SceneObject& list = rows->Owner();
  for (SceneObject* node = &list; node != &root && node->Parent(); node = node->Parent()) {
    SceneObject& parent = *node->Parent();
    const std::optional<Box> around = BoxIn(list, parent);
    if (!around) return;
    const Vec2 by = FromRoot(change, parent, root);
    const auto spans = [&](const SceneObject& object) {
      const std::optional<Box> box = BoxIn(object, parent);
      return box && box->y.low <= around->y.low + 1 && box->y.high >= around->y.high - 1;
    };
    // Inactive parts too, such as what shows while the list is empty.
    for (const std::shared_ptr<SceneObject>& child : std::vector(parent.Children().begin(), parent.Children().end())) {
      SceneObject& beside = *child;
      if (&beside == node || FollowsAnEdge(beside) || IsBackdrop(beside, root)) continue;
      if (spans(beside)) {
        Resize(beside, FromRoot(change, beside, root));
        continue;
      }
      // The sign and the close keep to the awning, in the middle.
      const float at = beside.LocalPosition().y;
      const float above = at > around->y.high ? 1.f : at < around->y.low ? -1.f : 0.f;
      Move(beside, {0, -above * std::abs(by.y) / 2});
    }
    if (node != &list && spans(*node)) Resize(*node, FromRoot(change, *node, root));
  }
  Resize(list, FromRoot(change, list, root));
}

void PopupFit::PlaceInTheMiddle() {
  const Span span = FixedContent(Owner(), rows);
  if (span.IsEmpty()) return;
  const float shift = -span.Middle();
  for (const std::shared_ptr<SceneObject>& child : std::vector(Owner().Children().begin(), Owner().Children().end())) {
    if (FollowsAnEdge(*child) || IsBackdrop(*child, Owner())) continue;
    Move(*child, FromRoot({0, shift}, *child->Parent(), Owner()));
  }
}

}  // namespace tobrin::views
