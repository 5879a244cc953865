#pragma once

#include <optional>

#include "base/event.h"
#include "base/math.h"
#include "engine/assets/asset_library.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "ui/common/ui_host.h"
#include "views/view/view_parameters.h"

namespace tobrin::engine {
class Camera;
}
namespace tobrin::ui {
class UIElement;
struct UIEvent;
}  // namespace tobrin::ui

namespace tobrin::views {

class UIViewLayerAnimation;

// While it lives, gathers what making and showing a view load anew, its template first: the templates, those that their
// plans include, the rigs that they name and the pictures that they show. Its take goes into the view's `broughtIn`,
// and so with the view.
class BringingIn {
 public:
  BringingIn();
  AssetLibrary::Gathered Take();

 private:
  AssetLibrary::Gathering pictures, rigs, templates;
};

// A view, to the modules that only show, close and watch views.
class IView {
 public:
  virtual ~IView() = default;
  virtual SceneObject& ViewObject() const = 0;
};

// The base of every screen, popup and dialog: a component on the root of its template, beside the UIElement that gives
// it its size. docs/screens.md has the recipe.
class UIView : public Component, public IView, public IScreenSized, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<UIView>& type);

  // The first result counts. Whoever waits gets it once the view has animated out, or 0 in place of none.
  void Close(Any result = {});
  bool IsClosing() const { return closingResult.HasValue(); }
  const Any& ClosingResult() const { return closingResult; }
  const ViewParameters& Parameters() const { return parameters; }

  const std::string& Name() const { return Owner().name; }
  SceneObject& ViewObject() const final { return Owner(); }
  Ref<UIElement> GetElement() const;
  Vec2 GetElementSize() const;
  // The size in its template, from which the size on each screen is worked out.
  Vec2 OriginalSize() const;
  // Empty while the view is on no layer, as in ViewLoad.
  Ref<Camera> ViewCamera() const;
  template <class T>
  Ref<T> GetViewComponent() const {
    return GetComponent<T>();
  }

  // Shows a shared view, such as the coin bar, in this one's layer until it is released or this view has closed. Empty
  // while this view is on no layer: ask in ViewWillAppear.
  template <class T>
  Ref<T> ObtainOverlay() {
    return ObtainOverlay(typeid(T)).template As<T>();
  }
  template <class T>
  void ReleaseOverlay() {
    ReleaseOverlay(typeid(T));
  }

  virtual bool ShowBackfillQuad() const { return BlockOtherViews; }
  virtual Routine AnimateIn();
  virtual Routine AnimateOut();
  Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const override;
  std::shared_ptr<UIViewLayerAnimation> GetViewLayerAnimation() const;
  void CheckContent() const override;

  // For the view manager.
  void LoadedFromPool(ViewParameters newParameters);
  void ReleasedToPool() { ViewUnload(); }
  Event<> OnClosed;
  // The templates, rigs and pictures that its showing loaded anew, its own template among them, which last until it is
  // released.
  AssetLibrary::Gathered broughtIn;

  int PoolingAmount = 0;  // copies made in advance and reused; with 0, each showing has its own
  bool BlockOtherViews = true;
  bool IgnoreFocus = false;
  bool UseDefaultViewAnimator = true;
  std::shared_ptr<UIViewLayerAnimation> OverrideLayerAnimation;
  bool UseBottomViewZone = false;
  bool IgnoreSafeArea = false;
  bool IgnoreVerticalSafeArea = false;
  Color BackgroundColor{0, 0, 0, 0};  // any other hides the views below
  bool DisableViewAnalytics = false;

 protected:
  // In this order, for each showing. Those between the first and the last are messages, which any active component
  // inside the view can handle too. None needs a call of its base.
  virtual void ViewLoad(const ViewParameters&) {}
  virtual void ViewWillAppear() {}
  virtual void ViewGotFocus() {}
  virtual void ViewDidAppear() {}
  virtual void ViewWillDisappear() {}
  virtual void ViewLostFocus() {}
  virtual void ViewDidDisappear() {}
  virtual void ViewUnload() {}
  // Only for the view's own object.
  virtual void ScreenSizeChanged() {}

  void OnCreate() override { OriginalSize(); }

  bool useFixedWidth = false;
  bool fillToAspect = false;  // shrinks one side to the screen's shape, in place of growing the other
  float maxAjustedWidth = 0;  // on wide screens; 0 is no bound
  // The height that the bound of the width leaves at the least, on screens wider still; 0 is none.
  float minAdjustedHeight = 0;

 private:
  Ref<UIView> ObtainOverlay(const std::type_info& overlayType);
  void ReleaseOverlay(const std::type_info& overlayType);
  void CloseWithPayload(const UIEvent& event);

  ViewParameters parameters;
  Any closingResult;
  mutable std::optional<Vec2> originalSize;
};

using IUIView = UIView;

// Beside a view: the look of the veil over the views below it, in place of the manager's veil.
class BackfillStyle : public Component {
 public:
  static void Describe(TypeBuilder<BackfillStyle>& type);

  Color color = Color::Black();
  float fadeSeconds = 0.3f;
};

}  // namespace tobrin::views
