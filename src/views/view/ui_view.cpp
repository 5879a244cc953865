#include "views/view/ui_view.h"

#include <typeindex>
#include <unordered_set>

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/assets/template.h"
#include "engine/render/texture.h"
#include "engine/skeleton/rig_asset.h"
#include "ui/common/ui_utility.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/settings/ui_project_settings.h"
#include "views/view/popup_fit.h"
#include "views/view/view_animator.h"
#include "views/view/view_host.h"

namespace tobrin::views {
namespace {

Routine RunAnimators(Ref<SceneObject> root, Routine (UIViewAnimator::*animate)()) {
  std::vector<Routine> runs;
  std::unordered_set<std::type_index> soloists;
  for (const Ref<UIViewAnimator>& found : root->GetComponentsInChildren<UIViewAnimator>()) {
    UIViewAnimator& animator = *found;
    if (animator.SupportsMultiplePerView() || soloists.insert(typeid(animator)).second) {
      runs.push_back((animator.*animate)());
    }
  }
  if (!runs.empty()) co_yield FiberHelper::RunParallel(std::move(runs));
}

}  // namespace

BringingIn::BringingIn() : pictures(TypeOf<Texture>()), rigs(TypeOf<RigAsset>()), templates(TypeOf<Template>()) {}

AssetLibrary::Gathered BringingIn::Take() {
  AssetLibrary::Gathered all = templates.Take();
  all.Add(rigs.Take());
  all.Add(pictures.Take());
  return all;
}

void UIView::Describe(TypeBuilder<UIView>& type) {
  type.Base<Component, IView>()
      .Field("useFixedWidth", &UIView::useFixedWidth)
      .Field("fillToAspect", &UIView::fillToAspect)
      .Field("maxAjustedWidth", &UIView::maxAjustedWidth)
      .Field("minAdjustedHeight", &UIView::minAdjustedHeight)
      .Field("poolingAmount", &UIView::PoolingAmount)
      .Field("blockOtherViews", &UIView::BlockOtherViews)
      .Field("ignoreFocus", &UIView::IgnoreFocus)
      .Field("useDefaultViewAnimator", &UIView::UseDefaultViewAnimator)
      .Field("overrideLayerAnimation", &UIView::OverrideLayerAnimation, MayBeEmpty())
      .Field("useBottomViewZone", &UIView::UseBottomViewZone)
      .Field("ignoreSafeArea", &UIView::IgnoreSafeArea)
      .Field("ignoreVerticalSafeArea", &UIView::IgnoreVerticalSafeArea)
      .Field("backgroundColor", &UIView::BackgroundColor)
      .Field("disableViewAnalytics", &UIView::DisableViewAnalytics)
      .Handler("ViewWillAppear", &UIView::ViewWillAppear)
      .Handler("ViewDidAppear", &UIView::ViewDidAppear)
      .Handler("ViewWillDisappear", &UIView::ViewWillDisappear)
      .Handler("ViewDidDisappear", &UIView::ViewDidDisappear)
      .Handler("ViewGotFocus", &UIView::ViewGotFocus)
      .Handler("ViewLostFocus", &UIView::ViewLostFocus)
      .Handler("ScreenSizeChanged", &UIView::ScreenSizeChanged)
      .Handler("Close", &UIView::CloseWithPayload);
}

void UIView::Close(Any result) {
  if (IsClosing()) return;
  closingResult = std::move(result);
  OnClosed.Raise();
}

Ref<UIElement> UIView::GetElement() const { return ui::GetElement(*this); }

Vec2 UIView::GetElementSize() const { return ui::GetElementSize(*this); }

Vec2 UIView::OriginalSize() const {
  if (!originalSize) originalSize = GetElementSize();
  return *originalSize;
}

Ref<Camera> UIView::ViewCamera() const {
  return IViewHost::current ? IViewHost::current->CameraOfView(const_cast<UIView*>(this)) : nullptr;
}

Routine UIView::AnimateIn() { return RunAnimators(Owner(), &UIViewAnimator::AnimateIn); }

Routine UIView::AnimateOut() { return RunAnimators(Owner(), &UIViewAnimator::AnimateOut); }

Vec2 UIView::CalculateViewSizeForScreen(Vec2 screenSize) const {
  const Vec2 original = OriginalSize();
  const float aspect = Aspect(screenSize);
  if (aspect <= 0) return original;

  const auto withWidth = [aspect](float width) { return Vec2(width, width / aspect); };
  const Vec2 withFullHeight(aspect * original.y, original.y);
  const bool screenIsWider = aspect > Aspect(original);
  if (fillToAspect) return screenIsWider ? withWidth(original.x) : withFullHeight;
  if (useFixedWidth || !screenIsWider) return withWidth(original.x);
  const Ref<PopupFit> fit = GetComponent<PopupFit>();
  const float fitted = aspect > 1 && fit ? fit->FittedHeight() : 0;
  // On a landscape screen a popup is never narrower than its content, which a screen nearly square would cut at
  // its sides.
  const float contentWidth = aspect > 1 && fit ? fit->FittedWidth() : 0;
  const auto wholeWidth = [&](Vec2 size) { return size.x < contentWidth ? withWidth(contentWidth) : size; };
  if (maxAjustedWidth <= 0) {
    if (aspect <= 1 || !fit) return withFullHeight;
    // Never lower than the design is wide, so that a small popup, or one whose content all follows the view's edges,
    // is no bigger than it is upright.
    const float lowest = std::min(std::max(minAdjustedHeight, original.x), original.y);
    return wholeWidth(withWidth(aspect * std::clamp(fitted, lowest, original.y)));
  }
  // A dialog fills more of a wide screen, and yet keeps the height its content needs on a wider one, and on a landscape
  // screen never less than its popup's content takes. On a screen squarer than the design on its side, where the bound
  // of the width would leave the view much taller than its content, it is only as wide as that content, and so reads
  // as large as it can.
  const float floor = aspect * std::min(std::max(minAdjustedHeight, fitted), original.y);
  const float bounded = std::max(std::min(withFullHeight.x, maxAjustedWidth), floor);
  const bool squarer = aspect < 1 / Aspect(original);
  return wholeWidth(
      withWidth(squarer && contentWidth > 0 ? std::min(bounded, std::max(contentWidth, floor)) : bounded));
}

std::shared_ptr<UIViewLayerAnimation> UIView::GetViewLayerAnimation() const {
  if (!UseDefaultViewAnimator) return OverrideLayerAnimation;
  const auto settings = UIProjectSettings::Get();
  return settings ? std::dynamic_pointer_cast<UIViewLayerAnimation>(settings->defaultLayerAnimation) : nullptr;
}

void UIView::CheckContent() const {
  const Vec2 size = GetElementSize();
  if (size.x <= 0 || size.y <= 0) throw InvalidOperationError("a view needs a UIElement with a size beside it");
  if (UseDefaultViewAnimator && OverrideLayerAnimation) {
    throw InvalidOperationError("overrideLayerAnimation needs useDefaultViewAnimator: false");
  }
}

void UIView::LoadedFromPool(ViewParameters newParameters) {
  OriginalSize();
  // A list's rows are laid out for the screen before the view fills them.
  if (const Ref<PopupFit> fit = GetComponent<PopupFit>(); fit && IViewHost::current) {
    fit->Fit(IViewHost::current->CurrentAspectRatio() < 1);
  }
  parameters = std::move(newParameters);
  closingResult = {};
  ViewLoad(parameters);
}

Ref<UIView> UIView::ObtainOverlay(const std::type_info& overlayType) {
  return IViewHost::current->ObtainOverlay(overlayType, this);
}

void UIView::ReleaseOverlay(const std::type_info& overlayType) {
  IViewHost::current->ReleaseOverlay(overlayType, this);
}

void UIView::CloseWithPayload(const UIEvent& event) { Close(event.payload.HasValue() ? event.payload : Any(0)); }

void BackfillStyle::Describe(TypeBuilder<BackfillStyle>& type) {
  type.Base<Component>().Field("color", &BackfillStyle::color).Field("fadeSeconds", &BackfillStyle::fadeSeconds);
}

}  // namespace tobrin::views
