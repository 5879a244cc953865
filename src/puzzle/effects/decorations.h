#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "ui/sprites/ui_sprite.h"

// Things that move by themselves. No rule depends on them.
namespace tobrin::puzzle {

// Turns its object with the one swing that all grass shares.
class GrassUpdater final : public Component {
 public:
  // The swing goes on from where it was stopped.
  static void StartUpdate();
  static void StopUpdating();

 private:
  void OnUpdate() override;
};

// Keeps the waves of its materials moving.
class WaterUpdater final : public Component {
 public:
  static void Describe(TypeBuilder<WaterUpdater>& type);

  std::vector<std::shared_ptr<Material>> waterMaterials;

 private:
  void OnLateUpdate() override;
};

// Stars that circle on an ellipse the size of the object's element.
class DizzyStars final : public Component {
 public:
  static void Describe(TypeBuilder<DizzyStars>& type);

  // Makes the stars, once.
  void Initialize();

 private:
  void OnUpdate() override;

  float speed = 1;  // radians a second
  std::string spriteName;
  std::shared_ptr<UIAtlas> atlas;
  int numStars = 5;
  float spriteSize = 50;
  std::vector<Ref<UISprite>> sprites;
};

}  // namespace tobrin::puzzle
