/*
 * Adds the atlas, sprite, template and text asset classes to the registry it is given.
 */
#include "engine/assets/types.h"

#include "engine/assets/atlas.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"

namespace tobrin::engine {

void RegisterAssetTypes(TypeRegistry& types) { types.Add<Atlas, Sprite, Template, TextAsset>(); }

}  // namespace tobrin::engine
