/*
 * Lends out copies of templates and takes them back for reuse, keyed by the template's address.
 * Get and Put move copies between their users and an idle list per template, and count those out.
 * Trim weighs the two against each other and destroys the surplus.
 */
#include "map/streaming/map_element_pool.h"

#include <algorithm>
#include <utility>

namespace tobrin::map {

Ref<SceneObject> MapElementPool::Get(const engine::Template& prefab, const Ref<SceneObject>& parent) {
  Copies& copies = byTemplate[&prefab];
  ++copies.out;
  while (!copies.idle.empty()) {
    Ref<SceneObject> object = copies.idle.back();
    copies.idle.pop_back();
    if (!object) continue;  // destroyed by its users
    object->SetParent(parent, Keep::Local);
    object->SetActive(true);
    return object;
  }
  return prefab.Instantiate(parent);
}

void MapElementPool::Put(const engine::Template& prefab, const Ref<SceneObject>& object) {
  Copies& copies = byTemplate[&prefab];
  // A null object still counts as returned, because its users destroyed the copy. The floor of 0
  // holds when Put runs more often than Get.
  copies.out = std::max(copies.out - 1, 0);
  if (!object) return;
  object->SetActive(false);
  if (holder) object->SetParent(holder, Keep::Local);
  copies.idle.push_back(object);
  untrimmed = true;
}

void MapElementPool::Trim() {
  if (!std::exchange(untrimmed, false)) return;
  for (auto& [prefab, copies] : byTemplate) {
    std::erase_if(copies.idle, [](const Ref<SceneObject>& object) { return !object; });
    // With 5 idle and 2 out the surplus is 3: the three at the front go, the two put back last
    // stay.
    const auto surplus = std::ssize(copies.idle) - copies.out;
    if (surplus <= 0) continue;
    for (auto object = copies.idle.begin(); object != copies.idle.begin() + surplus; ++object) (*object)->Destroy();
    copies.idle.erase(copies.idle.begin(), copies.idle.begin() + surplus);
  }
}

int MapElementPool::IdleCount() const {
  int count = 0;
  for (const auto& [prefab, copies] : byTemplate) {
    count += static_cast<int>(std::ranges::count_if(copies.idle, [](const auto& object) { return !!object; }));
  }
  return count;
}

int MapElementPool::OutCount(const engine::Template& prefab) const {
  const auto found = byTemplate.find(&prefab);
  return found == byTemplate.end() ? 0 : found->second.out;
}

}  // namespace tobrin::map
