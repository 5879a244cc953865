#pragma once

#include <string>

#include "engine/scene/component.h"

namespace tobrin::map {

// A placed picture of the map's scenery (a palm, a stall, a starfish) from the atlas "Map": one template serves
// every such element, and the element's data names the sprite.
class MapDecoration : public Component {
 public:
  static void Describe(TypeBuilder<MapDecoration>& type);

  const std::string& Sprite() const { return sprite; }
  void SetSprite(std::string name);
  // The picture's size in layout units; 0 leaves the sprite's own.
  float Width() const { return width; }
  void SetWidth(float value);
  float Height() const { return height; }
  void SetHeight(float value);

 protected:
  void OnCreate() override {
    created = true;
    Apply();
  }

 private:
  void Apply();

  std::string sprite;
  float width = 0, height = 0;
  bool created = false;
};

}  // namespace tobrin::map
