/*
 * Opens the registry module "Engine" and fills it by calling one folder's registration after
 * another.
 */
#include "engine/assets/types.h"

#include "engine/audio/types.h"
#include "engine/effects/types.h"
#include "engine/input/types.h"
#include "engine/render/types.h"
#include "engine/scene/component.h"
#include "engine/skeleton/types.h"
#include "engine/text/types.h"
#include "engine/types.h"
#include "engine/video/types.h"

namespace tobrin::engine {

void RegisterEngineTypes(TypeRegistry& types) {
  types.BeginModule("Engine");
  // Component goes in before the folders' types, some of which, such as VideoPlayer, name it as
  // their base.
  types.Add<SceneObject, Component>();
  RegisterAssetTypes(types);
  RegisterRenderTypes(types);
  RegisterInputTypes(types);
  RegisterAudioTypes(types);
  RegisterTextTypes(types);
  RegisterEffectTypes(types);
  RegisterSkeletonTypes(types);
  RegisterVideoTypes(types);
}

}  // namespace tobrin::engine
