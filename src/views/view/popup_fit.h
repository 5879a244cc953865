#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "base/function_ref.h"
#include "engine/scene/component.h"

namespace tobrin::ui {
class UIElement;
}

namespace tobrin::views {

// Beside a popup's view. A landscape screen would show a view without a bound on its width at the whole height of its
// upright design, and so the popup in its middle small, between wide empty sides. With this the view is only as tall
// there as the content that keeps its place needs, with a margin above and below, so that the popup fills the height,
// and never narrower than that content, so that a screen nearly square shows the popup whole.
// Content that keeps its place is every active element that follows none of the view's edges, with what it holds,
// save a backdrop larger than the whole view. The shared dialog has it.
//
// A popup too tall to read well that way names its `rows`: the list, or the flow of buttons, that gives up height on
// a landscape screen. There a list, which scrolls, loses what the popup stands taller than `landscapeHeight`, down to
// half of its height, and a flow all that it does not fill; what stands above them comes down, what stands below comes
// up, the frames around them shrink with them, and the whole stands in the middle of the view. With `wider` the rows,
// what holds them and the frames around them are that much wider there, so that a flow of buttons lays more of them
// to a line; the sign and the close keep to the awning. Upright, everything is as authored.
//
// An overlay that stands over the top of the popup's view, as the coin bar does over a popup that shows it, stays at
// the top of the screen; the popup keeps clear of it, with a gap, in either orientation: its view takes only the part
// of the screen below the overlay that its content needs, and no less than it takes without one.
class PopupFit : public Component {
 public:
  static void Describe(TypeBuilder<PopupFit>& type);

  // The height of the view that the content and the margins take, in the design's units; 0 without content.
  float FittedHeight() const;
  // The width that the content takes, save a glow behind it, which may pass the screen's sides, with `sideMargin` on
  // either side. A popup designed for a phone on its side may reach to its very edges; one whose wide panel should
  // stand clear of a squarer screen's edges, as it does of an upright phone's, gives the margin.
  float FittedWidth() const;
  // Lays the rows out for a landscape screen, or back as authored. The view calls it before it loads, and its layer
  // before it measures. `keptFree` is the share of the screen's height that the popup leaves free at the top for an
  // overlay: the rows give up as much more, so that the popup reads as large.
  void Fit(bool landscape, float keptFree = 0);
  // Where the content that keeps its place reaches up to in the view's space, save a glow behind it, which may pass
  // under an overlay; nothing without content.
  std::optional<float> TopOfContent() const;
  // The part of `area`, in pixels, that the view takes so that its content stands below the top `cover` pixels of it:
  // the whole of it where the content already does. `sizeFor` is the view's size for an area, and `cover` how much an
  // overlay covers with the view's units per pixel. Remembers how much of the top it left free.
  Rect KeepClearOfTheTop(Rect area, FunctionRef<Vec2(Vec2)> sizeFor, FunctionRef<float(float)> cover);
  // The height that the view left free above itself for its overlays, in the view's units.
  float FreedAtTop() const { return freedAtTop; }

  float margin = 12;
  float sideMargin = 0;
  Ref<ui::UIElement> rows;
  float wider = 0;
  float landscapeHeight = 700;

 private:
  struct Authored {
    Ref<SceneObject> object;
    Vec3 position;
    Vec2 size;
  };

  void Move(SceneObject& object, Vec2 by);
  void Resize(SceneObject& object, Vec2 by);
  void Remember(SceneObject& object);
  // What stands beside the rows and what holds them, level by level up to the view, follows their change of size.
  void FollowRows(Vec2 change);
  void PlaceInTheMiddle();

  std::vector<Authored> authored;                   // of everything that Fit moved or resized
  std::optional<std::pair<bool, float>> fittedFor;  // landscape or not, and the share kept free
  float freedAtTop = 0;
};

}  // namespace tobrin::views
