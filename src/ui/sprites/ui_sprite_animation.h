#pragma once

#include <string>
#include <vector>

#include "ui/sprites/ui_sprite.h"

namespace tobrin::ui {

// A flip-book: takes a sprite round all the names in its atlas that start with a prefix.
class UISpriteAnimation : public Component {
 public:
  static void Describe(TypeBuilder<UISpriteAnimation>& type);

  const std::string& NamePrefix() const { return namePrefix; }
  void RebuildSpriteList();

  int framesPerSecond = 30;  // at 0, a picture each frame

 private:
  void OnFirstFrame() override { RebuildSpriteList(); }
  void OnUpdate() override;

  std::string namePrefix;
  Ref<UISprite> sprite;  // its object's, unless given
  std::vector<std::string> spriteNames;
  size_t index = 0;
  float delta = 0;
};

}  // namespace tobrin::ui
