#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/scrolling/ui_scrollable_panel.h"

namespace tobrin::engine {
class Template;
}

namespace tobrin::ui {

// Lends out copies of templates, and keeps those that come back below its own object for the next time.
class SpawnPool : public Component {
 public:
  Ref<SceneObject> Spawn(const std::shared_ptr<Template>& source, const Ref<SceneObject>& parent);
  void Despawn(const Ref<SceneObject>& object);

 private:
  struct Copy {
    std::shared_ptr<Template> source;
    Ref<SceneObject> object;
    bool isFree = false;
  };

  std::vector<Copy> copies;
};

// An empty cell of a list that borrows its real content only while it is in sight.
class CellStub : public Component {
 public:
  using CellInitializer = std::function<void(SceneObject& spawned, const Any& dataKey)>;

  void Init(Ref<SpawnPool> pool, UIScrollablePanel& list, Any dataKey, std::shared_ptr<Template> cell,
            CellInitializer onCellInit);
  void Spawn();
  void Despawn();

 private:
  void OnCellVisibilityChanged(UIElement& element, bool visible);

  Ref<SpawnPool> spawnPool;
  Any dataUniqueKey;
  std::shared_ptr<Template> cellTemplate;
  CellInitializer onCellInitialize;
  Ref<SceneObject> spawnedObject;
};

// Switches a cell of a board on and off.
class CellEditor : public Component {
 public:
  static void Describe(TypeBuilder<CellEditor>& type);

  bool Exists() const { return Owner().IsActiveSelf(); }

  Ref<SceneObject> board;
};

}  // namespace tobrin::ui
