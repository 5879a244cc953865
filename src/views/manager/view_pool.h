#pragma once

#include <deque>

#include "engine/assets/template.h"
#include "views/view/ui_view.h"

namespace tobrin::views {

// The copies of one view's template. It grows as needed.
class ViewPool {
 public:
  // Makes the template's `PoolingAmount` copies, which wait below `root`.
  ViewPool(std::shared_ptr<Template> prefab, Ref<SceneObject> root);

  // An active copy that has been through ViewLoad. One that fails there is destroyed.
  Ref<UIView> Obtain(ViewParameters parameters);
  // False for a view that was not obtained here.
  bool Release(const Ref<UIView>& view);
  bool IsInUse() const { return !used.empty(); }
  // No copy of the view is on show or waits.
  bool HoldsNone() const { return used.empty() && available.empty(); }
  void DestroyAll();

  std::shared_ptr<Template> prefab;
  bool deleteOnUsedOnce = false;
  // Registered by the manager itself from the catalog, which finds the same template again.
  bool foundInCatalog = false;

 private:
  void MakeInstance();

  std::deque<Ref<UIView>> available;
  std::vector<Ref<UIView>> used;
  Ref<SceneObject> root;
};

// Finds a view's template by its class: in the project settings' registry, or else as the file of the class's name
// anywhere below templates/Views/.
class ViewCatalog {
 public:
  ViewCatalog();

  std::optional<std::string> FindPath(const Type& viewType) const;
  // By name.
  const std::map<std::string, std::string>& Paths() const { return paths; }

 private:
  std::map<std::string, std::string> paths;
};

}  // namespace tobrin::views
