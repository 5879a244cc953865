/*
 * Keeps the open views as a stack of layers, each with its own render layer number. Main-zone
 * views take rising numbers from `kFirst`, skipping `kBottomZone`, which goes to bottom-zone
 * views. `ObtainLayer` adds a view and `ReleaseLayer` takes it out, and both tell the main view on
 * top about the focus. Gaps in the numbers stay until `NextMainLayer` reaches the bottom zone and
 * has `SortAndUpdateCurrentLayers` close them.
 */
#include "base/type_builder.h"
#include "engine/render/camera.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_debug_data.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {
namespace {

bool IsInMainZone(const Ref<UIViewLayer>& layer) { return !layer->View()->UseBottomViewZone; }

// No two cameras may share a render layer, or each would draw the other's view.
int LayerAbove(int layer) { return layer + 1 == ViewLayers::kBottomZone ? layer + 2 : layer + 1; }

}  // namespace

Ref<UIView> UIViewManager::GetAtIndex(int index) const {
  return index < StackCount() ? layerStack.at(index)->View() : nullptr;
}

std::vector<std::string> UIViewManager::GetViewNameStack() const {
  std::vector<std::string> names;
  for (const Ref<UIViewLayer>& layer : layerStack) names.push_back(layer->View() ? layer->View()->Name() : "null");
  return names;
}

// Searches from the end of the stack, past bottom-zone layers, and gives null when no main view is
// open.
Ref<UIViewLayer> UIViewManager::TopLayer() const {
  const auto top = std::find_if(layerStack.rbegin(), layerStack.rend(), IsInMainZone);
  return top == layerStack.rend() ? nullptr : *top;
}

Ref<UIView> UIViewManager::GetTopLayerView() const {
  const Ref<UIViewLayer> top = TopLayer();
  return top ? top->View() : nullptr;
}

bool UIViewManager::AnyViewsAnimating() const {
  return std::ranges::any_of(layerStack, [](const Ref<UIViewLayer>& layer) {
    return layer->GetAnimationState() != UIViewLayer::AnimationState::None;
  });
}

Ref<UIViewLayer> UIViewManager::GetViewLayerWithView(const Ref<UIView>& view) const {
  const auto found = std::ranges::find(layerStack, view, &UIViewLayer::View);
  return found == layerStack.end() ? nullptr : *found;
}

Ref<UICamera> UIViewManager::FindCameraFromObjectLayer(int objectLayer) const {
  const int index = IndexOfLayer(objectLayer);
  return index < 0 ? nullptr : layerStack[index]->GetUICamera();
}

Ref<UICamera> UIViewManager::FindTopMostCameraWithViews() const {
  return layerStack.empty() ? nullptr : layerStack.back()->GetUICamera();
}

Ref<Camera> UIViewManager::GetCamera() const {
  const Ref<UIViewLayer> top = TopLayer();
  return top ? top->ViewCamera() : nullptr;
}

Ref<UIViewLayer> UIViewManager::ObtainLayer(const Ref<UIView>& view) {
  if (!view->GetElement()) throw ArgumentError(fmt::format("The view {} has no UIElement.", view->Name()));
  if (GetViewLayerWithView(view)) throw ArgumentError(fmt::format("The view {} is shown already.", view->Name()));
  ZunderUIDebugData::LogAction("Obtain:" + view->Name());
  // Throws when the numbers run out, so it comes before the layer's object is made and before the
  // stack grows.
  const int number = view->UseBottomViewZone ? ViewLayers::kBottomZone : NextMainLayer();
  const Ref<UIViewLayer> layer = SceneObject::Create("ViewLayer", Owner())->AddComponent<UIViewLayer>();
  layer->Initialize(*this, view, number);
  // Sent before the push, while the top is still the view about to be covered.
  SendFocusToTop("ViewLostFocus", *view);
  layerStack.push_back(layer);
  PlaceFrontFill();
  return layer;
}

void UIViewManager::MoveLayerToTop(const Ref<UIViewLayer>& layer) {
  ZunderUIDebugData::LogAction("MoveToTop:" + layer->View()->Name());
  if (layer->CameraLayer() == HighestMainLayer()) return;
  layer->ChangeLayer(NextMainLayer());
  PlaceFrontFill();
}

void UIViewManager::SortAndUpdateCurrentLayers() {
  // In ascending order each main layer moves to its own number or a lower one that is already
  // free, so no two of them meet on the way.
  std::ranges::stable_sort(layerStack, {}, &UIViewLayer::CameraLayer);
  int number = ViewLayers::kFirst - 1;
  for (const Ref<UIViewLayer>& layer : layerStack) {
    if (IsInMainZone(layer)) layer->ChangeLayer(number = LayerAbove(number));
  }
}

int UIViewManager::IndexOfLayer(int objectLayer) const {
  const auto found = std::ranges::find(layerStack, objectLayer, &UIViewLayer::CameraLayer);
  return found == layerStack.end() ? -1 : static_cast<int>(found - layerStack.begin());
}

int UIViewManager::HighestMainLayer() const {
  // One below the first number, so that numbering starts at `kFirst` when no main view is open.
  int highest = ViewLayers::kFirst - 1;
  for (const Ref<UIViewLayer>& layer : layerStack) {
    if (IsInMainZone(layer)) highest = std::max(highest, layer->CameraLayer());
  }
  return highest;
}

int UIViewManager::NextMainLayer() {
  // With `kFirst` 3 and `kBottomZone` 10, say, layers 4, 7 and 9 become 3, 4 and 5, and the next
  // is 6. Had there been no gaps and 9 stayed the highest, the next would be 11.
  if (HighestMainLayer() + 1 >= ViewLayers::kBottomZone) SortAndUpdateCurrentLayers();
  const int number = LayerAbove(HighestMainLayer());
  if (number > ViewLayers::kLast) throw InvalidOperationError("Too many views are open.");
  return number;
}

void UIViewManager::ReleaseLayer(const Ref<UIViewLayer>& layer) {
  const Ref<UIView> view = layer->View();
  ZunderUIDebugData::LogAction("Release:" + view->Name());
  // Needs the layer still in the stack: a view that holds an overlay twice may remain its last
  // user after the first release, and `PlaceOverlay` then looks up its layer.
  ReleaseViewFromOverlays(view);
  std::erase(layerStack, layer);
  // A new layer may take its number before the end of the frame, and must not find this camera there.
  layer->ViewCamera()->cullingMask = layer->GetUICamera()->eventReceiverMask = 0;
  layer->ViewCamera()->Owner().SetActive(false);
  // After the erase, so that the view now on top gets it.
  SendFocusToTop("ViewGotFocus", *view);
  OnViewStackPop.RaiseGuarded(view);
  layer->Owner().Destroy();
}

// A bottom-zone view neither takes nor gives back focus, so the main view on top hears nothing of
// it.
void UIViewManager::SendFocusToTop(std::string_view message, const UIView& cause) const {
  const Ref<UIView> top = GetTopLayerView();
  if (top && !top->IgnoreFocus && !cause.UseBottomViewZone) top->Owner().BroadcastMessage(message);
}

}  // namespace tobrin::views
