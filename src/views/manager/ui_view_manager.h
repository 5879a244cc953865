#pragma once

#include <map>
#include <typeindex>
#include <variant>

#include "base/ordered_map.h"
#include "engine/render/screen.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/view_pool.h"
#include "views/manager/view_state.h"
#include "views/view/view_host.h"

namespace tobrin::views {

// A view's class, or the name of a template that was added with AddNewViewToPool.
using ViewKey = std::variant<std::type_index, std::string>;

// The stack of screens, popups and dialogs. It takes views from pools, shows each on a layer of its own, and fades
// between them. Every function that takes `Args...` passes them on to the view's ViewLoad.
class UIViewManager final : public Component, public IViewPresenter, public IViewHost {
 public:
  using ViewEvent = Event<Ref<UIView>>;
  static constexpr float kDefaultFadeDuration = 0.3f;

  static std::shared_ptr<UIViewManager> CreateInstance(
      std::function<std::string(std::string_view)> localizationFunction, bool recordDebugData, int actionQueueSize,
      float backQuadAlpha);
  // Throws NullError before that.
  static UIViewManager& Instance();
  static bool HasInstance();
  static std::string Localize(std::string_view key) { return UIHost::Localize(key); }

  // Showing. A view without a template is a KeyError.
  template <std::derived_from<UIView> T, class... Args>
  UIViewStateGeneric<T> ShowView(Args... initialParameters) {
    return UIViewStateGeneric<T>(ShowView(typeid(T), ViewParameters(std::move(initialParameters)...)));
  }
  UIViewState ShowView(const ViewKey& key, ViewParameters initialParameters = {});
  UIViewState Present(const Ref<UIView>& view, ViewParameters initialParameters) override;
  // Takes and loads a view without showing it. Empty when it has no template.
  template <std::derived_from<UIView> T, class... Args>
  Ref<T> GetView(Args... parameters) {
    return GetView(typeid(T), ViewParameters(std::move(parameters)...)).template As<T>();
  }
  Ref<UIView> GetView(const ViewKey& key, ViewParameters parameters = {});
  // At once and from the top down. The bottom zone's views stay.
  void CloseAll(const std::vector<Ref<UIView>>& exceptTheseViews = {});

