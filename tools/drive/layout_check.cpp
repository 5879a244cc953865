#include "drive/layout_check.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "drive/extensions.h"
#include "drive/sight.h"
#include "engine/render/camera.h"
#include "engine/render/clip_rect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/skeleton/animated_rig.h"
#include "map/avatar/map_avatar.h"
#include "map/buttons/map_view_buttons.h"
#include "map/dots/map_dot_base.h"
#include "ui/controls/input_field.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/bleeds.h"
#include "ui/elements/lies_over.h"
#include "ui/elements/safe_area.h"
#include "ui/elements/stands_outside.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/sprites/sprite_variants.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/quads.h"
#include "views/dialogs/stock_views.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::drive {
namespace {

// The game's smallest text, 20 units, is 20 pixels on the 640x1136 screen that it was drawn for, and a little less in a
// popup, which stands a little inside the screen's edges. On another screen it is as much larger as the screen shows
// that design: with the short side on a phone, with the long one on a tablet, which shows it whole at its height.
constexpr float kSmallestText = 19;
constexpr float kDesignWidth = 640, kDesignHeight = 1136;
// Half a pixel's rounding of a size is no smaller text.
constexpr float kSizeRounding = 0.5f;
// Edges that touch, or meet within a pixel's rounding, do not overlap and cut nothing; nor do two rectangles that meet
// by less than this share of the smaller one.
constexpr float kTouching = 1.5f;
constexpr float kTouchingShare = 0.15f;
// A picture is drawn as it is, with less of a margin.
constexpr float kPictureTouchingShare = 0.05f;
// The letters of a text that fits its box may reach past it by a little of their size: the accents above a capital,
// the tail of a 'g'.
constexpr float kInkBeyondTheBox = 0.15f;
// A dot is covered once something lies over this much of its width and of its height.
constexpr float kCoveredShare = 0.2f;
// Parts nearer to each other than this are drawn in the order of the tree.
constexpr float kSameDepth = 1e-4f;
// A picture drawn at most this opaque is a glow or a shadow.
constexpr float kMostOpaqueGlow = 0.5f;
// A control that takes this much of the screen each way is a backdrop.
constexpr float kBackdropShare = 0.9f;
// Two portraits stand on top of each other once they share this much of the smaller one.
constexpr float kStackedShare = 0.3f;
// A rig's parts are quads around their pictures, turned with their bones, so that their corners reach past what they
// draw: a rig runs past the screen's edge once it does so by more than this share of its size.
constexpr float kRigQuadsBeyondTheirPictures = 0.05f;
// Pixels farther out than any screen reaches.
constexpr float kBeyondAnyScreen = 1e6f;

Rect Intersection(Rect a, Rect b) {
  const Vec2 low = glm::max(a.Min(), b.Min());
  const Vec2 high = glm::min(a.Max(), b.Max());
  return high.x > low.x && high.y > low.y ? Rect::FromMinMax(low, high) : Rect{};
}

bool IsEmpty(Rect rect) { return rect.width <= 0 || rect.height <= 0; }

Rect Union(Rect a, Rect b) {
  if (IsEmpty(a)) return b;
  return Rect::FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

// How far `inner` reaches past `outer` on its farthest side.
float Beyond(Rect inner, Rect outer) {
  return std::max({outer.x - inner.x, inner.XMax() - outer.XMax(), outer.y - inner.y, inner.YMax() - outer.YMax()});
}

// A control's rectangle holds the shadow and the rounded ends of its picture, and a text's letters their accents: two
// that meet by so little of the smaller one only touch.
bool Overlap(Rect a, Rect b, float share = kTouchingShare) {
  const Rect both = Intersection(a, b);
  return both.width > std::max(kTouching, share * std::min(a.width, b.width)) &&
         both.height > std::max(kTouching, share * std::min(a.height, b.height));
}

// What is checked of one text, control or picture.
struct Part {
  // A picture counts only where it covers a text: an icon beside it, a tab or a frame over it.
  enum class Kind { Text, Control, Picture };

  const SceneObject* object = nullptr;
  Kind kind = Kind::Text;
  size_t view = 0;
  Rect rect;         // a text's letters, a control's rectangle, a picture's quad; in pixels from the bottom-left
  Rect shown;        // what of it the clips above it leave
  float depth = 0;   // the nearer, the lower
  bool cut = false;  // by a clip above it
  // The control that holds it, if any: a picture there is the control's face, ribbon or badge.
  const SceneObject* control = nullptr;
  // A picture that holds a text of its own, as a ribbon or a badge does.
  bool plate = false;
};

bool Holds(const SceneObject& ancestor, const SceneObject& object) {
  return &ancestor == &object || object.IsChildOf(ancestor);
}

// A view's part in the check.
enum class Role { Own, Overlay, Beneath };

struct View {
  Ref<SceneObject> object;
  Role role = Role::Own;
  bool map = false;           // it has dots of levels
  bool buttons = false;       // it holds the buttons over a map
  std::optional<Rect> frame;  // of a popup, in pixels
};

class Check {
 public:
  explicit Check(const LayoutScene& scene) {
    for (const auto& [objects, role] : {std::pair{&scene.views, Role::Own}, std::pair{&scene.overlays, Role::Overlay},
                                        std::pair{&scene.beneath, Role::Beneath}}) {
      for (const Ref<SceneObject>& object : *objects) {
        if (!object) continue;
        views.push_back(
            {.object = object,
             .role = role,
             .map = object->GetComponentInChildren<map::MapDotBase>(Inactive::Include) != nullptr,
             .buttons = object->GetComponent<map::MapViewButtons>() || object->GetComponent<map::MapButtonView>()});
      }
    }
    screen = Rect::FromMinMax({}, Screen::Size());
    safeArea = ui::SafeArea::GetSafeArea();
    smallest = SmallestReadableText(screen.Size());
    cameras = CamerasFromTheTop();
  }

  std::vector<LayoutFinding> Run() {
    for (size_t index = 0; index < views.size(); ++index) {
      Collect(*views[index].object, index);
      views[index].frame = PopupFrame(*views[index].object);
    }
    for (const Part& part : parts) {
      if (views[part.view].role == Role::Beneath) continue;
      if (part.kind == Part::Kind::Text) CheckText(part);
      if (part.kind == Part::Kind::Control) CheckControl(part);
      if (part.kind == Part::Kind::Picture) CheckPicture(part);
    }
    for (size_t index = 0; index < views.size(); ++index) CheckRigs(index);
    CheckOverlaps();
    for (size_t index = 0; index < views.size(); ++index) {
      if (views[index].map && views[index].role == Role::Own) CheckMap(index);
    }
    return std::move(findings);
  }

 private:
  const Camera* CameraOf(const SceneObject& object) const {
    const auto camera = std::ranges::find_if(cameras, [&](const Ref<Camera>& it) {
      return it->IsActiveAndEnabled() && HasLayer(it->cullingMask, object.Layer());
    });
    return camera == cameras.end() ? nullptr : camera->Get();
  }

  static Rect OnScreen(const Camera& camera, const Mat4& toWorld, Rect local) {
    Rect box;
    bool first = true;
    for (const Vec2 corner : {local.Min(), local.Max(), Vec2(local.x, local.YMax()), Vec2(local.XMax(), local.y)}) {
      const Vec2 point(camera.WorldToScreenPoint(Vec3(toWorld * Vec4(corner, 0, 1))));
      box = first ? Rect::FromMinMax(point, point)
                  : Rect::FromMinMax(glm::min(box.Min(), point), glm::max(box.Max(), point));
      first = false;
    }
    return box;
  }

  static std::optional<Rect> ElementOnScreen(const Camera& camera, const SceneObject& object) {
    const Ref<ui::UIElement> element = ui::GetElement(object);
    if (!element || !element->SizeIsValid()) return std::nullopt;
    return OnScreen(camera, object.LocalToWorld(), Rect::FromCenter({}, element->Size()));
  }

  std::string PathOf(const SceneObject& object) const {
    std::vector<std::string_view> names;
    for (const SceneObject* at = &object; at; at = at->Parent()) {
      names.push_back(at->name);
      if (std::ranges::any_of(views, [&](const View& view) { return view.object.Get() == at; })) break;
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      if (!path.empty()) path += '/';
      path += *name;
    }
    return path;
  }

  void Add(std::string_view kind, std::initializer_list<std::pair<const SceneObject*, Rect>> what) {
    LayoutFinding finding{.kind = kind};
    for (const auto& [object, rect] : what) {
      finding.elements.push_back(PathOf(*object));
      finding.rects.push_back({rect.x, screen.height - rect.YMax(), rect.width, rect.height});
    }
    findings.push_back(std::move(finding));
  }

  // The clips above the object, down to the whole screen, or without it beyond the screen. With `letters`, of a text,
  // a scrolling list's window cuts only what no scrolling brings into it: see Scrolled.
  Rect ClipAbove(const Camera& camera, const SceneObject& object, std::optional<Rect> letters = std::nullopt,
                 bool withTheScreen = true) const {
    Rect clip = withTheScreen ? screen : Rect::FromMinMax(Vec2(-kBeyondAnyScreen), Vec2(kBeyondAnyScreen));
    for (const SceneObject* holder = &object; holder; holder = holder->Parent()) {
      const Ref<ClipRect> cut = holder->GetComponent<ClipRect>();
      if (!cut || !cut->IsActiveAndEnabled()) continue;
      Rect window = OnScreen(camera, holder->LocalToWorld(), cut->LocalBounds().Face());
      const Ref<ui::UIScrollablePanel> list = holder->GetComponent<ui::UIScrollablePanel>();
      if (letters && list) window = Scrolled(camera, *list, object, *letters, window);
      clip = Intersection(clip, window);
    }
    return clip;
  }

  // A list's window, along each way that the list scrolls, reaches as far as its rows do: a row cut at its edge comes
  // whole into sight as the player scrolls. Not so a text that stands beyond its own row, which its row's neighbours
  // would cover, nor one beyond the rows that the list scrolls through, nor one longer than the window.
  Rect Scrolled(const Camera& camera, const ui::UIScrollablePanel& list, const SceneObject& text, Rect letters,
                Rect window) const {
    const SceneObject* root = list.ScrollRootIfSetUp();
    const SceneObject* row = &text;
    while (row && row->Parent() != root) row = row->Parent();
    if (!root || !row) return window;
    Rect reach = OnScreen(camera, root->LocalToWorld(), Rect::FromMinMax({}, list.TotalContentSize));
    if (const auto own = ElementOnScreen(camera, *row)) {
      const Ref<ui::UILabel> label = text.GetComponent<ui::UILabel>();
      const float ink = std::max(kTouching, (label ? PixelsOf(camera, *label) : 0) * kInkBeyondTheBox);
      reach = Intersection(reach, Rect::FromMinMax(own->Min() - ink, own->Max() + ink));
    }
    if (IsEmpty(reach)) return window;
    using enum ui::UIScrollablePanel::ScrollAxis;
    const bool scrolls[] = {list.scrollAxis != Vertical, list.scrollAxis != Horizontal};
    Vec2 low = window.Min(), high = window.Max();
    for (const int axis : {0, 1}) {
      if (!scrolls[axis] || letters.Size()[axis] > window.Size()[axis] + kTouching) continue;
      low[axis] = reach.Min()[axis];
      high[axis] = reach.Max()[axis];
    }
    return Rect::FromMinMax(low, high);
  }

  void Collect(const SceneObject& object, size_t view, const SceneObject* control = nullptr) {
    if (!object.IsActiveInHierarchy()) return;
    if (const Camera* camera = CameraOf(object)) {
      if (CollectPart(object, view, *camera, control) == Part::Kind::Control) control = &object;
    }
    for (const auto& child : object.Children()) Collect(*child, view, control);
  }

  // A button that shows nothing, as one that takes the taps beside a popup, is no part of the layout that a player
  // sees.
  static bool DrawsAnything(const SceneObject& control) {
    return std::ranges::any_of(control.GetComponentsInChildren<ui::UIWidget>(), [](const Ref<ui::UIWidget>& widget) {
      const Ref<MeshRenderer> renderer = widget->Owner().GetComponent<MeshRenderer>();
      return widget->Alpha() > 0 && renderer && renderer->IsActiveAndEnabled() && !renderer->mesh.IsEmpty();
    });
  }

  static bool HoldsText(const SceneObject& object) {
    return std::ranges::any_of(object.GetComponentsInChildren<ui::UILabel>(), [](const Ref<ui::UILabel>& label) {
      return label->IsActiveAndEnabled() && !label->Text().empty();
    });
  }

  // The letters of a text, without the outline and the drop that its mesh draws around them, which may touch
  // another's.
  static Rect Letters(const ui::UILabel& label, const Bounds& ink) {
    Vec2 low(ink.Min()), high(ink.Max());
    const float size = label.PrintedSize() / 100;
    using enum TextEffect;
    const TextEffect effect = label.EffectStyle();
    if (effect == Outline || effect == ShadowAndOutline) {
      low += label.strokeSize * size;
      high -= label.strokeSize * size;
    }
    if (effect == Shadow || effect == ShadowAndOutline) {
      high.x -= std::max(0.f, label.effectSize.x) * size;
      low.y += std::max(0.f, label.effectSize.y) * size;
    }
    return Rect::FromMinMax(low, glm::max(low, high));
  }

  // The kind of part that the object is, if it is one.
  std::optional<Part::Kind> CollectPart(const SceneObject& object, size_t view, const Camera& camera,
                                        const SceneObject* control) {
    std::optional<Part> part;
    if (const Ref<ui::UILabel> label = object.GetComponent<ui::UILabel>()) {
      const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>();
      if (label->IsActiveAndEnabled() && !label->Text().empty() && label->Alpha() > 0 && renderer &&
          renderer->IsActiveAndEnabled() && !renderer->mesh.IsEmpty()) {
        part = Part{.object = &object,
                    .kind = Part::Kind::Text,
                    .rect = OnScreen(camera, object.LocalToWorld(), Letters(*label, renderer->mesh.LocalBounds()))};
      }
    }
    const Ref<ui::UIButton> button = object.GetComponent<ui::UIButton>();
    const Ref<ui::InputField> field = object.GetComponent<ui::InputField>();
    if (!part && ((button && button->IsActiveAndEnabled()) || (field && field->IsActiveAndEnabled())) &&
        DrawsAnything(object)) {
      if (const auto rect = ElementOnScreen(camera, object)) {
        part = Part{.object = &object, .kind = Part::Kind::Control, .rect = *rect};
      }
    }
    if (!part) {
      const Ref<ui::UIWidget> picture = object.GetComponent<ui::UISprite>();
      const Ref<ui::UIWidget> face = object.GetComponent<ui::UITextureQuad>();
      const Ref<ui::UIWidget> widget = picture ? picture : face;
      const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>();
      // A bar's fill lies under its figures, and a glow or a shadow under anything.
      if (widget && !object.GetComponent<ui::UIFilledSprite>() && widget->IsActiveAndEnabled() &&
          widget->Alpha() > kMostOpaqueGlow && renderer && renderer->IsActiveAndEnabled() &&
          !renderer->mesh.IsEmpty()) {
        part = Part{.object = &object,
                    .kind = Part::Kind::Picture,
                    .rect = OnScreen(camera, object.LocalToWorld(), renderer->mesh.LocalBounds().Face()),
                    .plate = HoldsText(object)};
      }
    }
    // A text or button shrunk to nothing, as one that waits to wobble in, is not in sight yet.
    if (!part || part->rect.width < 1 || part->rect.height < 1) return std::nullopt;
    // A button behind everything that catches the taps beside a popup, or anywhere on a screen, is no part of its
    // layout; nor is a dim or a backdrop behind the whole.
    if (part->kind != Part::Kind::Text) {
      for (const std::optional<Rect> area : {std::optional(screen), ElementOnScreen(camera, *views[view].object)}) {
        const Rect covered = area ? Intersection(part->rect, *area) : Rect{};
        if (area && covered.width >= kBackdropShare * area->width && covered.height >= kBackdropShare * area->height) {
          return std::nullopt;
        }
      }
    }
    part->view = view;
    part->control = control;
    part->depth = object.Position().z;
    part->shown = Intersection(part->rect, ClipAbove(camera, object));
    // A sliver at a list's edge is not in sight.
    if (part->shown.width <= kTouching || part->shown.height <= kTouching) return std::nullopt;
    part->cut = Beyond(part->rect, ClipAbove(camera, object, part->rect)) > kTouching;
    parts.push_back(*part);
    return part->kind;
  }

  // The frame of a popup: the shared dialog's panel, its header and its close button.
  std::optional<Rect> PopupFrame(const SceneObject& view) const {
    const Ref<views::Dialog> dialog = view.GetComponent<views::Dialog>();
    if (!dialog) return std::nullopt;
    const Camera* camera = CameraOf(view);
    if (!camera) return std::nullopt;
    Rect frame;
    const auto add = [&](const SceneObject& object) {
      if (!object.IsActiveInHierarchy()) return;
      if (const auto rect = ElementOnScreen(*camera, object)) frame = Union(frame, *rect);
    };
    for (const auto& child : view.Children()) {
      if (child->name == "Panel") add(*child);
    }
    if (dialog->header) {
      add(*dialog->header);
      for (const Ref<ui::UIWidget>& widget : dialog->header->GetComponentsInChildren<ui::UIWidget>()) {
        add(widget->Owner());
      }
    }
    if (dialog->button) add(dialog->button->Owner());
    if (IsEmpty(frame)) return std::nullopt;
    return frame;
  }

  // The size that a text is drawn at, in pixels up the screen from its origin.
  static float PixelsOf(const Camera& camera, const ui::UILabel& label) {
    const SceneObject& object = label.Owner();
    const Vec3 origin = camera.WorldToScreenPoint(object.Position());
    const Vec3 top = camera.WorldToScreenPoint(object.TransformPoint({0, label.PrintedSize(), 0}));
    return glm::length(Vec2(top - origin));
  }

  void CheckText(const Part& part) {
    const Ref<ui::UILabel> label = part.object->GetComponent<ui::UILabel>();
    const Camera& camera = *CameraOf(*part.object);
    const float pixels = PixelsOf(camera, *label);
    if (pixels + kSizeRounding < smallest) {
      Add(LayoutFinding::kTooSmall, {{part.object, part.rect}});
      findings.back().pixels = pixels;
      findings.back().smallest = smallest;
    }

    const auto box = ElementOnScreen(camera, *part.object);
    if (box && Beyond(part.rect, *box) > std::max(kTouching, pixels * kInkBeyondTheBox)) {
      Add(LayoutFinding::kOverflow, {{part.object, part.rect}, {part.object, *box}});
    } else if (const auto frame = FrameOf(part); frame && Beyond(part.shown, *frame) > kTouching) {
      Add(LayoutFinding::kOverflow, {{part.object, part.shown}, {views[part.view].object.Get(), *frame}});
    }
    // A text cut through its letters, a number half gone, reads wrong; but a list's row may peek out at the edge that
    // the list scrolls past, which says that it scrolls, and comes whole into sight as it does. One wholly out of the
    // view is not in sight. The map scrolls its way past the screen's edges, and its dots are checked for what covers
    // them.
    if (part.cut && !views[part.view].map) {
      Add(LayoutFinding::kClipped, {{part.object, part.rect}, {part.object, part.shown}});
    }
  }

  // What of a control is in sight: a list's row may run on beyond the list's view, and the map scrolls under the
  // screen's edges.
  void CheckControl(const Part& part) {
    if (views[part.view].map) return;
    const SceneObject* view = views[part.view].object.Get();
    if (Beyond(part.shown, safeArea) > kTouching) {
      Add(LayoutFinding::kOffScreen, {{part.object, part.shown}, {view, safeArea}});
    } else if (const auto frame = FrameOf(part); frame && Beyond(part.shown, *frame) > kTouching) {
      Add(LayoutFinding::kOffScreen, {{part.object, part.shown}, {view, *frame}});
    }
  }

  // A picture of a view is in sight whole, as a tile, a panel or a character's prop. One cut by a clip above it is cut
  // for good, unless it stands in a list's row that scrolling brings whole into sight. The pictures of a control are
  // the control's, which keeps to the safe area.
  void CheckPicture(const Part& part) {
    if (views[part.view].map || part.control || Bleeds(*part.object)) return;
    const Camera& camera = *CameraOf(*part.object);
    if (Beyond(part.rect, ClipAbove(camera, *part.object, part.rect, false)) > kTouching) {
      Add(LayoutFinding::kClipped, {{part.object, part.rect}, {part.object, part.shown}});
      return;
    }
    CheckInSight(*part.object, part.rect, part.view);
  }

  // The rigs of a view, as a character and his props beside a popup, are in sight whole too.
  void CheckRigs(size_t view) {
    if (views[view].map || views[view].role == Role::Beneath) return;
    for (const Ref<AnimatedRig>& rig : views[view].object->GetComponentsInChildren<AnimatedRig>()) {
      const SceneObject& object = rig->Owner();
      const Camera* camera = CameraOf(object);
      if (!camera || !rig->IsActiveAndEnabled() || Bleeds(object) || InAControl(object)) continue;
      if (const std::optional<Rect> drawn = OpaqueExtent(rig->mesh)) {
        const Rect rect = OnScreen(*camera, object.LocalToWorld(), *drawn);
        CheckInSight(object, rect, view, kRigQuadsBeyondTheirPictures * std::min(rect.width, rect.height));
      }
    }
  }

  // Where a rig draws what is more than a glow, in its own space: its rain or its dust may fade out at the screen's
  // edge.
  static std::optional<Rect> OpaqueExtent(const Mesh& mesh) {
    std::optional<Rect> extent;
    for (const Vertex& vertex : mesh.Vertices()) {
      if (vertex.color.a <= kMostOpaqueGlow * 255) continue;
      const Vec2 point(vertex.position);
      extent = extent ? Rect::FromMinMax(glm::min(extent->Min(), point), glm::max(extent->Max(), point))
                      : Rect::FromMinMax(point, point);
    }
    return extent;
  }

  static bool InAControl(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
      if (at->GetComponent<ui::UIButton>()) return true;
    }
    return false;
  }

  // What of a picture the clips above it leave is not cut by the screen's edge. Not so a band across the whole
  // screen, as a ground or a strip of sky behind a scene, which the screen shows a part of whatever its shape, nor one
  // that its template lets run past the edge (`Bleeds`), nor the map, which scrolls under the screen's edges.
  void CheckInSight(const SceneObject& object, Rect rect, size_t view, float leeway = kTouching) {
    const Rect drawn = Intersection(rect, ClipAbove(*CameraOf(object), object, std::nullopt, false));
    const bool across = drawn.x <= screen.x + kTouching && drawn.XMax() >= screen.XMax() - kTouching;
    const bool upDown = drawn.y <= screen.y + kTouching && drawn.YMax() >= screen.YMax() - kTouching;
    if (IsEmpty(drawn) || across || upDown || Beyond(drawn, screen) <= std::max(kTouching, leeway)) return;
    Add(LayoutFinding::kOffScreen, {{&object, drawn}, {views[view].object.Get(), screen}});
  }

  static bool Bleeds(const SceneObject& object) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
      const Ref<ui::Bleeds> mark = at->GetComponent<ui::Bleeds>();
      if (mark && mark->IsActiveAndEnabled()) return true;
    }
    return false;
  }

  // The popup's frame that a part keeps within, unless its template stands it outside the panel.
  std::optional<Rect> FrameOf(const Part& part) const {
    for (const SceneObject* at = part.object; at; at = at->Parent()) {
      const Ref<ui::StandsOutside> mark = at->GetComponent<ui::StandsOutside>();
      if (mark && mark->IsActiveAndEnabled()) return std::nullopt;
    }
    return views[part.view].frame;
  }

  // Whether the template means one of them to lie over the other.
  static bool MeantToOverlap(const SceneObject& a, const SceneObject& b) {
    const auto liesOver = [](const SceneObject& top, const SceneObject& below) {
      for (const SceneObject* at = &top; at; at = at->Parent()) {
        const Ref<ui::LiesOver> mark = at->GetComponent<ui::LiesOver>();
        if (mark && mark->IsActiveAndEnabled() && mark->Under() && Holds(*mark->Under(), below)) return true;
      }
      return false;
    };
    return liesOver(a, b) || liesOver(b, a);
  }

  // Parts of one view are checked against each other, and an overlay against all that lies below it save a map, whose
  // way has the covered dots' checks. Views that stand over others do so on purpose, as the map's buttons over it.
  bool Compared(const Part& a, const Part& b) const {
    if (a.view == b.view) return views[a.view].role != Role::Beneath;
    const View& one = views[a.view];
    const View& other = views[b.view];
    if (one.map || other.map) return false;
    return (one.role == Role::Overlay) != (other.role == Role::Overlay);
  }

  // Whether `a` is drawn over `b`: nearer, or as near and later in the tree, as the cameras draw.
  bool InFront(const Part& a, const Part& b) const {
    if (std::abs(a.depth - b.depth) > kSameDepth) return a.depth < b.depth;
    return &a > &b;
  }

  // Texts and controls count against each other; a picture only where it stands in front of some of a text's letters,
  // and not where it holds all of them, as a tab holds its title. A text on a plate of its own, as a tab's title, may
  // stand over a picture behind that plate. The plates of two controls count against each other, as one button's
  // badge on another's ribbon: each control's rectangle holds its own, but meets the other's by too little to count.
  bool Matters(const Part& a, const Part& b) const {
    using enum Part::Kind;
    if (a.kind != Picture && b.kind != Picture) return Overlap(a.shown, b.shown);
    if (a.kind == Picture && b.kind == Picture) {
      return a.plate && b.plate && a.control && b.control && !Holds(*a.control, *b.control) &&
             !Holds(*b.control, *a.control) && Overlap(a.shown, b.shown, kPictureTouchingShare);
    }
    const Part& picture = a.kind == Picture ? a : b;
    const Part& text = a.kind == Picture ? b : a;
    // A picture behind a text leaves it to be read, as an icon under its count.
    if (text.kind != Text || !InFront(picture, text)) return false;
    if (!Overlap(text.shown, picture.shown, kPictureTouchingShare)) return false;
    if (Beyond(text.shown, picture.shown) <= kTouching) return false;
    return std::ranges::none_of(parts, [&](const Part& plate) {
      return plate.kind == Picture && plate.view == text.view && &plate != &picture && InFront(plate, picture) &&
             Beyond(text.shown, plate.shown) <= kTouching;
    });
  }

  // Two buttons on top of each other are one finding, not one more for each title inside them: the parts come parents
  // first, so a pair that lies inside one found already is left out.
  void CheckOverlaps() {
    std::vector<std::pair<const SceneObject*, const SceneObject*>> found;
    const auto within = [&](const SceneObject& a, const SceneObject& b) {
      return std::ranges::any_of(found, [&](const auto& pair) {
        return (Holds(*pair.first, a) && Holds(*pair.second, b)) || (Holds(*pair.first, b) && Holds(*pair.second, a));
      });
    };
    for (size_t i = 0; i < parts.size(); ++i) {
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const Part& a = parts[i];
        const Part& b = parts[j];
        if (!Compared(a, b) || !Matters(a, b)) continue;
        if (Holds(*a.object, *b.object) || Holds(*b.object, *a.object)) continue;
        if (MeantToOverlap(*a.object, *b.object) || within(*a.object, *b.object)) continue;
        // Two controls whose pictures meet are one finding, however many of their pictures do.
        const bool pictures = a.kind == Part::Kind::Picture && b.kind == Part::Kind::Picture;
        found.emplace_back(pictures ? a.control : a.object, pictures ? b.control : b.object);
        Add(LayoutFinding::kOverlap, {{a.object, a.shown}, {b.object, b.shown}});
      }
    }
  }

  // Whether the buttons or the overlay `over` lie over the map `map`: buttons shown above it, or an overlay, save one
  // in the layer of a view beneath it. Another map's buttons and their coin bar, put away beneath it, lie under it.
  bool LiesOverMap(size_t over, size_t map) const {
    const View& it = views[over];
    if (it.role == Role::Own) return it.buttons && over < map;
    if (it.role != Role::Overlay) return false;
    for (size_t index = 0; index < views.size(); ++index) {
      if (views[index].role == Role::Own && views[index].object->Layer() == it.object->Layer()) return index <= map;
    }
    return true;
  }

  // The player's dot and the next two are in sight, and nothing of the views over the map lies on them; the portraits
  // at one dot stand apart.
  void CheckMap(size_t map) {
    const SceneObject& view = *views[map].object;
    std::vector<Ref<map::MapDotBase>> dots = view.GetComponentsInChildren<map::MapDotBase>();
    std::erase_if(dots, [](const Ref<map::MapDotBase>& dot) { return !dot->IsActiveAndEnabled(); });
    std::ranges::sort(dots, {}, [](const Ref<map::MapDotBase>& dot) { return dot->LevelId(); });
    auto current = std::ranges::find_if(
        dots, [](const Ref<map::MapDotBase>& dot) { return dot->IsUnlocked() && !dot->IsCompleted(); });
    if (current == dots.end()) {
      current = std::ranges::find_if(dots.rbegin(), dots.rend(), [](const Ref<map::MapDotBase>& dot) {
                  return dot->IsUnlocked();
                }).base();
      if (current != dots.begin()) --current;
    }
    const Camera* camera = CameraOf(view);
    if (!camera) return;
    std::vector<Rect> ahead;
    for (auto dot = current; dot != dots.end() && dot - current < 3; ++dot) {
      const auto rect = ElementOnScreen(*camera, (*dot)->Owner());
      if (!rect || IsEmpty(Intersection(*rect, screen))) continue;
      ahead.push_back(*rect);
      for (size_t over = 0; over < views.size(); ++over) {
        if (LiesOverMap(over, map)) CheckCover((*dot)->Owner(), *rect, *views[over].object);
      }
    }
    CheckWhatStandsAhead(map, ahead);
    std::vector<std::pair<const SceneObject*, Rect>> portraits;
    for (const Ref<map::MapAvatar>& avatar : view.GetComponentsInChildren<map::MapAvatar>()) {
      const SceneObject& object = avatar->Owner();
      const Camera* seen = CameraOf(object);
      if (!seen) continue;
      if (const auto rect = ElementOnScreen(*seen, object); rect && !IsEmpty(Intersection(*rect, screen))) {
        portraits.emplace_back(&object, *rect);
      }
    }
    for (size_t i = 0; i < portraits.size(); ++i) {
      for (size_t j = i + 1; j < portraits.size(); ++j) {
        const Rect both = Intersection(portraits[i].second, portraits[j].second);
        const float smaller = std::min(portraits[i].second.width * portraits[i].second.height,
                                       portraits[j].second.width * portraits[j].second.height);
        if (both.width * both.height > kStackedShare * smaller) {
          Add(LayoutFinding::kCoveredDot, {portraits[i], portraits[j]});
        }
      }
    }
  }

  // What stands on the dots ahead besides them, as a present of the level rush with its countdown, is as much in the
  // player's way: nothing over the map lies on such a button, and none of its texts' letters is hidden.
  void CheckWhatStandsAhead(size_t map, std::span<const Rect> ahead) {
    const auto isDot = [](const SceneObject& object) {
      for (const SceneObject* at = &object; at; at = at->Parent()) {
        if (at->GetComponent<map::MapDotBase>()) return true;
      }
      return false;
    };
    std::vector<const Part*> standing;
    for (const Part& part : parts) {
      if (part.view != map || part.kind != Part::Kind::Control || isDot(*part.object)) continue;
      if (std::ranges::any_of(ahead, [&](Rect dot) { return Overlap(part.shown, dot); })) standing.push_back(&part);
    }
    for (const Part* control : standing) {
      // As drawn: a present's parcel stands above its rectangle.
      const Rect drawn = Intersection(Union(control->shown, DrawnExtent(*control->object)), screen);
      for (size_t index = 0; index < views.size(); ++index) {
        if (!LiesOverMap(index, map)) continue;
        const View& over = views[index];
        if (CheckCover(*control->object, drawn, *over.object)) break;
        for (const Part& text : parts) {
          if (text.kind != Part::Kind::Text || !Holds(*control->object, *text.object)) continue;
          CheckCover(*text.object, text.shown, *over.object, kPictureTouchingShare);
        }
      }
    }
  }

  // All that the object and what it holds draw, pictures and rigs.
  Rect DrawnExtent(const SceneObject& object) const {
    Rect extent;
    for (const Ref<MeshRenderer>& renderer : object.GetComponentsInChildren<MeshRenderer>()) {
      const Camera* camera = CameraOf(renderer->Owner());
      if (!camera || !renderer->IsActiveAndEnabled() || renderer->mesh.IsEmpty()) continue;
      extent = Union(extent, OnScreen(*camera, renderer->Owner().LocalToWorld(), renderer->mesh.LocalBounds().Face()));
    }
    return extent;
  }

  // Whatever a view over the map draws over the dot: a button, its ribbon or badge, a bar; whether it found one.
  bool CheckCover(const SceneObject& dot, Rect rect, const SceneObject& over, float share = kCoveredShare) {
    for (const Ref<ui::UIWidget>& widget : over.GetComponentsInChildren<ui::UIWidget>()) {
      const SceneObject& object = widget->Owner();
      const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>();
      const Camera* camera = CameraOf(object);
      if (!camera || !renderer || !renderer->IsActiveAndEnabled() || renderer->mesh.IsEmpty() || widget->Alpha() <= 0) {
        continue;
      }
      const Rect drawn = OnScreen(*camera, object.LocalToWorld(), renderer->mesh.LocalBounds().Face());
      const Rect both = Intersection(drawn, rect);
      if (both.width > std::max(kTouching, share * rect.width) &&
          both.height > std::max(kTouching, share * rect.height)) {
        Add(LayoutFinding::kCoveredDot, {{&dot, rect}, {&object, drawn}});
        return true;
      }
    }
    return false;
  }

  std::vector<View> views;
  std::vector<Ref<Camera>> cameras;
  Rect screen, safeArea;
  float smallest = 0;
  std::vector<Part> parts;
  std::vector<LayoutFinding> findings;
};

