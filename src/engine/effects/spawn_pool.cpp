/*
 * Hands out copies of templates and takes them back for reuse. Each copy has a record in `copies`
 * from MakeCopy on, with its template, its first local transform and whether it is out; `idle`
 * lists the waiting ones by template. Spawn takes from that list or makes a copy, and Despawn
 * returns it. Users may destroy copies themselves, so references in both containers can be empty
 * and are tested before use.
 */
#include "engine/effects/spawn_pool.h"

#include <algorithm>

#include "engine/assets/template.h"

namespace tobrin::engine {

Ref<SpawnPool> SpawnPool::Create(std::string poolName, const Ref<SceneObject>& owner) {
  const Ref<SpawnPool> pool = owner->AddComponent<SpawnPool>();
  pool->poolName = std::move(poolName);
  return pool;
}

void SpawnPool::Preload(const std::shared_ptr<Template>& source, int amount) {
  while (std::ssize(idle[source.get()]) < amount) idle[source.get()].push_back(MakeCopy(source));
}

Ref<SceneObject> SpawnPool::Spawn(const std::shared_ptr<Template>& source, std::optional<Vec3> position) {
  const Ref<SceneObject> instance = TakeIdle(source);
  Copy& copy = copies.at(instance);
  copy.spawned = true;
  instance->SetParent(Owner(), Keep::Local);
  // The last user may have moved, turned or scaled the copy, so its first transform is put back. A
  // world position is applied afterwards, or this would overwrite it.
  instance->SetLocalPosition(copy.position);
  instance->SetLocalRotation(copy.rotation);
  instance->SetLocalScale(copy.scale);
  if (position) instance->SetPosition(*position);
  instance->SetActive(true);
  instance->BroadcastMessage("OnSpawned");
  return instance;
}

bool SpawnPool::Despawn(const Ref<SceneObject>& instance) {
  if (!IsSpawned(instance)) return false;
  // Cleared before the message, so a handler that despawns the same copy again gets false. The
  // copy joins the idle list last, so a handler that spawns cannot be given it midway.
  copies.at(instance).spawned = false;
  instance->BroadcastMessage("OnDespawned");
  instance->SetActive(false);
  instance->SetParent(Owner(), Keep::Local);
  idle[copies.at(instance).source.get()].push_back(instance);
  return true;
}

bool SpawnPool::IsSpawned(const Ref<SceneObject>& instance) const {
  const auto copy = copies.find(instance);
  return instance && copy != copies.end() && copy->second.spawned;
}

int SpawnPool::SpawnedCount() const {
  return std::ranges::count_if(copies, [](const auto& entry) { return entry.first && entry.second.spawned; });
}

int SpawnPool::IdleCount(const std::shared_ptr<Template>& source) const {
  const auto waiting = idle.find(source.get());
  return waiting == idle.end() ? 0 : static_cast<int>(std::ranges::count_if(waiting->second, [](const auto& copy) {
    return static_cast<bool>(copy);
  }));
}

void SpawnPool::TrimIdle(const std::shared_ptr<Template>& source, int keep) {
  const auto waiting = idle.find(source.get());
  if (waiting == idle.end()) return;
  std::vector<Ref<SceneObject>>& copiesWaiting = waiting->second;
  std::erase_if(copiesWaiting, [](const Ref<SceneObject>& copy) { return !copy; });  // destroyed by their users
  // With 5 waiting and 2 to keep, the first 3 go; a negative `keep` counts as 0.
  const auto surplus = std::ssize(copiesWaiting) - std::max(keep, 0);
  if (surplus <= 0) return;
  // Copies are taken from the back, so the front holds those that have waited longest.
  for (auto copy = copiesWaiting.begin(); copy != copiesWaiting.begin() + surplus; ++copy) {
    // Otherwise the record would linger until MakeCopy next clears out the destroyed ones.
    copies.erase(*copy);
    (*copy)->Destroy();
  }
  copiesWaiting.erase(copiesWaiting.begin(), copiesWaiting.begin() + surplus);
}

std::shared_ptr<Template> SpawnPool::TemplateOf(const Ref<SceneObject>& instance) const {
  const auto copy = copies.find(instance);
  return copy == copies.end() ? nullptr : copy->second.source;
}

Ref<SceneObject> SpawnPool::MakeCopy(const std::shared_ptr<Template>& source) {
  if (!source) throw NullError("The pool \"" + poolName + "\" needs a template to make a copy of.");
  std::erase_if(copies, [](const auto& entry) { return !entry.first; });  // destroyed by their users
  const Ref<SceneObject> instance = source->InstantiateInactive(Owner());
  copies.emplace(instance, Copy{source, instance->LocalPosition(), instance->LocalRotation(), instance->LocalScale()});
  return instance;
}

Ref<SceneObject> SpawnPool::TakeIdle(const std::shared_ptr<Template>& source) {
  for (auto& waiting = idle[source.get()]; !waiting.empty();) {
    const Ref<SceneObject> instance = waiting.back();
    waiting.pop_back();
    // Empty references are dropped on the way until a living copy turns up.
    if (instance) return instance;
  }
  return MakeCopy(source);
}

}  // namespace tobrin::engine