  // The stack, in the order of showing.
  int StackCount() const { return static_cast<int>(layerStack.size()); }
  Ref<UIView> GetAtIndex(int index) const;
  std::vector<std::string> GetViewNameStack() const;
  // The topmost open view that is a T, or has one beside it.
  template <class T>
  Ref<T> FindView() const {
    for (int index = StackCount() - 1; index >= 0; --index) {
      if (Ref<T> found = GetAtIndex(index)->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // Of the main zone.
  Ref<UIViewLayer> TopLayer() const;
  Ref<UIView> GetTopLayerView() const;
  bool AnyViewsAnimating() const;
  // Whether the back key has just gone down, and belongs to the view on that render layer.
  bool IsEscapeKeyDownAndAvailable(int layer) const { return UICamera::IsEscapeKeyDownAndAvailable(layer); }

  // Layers and cameras. Each lookup may give nothing.
  Ref<UIViewLayer> GetViewLayerWithView(const Ref<UIView>& view) const;
  Ref<IUIViewLayer> GetViewLayer(const Ref<UIView>& view) const { return GetViewLayerWithView(view); }
  Ref<Camera> CameraOfView(const Ref<UIView>& view) const override;
  int GetLayerIndexFromSceneObjectLayer(const SceneObject& object) const { return IndexOfLayer(object.Layer()); }
  Ref<UICamera> FindCameraFromObjectLayer(int objectLayer) const;
  Ref<UICamera> FindTopMostCameraWithViews() const;
  Ref<Camera> GetCamera() const;
  Ref<UIViewLayer> ObtainLayer(const Ref<UIView>& view);
  // It is drawn above the others, but keeps its place in the stack.
  void MoveLayerToTop(const Ref<UIViewLayer>& layer);
  void SortAndUpdateCurrentLayers();

  // Fading to black, to swap all views for one.
  template <std::derived_from<UIView> T, class... Args>
  void FadeAndSwitchView(Args... initialParameters) {
    FadeAndSwitchView(typeid(T), ViewParameters(std::move(initialParameters)...));
  }
  template <std::derived_from<UIView> T, class... Args>
  void FadeAndSwitchViewWithAnimation(Args... initialParameters) {
    fiber.Start(FadeAndSwitchViewCr(typeid(T), true, ViewParameters(std::move(initialParameters)...)));
  }
  void FadeAndSwitchView(ViewKey key, ViewParameters initialParameters = {});
  Routine FadeAndSwitchViewCr(ViewKey key, bool withAnimation, ViewParameters initialParameters);
  Routine WaitForFadeDown();
  Routine WaitForFadeUp();
  Routine WaitForFadeAndSwitch();
  bool IsFading() const { return fadingToNewView || !fadeFiber.IsTerminated(); }

  // The fill in front of all views. While no view is open, it keeps covering the screen at an opacity of 0 too.
  float FrontFill() const { return fadeColor.a; }
  void SetFrontFill(float opacity);
  Color FrontFillColor() const { return fadeColor; }
  void SetFrontFillColor(Color color);
  // Disables input meanwhile. A duration of 0 is the default one.
  Routine FadeCameraFrontFill(float target, float duration, int pauseFrames);
  void StartFadeUp(float duration) { fadeFiber.Start(FadeCameraFrontFill(0, duration, 1)); }

  // Overlays: one view that several share, shown in the layer of the last to obtain it.
  template <std::derived_from<UIView> T>
  Ref<T> ObtainOverlay(const Ref<UIView>& layerView) {
    return ObtainOverlay(typeid(T), layerView).template As<T>();
  }
  template <std::derived_from<UIView> T>
  Ref<T> FindOverlay() const {
    return FindOverlay(typeid(T)).template As<T>();
  }
  // For its last user. A view calls its own ReleaseOverlay instead.
  template <std::derived_from<UIView> T>
  void ReleaseOverlay() {
    ReleaseOverlay(typeid(T), nullptr);
  }
  Ref<UIView> ObtainOverlay(std::type_index type, const Ref<UIView>& layerView) override;
  Ref<UIView> FindOverlay(std::type_index type) const;
  void ReleaseOverlay(std::type_index type, const Ref<UIView>& viewToRemove) override;

  // The screen, in pixels, as of this frame's check. Its height is without the bottom zone.
  float CurrentScreenWidth() const { return currentScreen.x; }
  float CurrentScreenHeight() const { return currentScreen.y; }
  ScreenOrientation CurrentScreenOrientation() const { return currentOrientation; }
  // Above 1 in portrait.
  float CurrentAspectRatio() const override { return currentScreen.y / currentScreen.x; }
  float AvailableScreenWidth() const { return Screen::Width(); }
  float AvailableScreenHeight() const { return Screen::Height() - bottomViewZoneHeight; }
  float BottomViewZoneHeight() const { return bottomViewZoneHeight; }
  void SetBottomViewZoneHeight(float pixels);
  // In fractions of the screen.
  Rect GetMainViewZoneRenderRect() const { return {0, bottomViewZoneHeight / Screen::Height(), 1, 1}; }

  // Pools by class, which come into being with the first showing. Anything but a view's template is ignored.
  void AddViewFromResources(std::string_view path, bool removeWhenUsed);
  // The pool goes now, or once its views have closed.
  void RemoveViewFromPooling(std::type_index viewType);
  bool HasViewInStaticPool(std::type_index viewType) const { return pools.contains(viewType); }
  // Pools by name, for templates from elsewhere.
  void AddNewViewToPool(const std::shared_ptr<Template>& view);
  void AddOrReplaceView(const std::shared_ptr<Template>& view);
  bool HasViewInDynamicPool(const std::string& viewName) const { return pools.contains(viewName); }
  std::vector<std::shared_ptr<Template>> GetViewsInDynamicPool() const;

  // In the order of one showing. The fade and switch raises no OnViewStackPush.
  ViewEvent OnViewWillAppear;  // after ViewLoad, for overlays too
  ViewEvent ViewWillAppear, OnViewStackPush, ViewWillDisappear, ViewDidDisappear, OnViewWillRelease, OnViewStackPop;
  Event<> OnScreenChanged, OnScreenOrientationChanged;
  Event<> OnFadedToBlack;

  float BackQuadAlpha = 0;
  // The veil's colour when a view has no style of its own.
  Color BackQuadColor = Color::Black();

 private:
  friend class UIViewLayer;

  struct UIOverlay {
    Ref<UIView> View;
    std::vector<Ref<UIView>> users;  // in the order they obtained it
  };

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  std::shared_ptr<ViewPool> FindPool(const ViewKey& key);
  Ref<UIView> RequireView(const ViewKey& key, ViewParameters parameters);
  UIViewState ShowOnNewLayer(const Ref<UIView>& view);
  void ReleaseView(const Ref<UIView>& view);

  int IndexOfLayer(int objectLayer) const;
  int HighestMainLayer() const;
  int NextMainLayer();
  void ReleaseLayer(const Ref<UIViewLayer>& layer);
  void SendFocusToTop(std::string_view message, const UIView& cause) const;

  void MakeFrontFill();
  void PlaceFrontFill();
  Routine StartFadeAndSwitch();
  Routine FinishFadeAndSwitch(Ref<UIView> view, bool withAnimation);

  void PlaceOverlay(UIOverlay overlay);
  void AdjustOverlaySize(const UIOverlay& overlay) const;
  void ReleaseViewFromOverlays(const Ref<UIView>& view);
  void ResizeOverlays();

  std::vector<Ref<UIViewLayer>> layerStack;
  std::optional<ViewCatalog> catalog;
  std::map<ViewKey, std::shared_ptr<ViewPool>> pools;
  Ref<SceneObject> poolRoot;
  OrderedMap<std::type_index, UIOverlay> overlays;

  Fiber fiber, fadeFiber;  // the fade and switch, and the fade up after it
  bool fadingToNewView = false;
  Color fadeColor = Color::Black();
  Ref<Camera> fadeCamera;
  Ref<ColorQuad> fadeQuad;

  Vec2 currentScreen;
  ScreenOrientation currentOrientation = ScreenOrientation::Unknown;
  float bottomViewZoneHeight = 0;
};

// The names under which builders ask for it.
using IUIViewManager = UIViewManager;
using IViewStack = UIViewManager;

}  // namespace tobrin::views
