#pragma once

#include <map>
#include <vector>

#include "engine/assets/template.h"
#include "engine/scene/scene_object.h"

namespace tobrin::map {

// A map's own copies of its local templates, handed out and taken back. Trimmed once the map has settled, it keeps of
// each template no more idle copies than it has out, the last ones put back: the templates in view serve a scroll
// about the stretch in view, and those of a stretch left behind go.
class MapElementPool {
 public:
  // Idle copies wait, inactive, under the holder.
  explicit MapElementPool(Ref<SceneObject> holder) : holder(std::move(holder)) {}

  // An idle copy, the last one put back, or a new one; active, under `parent`.
  Ref<SceneObject> Get(const engine::Template& prefab, const Ref<SceneObject>& parent);
  void Put(const engine::Template& prefab, const Ref<SceneObject>& object);
  // Destroys the idle copies beyond each template's copies out, those that have waited longest first.
  void Trim();

  int IdleCount() const;
  int OutCount(const engine::Template& prefab) const;

 private:
  struct Copies {
    std::vector<Ref<SceneObject>> idle;  // the last one put back at the end
    int out = 0;
  };

  Ref<SceneObject> holder;
  std::map<const engine::Template*, Copies> byTemplate;
  bool untrimmed = false;  // something was put back since the last trim
};

}  // namespace tobrin::map
