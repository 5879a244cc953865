/*
 * Works out the free part of the screen and turns it into the position and size of an element. The
 * screen and safe rectangles are handed to UISafeAreaElement first; its next SetNewSize converts
 * them to view units, or waits for OnEnable when there is no view to measure by. The toggles are
 * independent of this and make their choice on each enable.
 */
#include "ui/elements/safe_area.h"

#include "engine/render/screen.h"
#include "ui/common/shown.h"
#include "ui/common/ui_host.h"

namespace tobrin::ui {

Rect SafeArea::GetSafeArea() {
  Rect area = Screen::SafeArea();
  // Only the height shrinks, so the strip comes off the top: an area 2400 high loses 76, which is
  // 76.8 cut down.
  area.height -= std::trunc(area.height * kAndroidTopFakeCutoutPercent / 100);
  return area;
}

Rect SafeArea::EmulateSafeArea() {
  const Vec2 screen = Screen::Size();
  const float unit = std::max(screen.x, screen.y) / 2436;
  if (screen.x < screen.y) return {0, 102 * unit, screen.x, screen.y - 234 * unit};
  return {132 * unit, 63 * unit, screen.x - 264 * unit, screen.y - 63 * unit};
}

void UISafeAreaElement::Describe(TypeBuilder<UISafeAreaElement>& type) { type.Base<UIElement>(); }

void UISafeAreaElement::SetScreenAndSafeAreaRects(Rect screen, Rect safeArea) {
  screenRect = screen;
  safeAreaRect = safeArea;
}

void UISafeAreaElement::SetNewSize(Vec2, bool markForLayout) {
  const Ref<IScreenSized> view = Owner().GetComponentInParent<IScreenSized>();
  // Without a view there is no scale, and an empty screen rectangle would divide by zero below.
  if (!view || screenRect.width <= 0 || screenRect.height <= 0) {
    pendingSizeChange = true;
    return;
  }
  const Vec2 scale = view->CalculateViewSizeForScreen(screenRect.Size()) / screenRect.Size();
  // Placed before the resize, so that whoever hears of the new size finds the element already in
  // position.
  Owner().SetLocalPosition({scale * (safeAreaRect.Center() - screenRect.Center()), 0});
  UIElement::SetNewSize(scale * safeAreaRect.Size(), markForLayout);
}

void UISafeAreaElement::OnCreate() {
  if (screenRect == Rect()) screenRect = safeAreaRect = Rect::FromMinMax({}, Screen::Size());
  UIElement::OnCreate();
}

// The flag is cleared before the retry, since SetNewSize sets it again if there is still no view.
void UISafeAreaElement::OnEnable() {
  UIElement::OnEnable();
  // The layout that asked for the change is long over, so the children need one of their own.
  if (std::exchange(pendingSizeChange, false)) SetNewSize({}, true);
}

void ToggleBySafeArea::Describe(TypeBuilder<ToggleBySafeArea>& type) {
  type.Base<Component>()
      .Field("hasSafeAreaPivot", &ToggleBySafeArea::hasSafeAreaPivot, MayBeEmpty())
      .Field("noSafeAreaPivot", &ToggleBySafeArea::noSafeAreaPivot, MayBeEmpty());
}

void ToggleBySafeArea::OnEnable() {
  SetShown(hasSafeAreaPivot, HasSafeArea());
  SetShown(noSafeAreaPivot, !HasSafeArea());
}

void ToggleBySafeAreaParentPivot::Describe(TypeBuilder<ToggleBySafeAreaParentPivot>& type) {
  type.Base<Component>()
      .Field("hasSafeAreaParentPivot", &ToggleBySafeAreaParentPivot::hasSafeAreaParentPivot)
      .Field("noSafeAreaParentPivot", &ToggleBySafeAreaParentPivot::noSafeAreaParentPivot)
      .Field("child", &ToggleBySafeAreaParentPivot::child);
}

void ToggleBySafeAreaParentPivot::OnEnable() {
  child->SetParent(noSafeAreaParentPivot);
  hasSafeAreaParentPivot->SetActive(false);
  noSafeAreaParentPivot->SetActive(true);
  // Zeroed after the change of parent, so that the child sits exactly on its new pivot.
  child->SetLocalPosition({});
}

}  // namespace tobrin::ui
