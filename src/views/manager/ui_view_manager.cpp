/*
 * Creates the one view manager, finds or makes the pool for a key, puts the view taken from it on
 * a layer, and takes the view back when it is released. A showing by key goes through RequireView,
 * GetView and FindPool to ShowOnNewLayer. ReleaseView ends it by handing the view to its pool or
 * destroying its object. One map holds both sorts of pool, keyed by a class or by a template's
 * name. CreateInstance has to come before Instance, which throws until then.
 */
#include "views/manager/ui_view_manager.h"

#include "base/type_builder.h"
#include "base/type_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "ui/input/ui_camera.h"
#include "views/manager/ui_debug_data.h"

// Showing and pools. The layers, the fades and the overlays have a file each.
namespace tobrin::views {
namespace {

Ref<UIViewManager> instance;

const Type* FindType(std::type_index id) {
  for (const TypeRegistry::Module& module : TypeRegistry::Global().Modules()) {
    for (const Type* type : module.types) {
      if (id == type->id) return type;
    }
  }
  return nullptr;
}

// A key holds either a name or a class, so past the first return std::get cannot throw. For a
// registered class called Shop without a template, the text ends in "no template Views/Shop with a
// Shop on its root".
std::string WhyMissing(const ViewKey& key) {
  if (const auto* name = std::get_if<std::string>(&key)) return fmt::format("No view was added as \"{}\".", *name);
  const std::type_index id = std::get<std::type_index>(key);
  const Type* type = FindType(id);
  if (!type) return fmt::format("The view class {} is not registered.", id.name());
  return fmt::format("There is no template Views/{0} with a {0} on its root.", type->name);
}

}  // namespace

std::shared_ptr<UIViewManager> UIViewManager::CreateInstance(
    std::function<std::string(std::string_view)> localizationFunction, bool recordDebugData, int actionQueueSize,
    float backQuadAlpha) {
  if (recordDebugData) ZunderUIDebugData::Init(actionQueueSize);
  UIHost::localize = std::move(localizationFunction);
  UIHost::logAction = ZunderUIDebugData::LogAction;
  // The host can call this when no manager exists, so HasInstance is tested before instance is
  // dereferenced. A layer owns the key only if its camera is the topmost one with views.
  UIHost::ownsEscapeKey = [](int layer) {
    return HasInstance() && UICamera::FindCameraForLayer(layer).Get() == instance->FindTopMostCameraWithViews().Get();
  };
  instance = SceneObject::Create("_ViewManager")->AddComponent<UIViewManager>();
  instance->BackQuadAlpha = backQuadAlpha;
  IViewHost::current = instance.Get();
  return SharedFrom(*instance);
}

UIViewManager& UIViewManager::Instance() {
  if (!instance.Lock()) throw NullError("There is no view manager yet.");
  return *instance;
}

bool UIViewManager::HasInstance() { return static_cast<bool>(instance); }

Ref<Camera> UIViewManager::CameraOfView(const Ref<UIView>& view) const {
  const Ref<UIViewLayer> layer = GetViewLayerWithView(view);
  return layer ? layer->ViewCamera() : nullptr;
}

// What a showing loads anew, up to the view's appearing, such as the pictures' templates of a celebration, is the
// view's to keep: a screen met once holds no memory once it has gone.
UIViewState UIViewManager::ShowView(const ViewKey& key, ViewParameters initialParameters) {
  // It has to exist before the view is obtained, so that it also covers what loading the view
  // brings in.
  BringingIn showing;
  const Ref<UIView> view = RequireView(key, std::move(initialParameters));
  const UIViewState state = ShowOnNewLayer(view);
  // RequireView never returns an empty view, so this test is for one that went away while it was
  // being shown.
  if (view) view->broughtIn.Add(showing.Take());
  return state;
}

// Shows a view that the caller already holds. No pool is asked for it, so its parameters are
// handed over here rather than by Obtain.
UIViewState UIViewManager::Present(const Ref<UIView>& view, ViewParameters initialParameters) {
  BringingIn showing;
  view->LoadedFromPool(std::move(initialParameters));
  const UIViewState state = ShowOnNewLayer(view);
  OnViewWillAppear.Raise(view);
  if (view) view->broughtIn.Add(showing.Take());
  return state;
}

Ref<UIView> UIViewManager::GetView(const ViewKey& key, ViewParameters parameters) {
  const std::shared_ptr<ViewPool> pool = FindPool(key);
  if (!pool) return nullptr;
  const Ref<UIView> view = pool->Obtain(std::move(parameters));
  OnViewWillAppear.Raise(view);
  return view;
}

void UIViewManager::CloseAll(const std::vector<Ref<UIView>>& exceptTheseViews) {
  ZunderUIDebugData::LogAction("CloseAll");
  // Closing a layer can change layerStack, so the loop walks a reversed copy. With A, B and C
  // shown in that order and B excepted, C closes first, then A.
  for (const Ref<UIViewLayer>& layer : std::vector(layerStack.rbegin(), layerStack.rend())) {
    if (layer->View()->UseBottomViewZone || std::ranges::count(exceptTheseViews, layer->View()) > 0) continue;
    layer->CloseInstantly();
  }
}

void UIViewManager::AddViewFromResources(std::string_view path, bool removeWhenUsed) {
  const auto prefab = Resources::Load<Template>(path);
  const Type* viewType = prefab ? prefab->FindComponentType(TypeOf<UIView>()) : nullptr;
  // The first pool for a class wins: a second call for the same class changes nothing, not even
  // removeWhenUsed.
  if (!viewType || HasViewInStaticPool(viewType->id)) return;
  const auto pool = std::make_shared<ViewPool>(prefab, poolRoot);
  pool->deleteOnUsedOnce = removeWhenUsed;
  pools.emplace(viewType->id, pool);
}

void UIViewManager::RemoveViewFromPooling(std::type_index viewType) {
  const auto found = pools.find(viewType);
  if (found == pools.end()) return;
  // The mark is set even if the pool cannot go yet. ReleaseView reads it when a view comes back
  // and calls this method again, until no view is in use.
  found->second->deleteOnUsedOnce = true;
  // The pool leaves the map before its views are destroyed, so a lookup made meanwhile does not
  // find it. The extracted node keeps it alive until DestroyAll returns.
  if (!found->second->IsInUse()) pools.extract(found).mapped()->DestroyAll();
}

void UIViewManager::AddNewViewToPool(const std::shared_ptr<Template>& view) {
  if (!view->Has(TypeOf<UIView>())) throw ArgumentError(fmt::format("The template {} is no view.", view->name));
  if (!HasViewInDynamicPool(view->name)) pools.emplace(view->name, std::make_shared<ViewPool>(view, poolRoot));
}

void UIViewManager::AddOrReplaceView(const std::shared_ptr<Template>& view) {
  AddNewViewToPool(view);
  // The call above has made sure of the pool, so at() finds it. An existing pool stays the same
  // object and only its template is exchanged.
  pools.at(view->name)->prefab = view;
}

std::vector<std::shared_ptr<Template>> UIViewManager::GetViewsInDynamicPool() const {
  std::vector<std::shared_ptr<Template>> prefabs;
  for (const auto& [key, pool] : pools) {
    if (std::holds_alternative<std::string>(key)) prefabs.push_back(pool->prefab);
  }
  return prefabs;
}

void UIViewManager::OnCreate() {
  currentScreen = Screen::Size();
  poolRoot = SceneObject::Create("_ViewPool", Owner());
  MakeFrontFill();
}

void UIViewManager::OnUpdate() {
  // The height excludes the bottom zone, so a new zone height counts as a screen change on the
  // next update. A screen of 1080 by 1920 with a zone of 120 is compared as 1080 by 1800. The new
  // size is stored before the event, so handlers read it.
  if (const Vec2 screen(AvailableScreenWidth(), AvailableScreenHeight()); screen != currentScreen) {
    currentScreen = screen;
    PlaceFrontFill();
    OnScreenChanged.RaiseGuarded();
    ResizeOverlays();
  }
  // The stored orientation starts as Unknown, so the first known one raises the event too.
  if (currentOrientation != Screen::Orientation()) {
    currentOrientation = Screen::Orientation();
    OnScreenOrientationChanged.RaiseGuarded();
    ResizeOverlays();
  }
}

void UIViewManager::OnDestroy() {
  // Both routines use the layers and pools, so they stop before those are cleared.
  fiber.Terminate();
  fadeFiber.Terminate();
  layerStack.clear();
  overlays.Clear();
  pools.clear();
}

std::shared_ptr<ViewPool> UIViewManager::FindPool(const ViewKey& key) {
  // Only a class can be looked up in the catalog, which is built at the first miss. A name without
  // a pool gives null.
  if (const auto* id = std::get_if<std::type_index>(&key); id && !pools.contains(key)) {
    if (!catalog) catalog.emplace();
    const Type* type = FindType(*id);
    if (const auto path = type ? catalog->FindPath(*type) : std::nullopt) {
      AddViewFromResources(*path, false);
      // The pool is filed under the class found on the template, which need not be the requested
      // one, hence the new search. The mark lets ReleaseView drop the pool once it holds no
      // copies.
      if (const auto added = pools.find(key); added != pools.end()) added->second->foundInCatalog = true;
    }
  }
  const auto found = pools.find(key);
  return found == pools.end() ? nullptr : found->second;
}

Ref<UIView> UIViewManager::RequireView(const ViewKey& key, ViewParameters parameters) {
  const Ref<UIView> view = GetView(key, std::move(parameters));
  if (!view) throw KeyError(WhyMissing(key));
  return view;
}

UIViewState UIViewManager::ShowOnNewLayer(const Ref<UIView>& view) {
  const Ref<UIViewLayer> layer = ObtainLayer(view);
  // The state is tied to the release event before the view is shown, because showing can already
  // lead to its closing.
  const UIViewState state(*view, OnViewWillRelease);
  layer->ShowView();
  OnViewStackPush.Raise(view);
  return state;
}

void UIViewManager::ReleaseView(const Ref<UIView>& view) {
  ReleaseViewFromOverlays(view);
  OnViewWillRelease.RaiseGuarded(view);
  view->broughtIn.LetGo();
  // The pool of the class is asked first, then the one under the view's name. Release returns
  // false for a view the pool does not take, and the next key is tried.
  for (const ViewKey& key : {ViewKey(view->GetType().id), ViewKey(view->Name())}) {
    const auto found = pools.find(key);
    const std::shared_ptr<ViewPool> pool = found == pools.end() ? nullptr : found->second;
    if (!pool || !pool->Release(view)) continue;
    if (pool->deleteOnUsedOnce) {
      RemoveViewFromPooling(view->GetType().id);
    } else if (pool->foundInCatalog && pool->HoldsNone()) {
      // A view of the game's own that keeps no copies is read again for its next showing, which makes its copy anyway:
      // its template would otherwise stay for the rest of the run. Its unloading may have shown views of its own.
      Resources::Library().StopKeeping(*pool->prefab);
      // The pool is searched for again because the earlier iterator may no longer be valid. A
      // different pool that has taken the key since then is left alone.
      if (const auto again = pools.find(key); again != pools.end() && again->second == pool) pools.erase(again);
    }
    return;
  }
  // No pool takes it back: it was made for this one showing (a notice from its template, a progress view), and was
  // left in the scene after every showing otherwise.
  view->Owner().Destroy();
}

}  // namespace tobrin::views