void LayoutCommand(Driver& driver, const Arguments&) {
  driver.Step();
  const LayoutScene scene = SceneOnTop();
  const std::vector<LayoutFinding> found = CheckLayout(scene);
  LastLayoutFindings().clear();
  NoteLayoutFindings(scene.views.empty() ? "" : scene.views.front()->name, found);
  driver.Print(LayoutReport(found));
}

}  // namespace

float SmallestReadableText(Vec2 screen) {
  const Vec2 upright(std::min(screen.x, screen.y), std::max(screen.x, screen.y));
  return kSmallestText * std::min(upright.x / kDesignWidth, upright.y / kDesignHeight);
}

std::vector<LayoutFinding> CheckLayout(const LayoutScene& scene) { return Check(scene).Run(); }

LayoutScene SceneOnTop() {
  LayoutScene scene;
  if (!views::UIViewManager::HasInstance()) return scene;
  const views::UIViewManager& manager = views::UIViewManager::Instance();
  std::vector<std::string_view> names;
  const auto isNew = [&](const views::UIView& view) {
    if (std::ranges::count(names, view.Name()) > 0) return false;
    names.push_back(view.Name());
    return true;
  };
  bool blocked = false;
  for (int index = manager.StackCount() - 1; index >= 0; --index) {
    const Ref<views::UIView> view = manager.GetAtIndex(index);
    // A view shown twice, as one that a screen below brings along too, is checked once, on top.
    if (!view->Owner().IsActiveInHierarchy() || !isNew(*view)) continue;
    (blocked ? scene.beneath : scene.views).emplace_back(&view->Owner());
    if (blocked) continue;
    // The overlays that it shows in its layer, as the coin bar.
    if (const Ref<views::UIViewLayer> layer = view->Owner().GetComponentInParent<views::UIViewLayer>()) {
      for (const Ref<views::UIView>& overlay : layer->Owner().GetComponentsInChildren<views::UIView>()) {
        if (overlay.Get() != view.Get() && isNew(*overlay)) scene.overlays.emplace_back(&overlay->Owner());
      }
    }
    blocked = view->BlockOtherViews;
  }
  return scene;
}

