#include "engine/skeleton/rig_asset.h"

#include "engine/render/material.h"

namespace tobrin::engine {

const std::shared_ptr<Material>& RigAsset::MaterialFor(const std::shared_ptr<Texture>& texture, SlotBlend blend) {
  std::shared_ptr<Material>& material = materials[{texture.get(), blend}];
  if (!material) {
    material = std::make_shared<Material>(blend == SlotBlend::Additive ? Shader::Additive : Shader::TransparentColored,
                                          texture);
  }
  return material;
}

}  // namespace tobrin::engine
