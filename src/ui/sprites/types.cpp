#include "ui/sprites/types.h"

#include "ui/sprites/ui_atlas.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::ui {

void RegisterSpriteTypes(TypeRegistry& types) { types.Add<UIAtlas, UISprite>(); }

}  // namespace tobrin::ui
