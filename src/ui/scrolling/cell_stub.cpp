/*
 * Fills the cells of a list with pooled copies of a template while they are visible. `Init`
 * subscribes a stub to its list's visibility event, which makes it borrow a copy from the
 * `SpawnPool` or give it back. The pool records its copies, lent or free, and reuses a free one
 * only for the same template.
 */
#include "ui/scrolling/cell_stub.h"

#include "engine/assets/template.h"

namespace tobrin::ui {

Ref<SceneObject> SpawnPool::Spawn(const std::shared_ptr<Template>& source, const Ref<SceneObject>& parent) {
  // Records whose object is gone go first, so that the search below cannot hand out an empty
  // reference.
  std::erase_if(copies, [](const Copy& copy) { return !copy.object; });
  const auto spare =
      std::ranges::find_if(copies, [&](const Copy& copy) { return copy.isFree && copy.source == source; });
  Copy& copy = spare != copies.end() ? *spare : copies.emplace_back(Copy{source, source->InstantiateInactive()});
  copy.isFree = false;
  // Held apart from `copy`, which would dangle if activating the object led to another spawn that
  // grew the vector.
  const Ref<SceneObject> object = copy.object;
  object->SetParent(parent, Keep::Local);
  object->SetActive(true);
  return object;
}

void SpawnPool::Despawn(const Ref<SceneObject>& object) {
  object->SetActive(false);
  object->SetParent(Owner(), Keep::Local);
  for (Copy& copy : copies) copy.isFree |= copy.object == object;
}

void CellStub::Init(Ref<SpawnPool> pool, UIScrollablePanel& list, Any dataKey, std::shared_ptr<Template> cell,
                    CellInitializer onCellInit) {
  spawnPool = std::move(pool);
  dataUniqueKey = std::move(dataKey);
  cellTemplate = std::move(cell);
  onCellInitialize = std::move(onCellInit);
  // Keeps a repeated `Init` with the same list from subscribing twice.
  list.OnCellVisibilityChanged.Remove(this);
  list.OnCellVisibilityChanged.Add(this, &CellStub::OnCellVisibilityChanged);
}

void CellStub::Spawn() {
  if (spawnedObject) return;
  spawnedObject = spawnPool->Spawn(cellTemplate, Owner());
  GetElement(*spawnedObject)->SetSizeAndDoLayout(GetElementSize(*this));
  spawnedObject->SetLayerRecursively(Owner().Layer());
  if (onCellInitialize) onCellInitialize(*spawnedObject, dataUniqueKey);
}

void CellStub::Despawn() {
  if (const Ref<SceneObject> object = std::exchange(spawnedObject, nullptr); object && spawnPool)
    spawnPool->Despawn(object);
}

void CellStub::OnCellVisibilityChanged(UIElement& element, bool visible) {
  // The list reports all its cells to each stub, so a stub answers only for its own object.
  if (&element.Owner() == &Owner()) visible ? Spawn() : Despawn();
}

void CellEditor::Describe(TypeBuilder<CellEditor>& type) {
  type.Base<Component>().Field("owner", &CellEditor::board, MayBeEmpty());
}

}  // namespace tobrin::ui