JsonValue LayoutReport(std::span<const LayoutFinding> findings) {
  ArrayList list;
  for (const LayoutFinding& finding : findings) {
    ArrayList rects;
    for (const Rect rect : finding.rects) {
      rects.Add(ArrayList{RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.width), RoundToInt(rect.height)});
    }
    Hashtable entry{{"kind", finding.kind}, {"elements", ArrayList::From(finding.elements)}, {"rects", rects}};
    if (finding.pixels > 0) {
      entry.Set("pixels", std::round(double{finding.pixels} * 10) / 10);
      entry.Set("smallest", std::round(double{finding.smallest} * 10) / 10);
    }
    list.Add(entry);
  }
  return Hashtable{{"layout_findings", findings.size()}, {"findings", list}};
}

std::string LayoutTable(std::string_view view, std::span<const LayoutFinding> findings) {
  std::string table;
  for (const LayoutFinding& finding : findings) {
    std::vector<std::string> rects;
    for (const Rect rect : finding.rects) {
      rects.push_back(fmt::format("{},{},{},{}", RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.width),
                                  RoundToInt(rect.height)));
    }
    table +=
        fmt::format("{}\t{}\t{}\t{}\n", view, finding.kind, fmt::join(finding.elements, " "), fmt::join(rects, " "));
  }
  return table;
}

std::vector<std::string>& LastLayoutFindings() {
  static std::vector<std::string> found;
  return found;
}

void NoteLayoutFindings(std::string_view view, std::span<const LayoutFinding> findings) {
  for (const LayoutFinding& finding : findings) {
    LastLayoutFindings().push_back(fmt::format("{} {} {}", view, finding.kind, fmt::join(finding.elements, " ")));
  }
}

void AddLayoutCommands(Driver& driver) {
  driver.AddCommand("layout", std::bind_front(LayoutCommand, std::ref(driver)));
  driver.AddDumpKey("layoutFindings", [] { return JsonValue(ArrayList::From(LastLayoutFindings())); });
}

}  // namespace tobrin::drive
