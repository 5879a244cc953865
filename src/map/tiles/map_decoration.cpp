#include "map/tiles/map_decoration.h"

#include "ui/common/serialize_property.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::map {

void MapDecoration::Describe(TypeBuilder<MapDecoration>& type) {
  type.Property("Sprite", &MapDecoration::Sprite, &MapDecoration::SetSprite, ui::SerializeProperty{});
}

void MapDecoration::SetSprite(std::string name) {
  sprite = std::move(name);
  Apply();
}

void MapDecoration::Apply() {
  if (sprite.empty() || !created) return;
  const Ref<ui::UISprite> picture = GetComponent<ui::UISprite>();
  if (!picture) return;
  picture->SetSpriteName(sprite);
}

}  // namespace tobrin::map
