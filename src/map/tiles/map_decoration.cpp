/*
 * Keeps a sprite name and a size for a placed picture and passes them on to the sprite and the
 * element on the same object. The setters may run before creation and in any order: they store
 * their value, and the apply step waits until the object is created and a name is set.
 */
#include "map/tiles/map_decoration.h"

#include "ui/common/serialize_property.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::map {

void MapDecoration::Describe(TypeBuilder<MapDecoration>& type) {
  type.Base<Component>()
      .Property("Sprite", &MapDecoration::Sprite, &MapDecoration::SetSprite, ui::SerializeProperty{})
      .Property("Width", &MapDecoration::Width, &MapDecoration::SetWidth, ui::SerializeProperty{})
      .Property("Height", &MapDecoration::Height, &MapDecoration::SetHeight, ui::SerializeProperty{});
}

void MapDecoration::SetSprite(std::string name) {
  sprite = std::move(name);
  Apply();
}

void MapDecoration::SetWidth(float value) {
  width = value;
  Apply();
}

void MapDecoration::SetHeight(float value) {
  height = value;
  Apply();
}

void MapDecoration::Apply() {
  if (sprite.empty() || !created) return;
  const Ref<ui::UISprite> picture = GetComponent<ui::UISprite>();
  if (!picture) return;
  picture->SetSpriteName(sprite);
  // A width of 80 with the height still 0 sets no size; a later height of 60 sets 80 by 60.
  if (width > 0 && height > 0) {
    if (const Ref<ui::UIElement> element = ui::GetElement(*this)) element->SetSize({width, height});
  }
}

}  // namespace tobrin::map
