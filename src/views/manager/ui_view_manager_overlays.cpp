/*
 * Shares one overlay view per type among the views that ask for it. Each request adds an entry to
 * the overlay's `users`, and the last entry decides where it is placed. Each release takes one
 * entry out and places the overlay anew, until the last one goes and the view itself is released.
 */
#include "engine/render/camera.h"
#include "ui/elements/ui_element.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/popup_fit.h"

namespace tobrin::views {

Ref<UIView> UIViewManager::ObtainOverlay(std::type_index type, const Ref<UIView>& layerView) {
  if (!GetViewLayerWithView(layerView)) return nullptr;
  if (!overlays.Contains(type)) {
    const Ref<UIView> view = GetView(type);
    if (!view) return nullptr;
    overlays.Add(type, {view});
    view->Owner().BroadcastMessage("ViewWillAppear");
    view->Owner().BroadcastMessage("ViewDidAppear");
  }
  overlays.At(type).users.push_back(layerView);
  PlaceOverlay(overlays.At(type));
  return FindOverlay(type);
}

Ref<UIView> UIViewManager::FindOverlay(std::type_index type) const { return overlays.GetOr(type).View; }

void UIViewManager::ReleaseOverlay(std::type_index type, const Ref<UIView>& viewToRemove) {
  UIOverlay* overlay = overlays.Find(type);
  if (!overlay || overlay->users.empty()) return;
  std::vector<Ref<UIView>>& users = overlay->users;
  // Without a view to remove, the latest user goes; the check for an empty list above keeps `end()
  // - 1` valid.
  const auto user = viewToRemove.Lock() ? std::ranges::find(users, viewToRemove) : users.end() - 1;
  if (user == users.end()) return;
  users.erase(user);
  if (!users.empty()) return PlaceOverlay(*overlay);

  const Ref<UIView> view = overlay->View;
  // Removed before the messages, so their handlers no longer find the overlay. `overlay` must not
  // be used from here on.
  overlays.Remove(type);
  view->Owner().BroadcastMessage("ViewWillDisappear");
  view->Owner().BroadcastMessage("ViewDidDisappear");
  ReleaseView(view);
}

void UIViewManager::PlaceOverlay(UIOverlay overlay) {
  GetViewLayerWithView(overlay.users.back())->PrepareOverlay(*overlay.View);
  AdjustOverlaySize(overlay);
}

// It spans its last user's view, and what that view left free above itself for it, but looks as large as it does in
// its first user's.
void UIViewManager::AdjustOverlaySize(const UIOverlay& overlay) const {
  const UIView& top = *overlay.users.back();
  // A first camera of size 5 and a last one of 10 give a scale of 2; the element is then laid out
  // at half the size, which the scale makes up for.
  const float scale = top.ViewCamera()->orthographicSize / overlay.users.front()->ViewCamera()->orthographicSize;
  const Ref<PopupFit> fit = top.GetComponent<PopupFit>();
  const float freed = fit ? fit->FreedAtTop() : 0;
  SceneObject& object = overlay.View->Owner();
  object.SetLocalScale({scale, scale, object.LocalScale().z});
  object.SetLocalPosition({0, freed / 2, object.LocalPosition().z});
  overlay.View->GetElement()->SetSizeAndDoLayout((top.GetElementSize() + Vec2(0, freed)) / scale);
}

void UIViewManager::ReleaseViewFromOverlays(const Ref<UIView>& view) {
  // Walks a copy, because `ReleaseOverlay` may remove the entry it is at.
  for (const auto& [type, overlay] : OrderedMap(overlays)) {
    for (auto holds = std::ranges::count(overlay.users, view); holds > 0; --holds) ReleaseOverlay(type, view);
  }
}

void UIViewManager::ResizeOverlays() {
  for (const auto& [type, overlay] : OrderedMap(overlays)) {
    AdjustOverlaySize(overlay);
    overlay.View->Owner().SendMessage("ScreenSizeChanged");
  }
}

}  // namespace tobrin::views
