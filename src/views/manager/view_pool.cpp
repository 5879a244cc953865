/*
 * Keeps copies of a view's template for reuse, and finds templates by view class. A copy moves
 * from `available` to `used` in `Obtain` and back in `Release`, and a failed load or a
 * `PoolingAmount` of 0 ends in its destruction instead.
 */
#include "views/manager/view_pool.h"

#include <filesystem>

#include "base/diagnostics.h"
#include "engine/assets/resources.h"
#include "ui/settings/ui_project_settings.h"

namespace tobrin::views {
namespace {

// The registry may give a whole file path, of which the part after "Resources/" counts.
std::string ToResourcePath(std::string_view assetPath) {
  constexpr std::string_view kFolder = "Resources/";
  // "Game/Resources/Views/Shop.template" becomes "Views/Shop"; a path without the folder loses
  // only its extension.
  if (const size_t start = assetPath.rfind(kFolder); start != assetPath.npos) {
    assetPath.remove_prefix(start + kFolder.size());
  }
  return std::filesystem::path(assetPath).replace_extension();
}

}  // namespace

ViewPool::ViewPool(std::shared_ptr<Template> prefab, Ref<SceneObject> root) : prefab(std::move(prefab)), root(root) {
  // The amount can only be read from a copy, so one is made first, even for an amount of 0. An
  // amount of 3 then adds two more.
  MakeInstance();
  for (int more = available.front()->PoolingAmount - 1; more > 0; --more) MakeInstance();
}

Ref<UIView> ViewPool::Obtain(ViewParameters parameters) {
  if (available.empty()) MakeInstance();
  const Ref<UIView> view = available.front();
  available.pop_front();
  // Counted as used before it loads, so that `Release` already accepts it during the load.
  used.push_back(view);
  try {
    view->Owner().SetActive(true);
    view->LoadedFromPool(std::move(parameters));
  } catch (...) {
    std::erase(used, view);
    view->Owner().Destroy();
    throw;
  }
  return view;
}

bool ViewPool::Release(const Ref<UIView>& view) {
  // A second release of the same view also ends here, so it cannot enter `available` twice.
  if (std::erase(used, view) == 0) return false;
  Guarded([&] { view->ReleasedToPool(); });
  SceneObject& object = view->Owner();
  object.SetActive(false);
  object.SetParent(root, Keep::Local);
  if (view->PoolingAmount == 0) {
    object.Destroy();
    return true;
  }
  // The next showing may come without the animation that would undo this one's exit.
  object.SetLocalScale(Vec3(1));
  available.push_back(view);
  return true;
}

// The pool must not be asked for views afterwards, as `MakeInstance` needs the template dropped
// here.
void ViewPool::DestroyAll() {
  used.insert(used.end(), available.begin(), available.end());
  available.clear();
  for (const Ref<UIView>& view : std::exchange(used, {})) {
    if (view) view->Owner().Destroy();
  }
  prefab.reset();
  Resources::UnloadUnusedAssets();
}

void ViewPool::MakeInstance() {
  const Ref<SceneObject> copy = prefab->InstantiateInactive(root);
  copy->SetLocalPosition({});
  available.push_back(copy->GetComponent<UIView>());
}

ViewCatalog::ViewCatalog() {
  for (const std::filesystem::path file : Resources::Library().FilesBelow("Views")) {
    if (file.extension() != ".template") continue;
    // The first file of a name keeps its entry; later ones are only reported.
    const auto [entry, isNew] = paths.emplace(file.stem(), std::filesystem::path(file).replace_extension());
    if (!isNew) ReportError(fmt::format("Two views have one name: {} and {}.", entry->second, file.string()));
  }
}

// The registry is asked by full name and wins over the files, which are known by the short name.
std::optional<std::string> ViewCatalog::FindPath(const Type& viewType) const {
  if (const auto settings = UIProjectSettings::Get()) {
    const ViewInfo* info = settings->SettingsData().FindInfoWithType(viewType.fullName);
    if (info) return ToResourcePath(info->AssetPath);
  }
  const auto found = paths.find(viewType.name);
  return found == paths.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace tobrin::views
