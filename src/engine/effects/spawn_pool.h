#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace tobrin::engine {

class Template;

// Reuses copies of templates. A copy is told the messages "OnSpawned", once it is active, and "OnDespawned", while it
// still is. Idle copies wait under the pool's object, and are destroyed with it.
class SpawnPool final : public Component {
 public:
  static Ref<SpawnPool> Create(std::string poolName, const Ref<SceneObject>& owner);

  // Makes idle copies until there are that many.
  void Preload(const std::shared_ptr<Template>& source, int amount);

  // The copy is a child of the pool's object, with the template's rotation and scale, at `position` in the world.
  Ref<SceneObject> Spawn(const std::shared_ptr<Template>& source, std::optional<Vec3> position = std::nullopt);
  // False, with nothing done, for an object that is not out of this pool.
  bool Despawn(const Ref<SceneObject>& instance);

  bool IsSpawned(const Ref<SceneObject>& instance) const;
  int SpawnedCount() const;
  int IdleCount(const std::shared_ptr<Template>& source) const;
  // Destroys the idle copies of the template beyond `keep`, those that have waited longest first.
  void TrimIdle(const std::shared_ptr<Template>& source, int keep);
  // Null for an object that this pool did not make.
  std::shared_ptr<Template> TemplateOf(const Ref<SceneObject>& instance) const;

  std::string poolName;

 private:
  struct Copy {
    std::shared_ptr<Template> source;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool spawned = false;
  };

  Ref<SceneObject> MakeCopy(const std::shared_ptr<Template>& source);
  Ref<SceneObject> TakeIdle(const std::shared_ptr<Template>& source);

  std::unordered_map<Ref<SceneObject>, Copy> copies;
  std::unordered_map<const Template*, std::vector<Ref<SceneObject>>> idle;
};

}  // namespace tobrin::engine
