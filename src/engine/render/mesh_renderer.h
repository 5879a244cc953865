#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

// Shows a mesh at its object's place, in every camera that sees the object's layer. Cameras draw by material queue,
// then from far to near, then in the order of the hierarchy.
class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& type);

  // The first material, or null.
  std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // The first material, copied on first use so that changing it affects this renderer alone.
  Material& OwnMaterial();

  Bounds WorldBounds() const { return mesh.LocalBounds().Transformed(Owner().LocalToWorld()); }

  Mesh mesh;
  // One for each submesh; a submesh without one is not drawn.
  std::vector<std::shared_ptr<Material>> materials;

 private:
  std::weak_ptr<Material> ownMaterial;
};

// Shows a whole texture, centred on its object.
class SpriteRenderer : public MeshRenderer {
 public:
  void SetSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
};

}  // namespace tobrin::engine
