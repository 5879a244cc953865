#pragma once

#include "engine/render/mesh_renderer.h"

namespace tobrin::views {

// A plain rectangle that its camera draws before anything else: a layer's backfill, or the front fill.
class ColorQuad : public MeshRenderer {
 public:
  static Ref<ColorQuad> Create(std::string name, const Ref<SceneObject>& parent, Color color);

  Color GetColor() const { return color; }
  void SetColor(Color newColor);
  void SetSize(Vec2 size) { Owner().SetLocalScale({size, 1}); }

 private:
  Color color;
};

}  // namespace tobrin::views
