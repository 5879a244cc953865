/*
 * Gives a renderer a first material that can be shared or its own, and builds a sprite as one
 * textured quad.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/texture.h"

namespace tobrin::engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Base<Component>().Property("material", &MeshRenderer::SharedMaterial, &MeshRenderer::SetSharedMaterial,
                                  MayBeEmpty{});
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials.empty()) materials.emplace_back();
  materials.front() = std::move(material);
}

Material& MeshRenderer::OwnMaterial() {
  const std::shared_ptr<Material> current = SharedMaterial();
  // The weak pointer remembers the last copy made here, so a material set from outside since then
  // is copied again.
  if (!current || current != ownMaterial.lock()) {
    SetSharedMaterial(current ? current->Clone() : std::make_shared<Material>());
    ownMaterial = materials.front();
  }
  return *materials.front();
}

void SpriteRenderer::SetSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
  mesh.Clear();
  // A texture of 200 by 100 pixels at 100 per unit gives a quad of 2 by 1.
  if (texture) mesh.AddQuad(Rect::FromCenter({}, Vec2(texture->Width(), texture->Height()) / pixelsPerUnit));
  OwnMaterial().mainTexture = std::move(texture);
}

}  // namespace tobrin::engine
