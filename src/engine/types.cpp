#include "engine/types.h"

#include "engine/scene/component.h"

namespace tobrin::engine {

void RegisterEngineTypes(TypeRegistry& types) {
  types.BeginModule("Engine");
  types.Add<SceneObject, Component>();
}

}  // namespace tobrin::engine
