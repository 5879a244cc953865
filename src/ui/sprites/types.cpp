/*
 * Registers the atlas, the plain sprite, its variants and the sprite animation in one call.
 */
#include "ui/sprites/types.h"

#include "ui/sprites/sprite_variants.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/sprites/ui_sprite_animation.h"

namespace tobrin::ui {

void RegisterSpriteTypes(TypeRegistry& types) {
  types.Add<UIFilledSprite, UITaperedSprite, UITiledSprite, UIAtlas, UISprite, UISpriteAnimation>();
}

}  // namespace tobrin::ui
