/*
 * Turns the bytes of a baked rig into a shared asset and hands out materials for drawing it.
 * Loading resolves pictures through the asset library; drawing later asks for a material by
 * texture and blend, and the asset keeps what it made for the next request.
 */
#include "engine/skeleton/rig_asset.h"

#include "engine/assets/asset_library.h"
#include "engine/assets/atlas.h"
#include "engine/render/material.h"
#include "engine/skeleton/skeleton_reader.h"

namespace tobrin::engine {
namespace {

std::shared_ptr<Asset> LoadRig(const AssetFile& file) {
  const auto findSprite = [&](const std::string& path) -> std::optional<AttachmentImage> {
    const auto sprite = std::static_pointer_cast<Sprite>(file.library.LoadDependency(path, TypeOf<Sprite>()));
    const std::shared_ptr<Material> page = sprite ? sprite->GetMaterial() : nullptr;
    // Without a material there is no texture to show; the reader turns this empty result into a
    // FormatError.
    if (!page) return std::nullopt;
    return AttachmentImage{page->mainTexture, sprite->uv};
  };
  return std::make_shared<RigAsset>(ReadSkeleton(file.bytes, findSprite));
}

}  // namespace

void RigAsset::Describe(TypeBuilder<RigAsset>& type) { type.Base<Asset>().Mark(AssetFormat{".skel", &LoadRig}); }

const std::shared_ptr<Material>& RigAsset::MaterialFor(const std::shared_ptr<Texture>& texture, SlotBlend blend) {
  // A new pair inserts an empty pointer, which is filled below. The returned reference stays valid
  // as the map grows.
  std::shared_ptr<Material>& material = materials[{texture.get(), blend}];
  if (!material) {
    material = std::make_shared<Material>(blend == SlotBlend::Additive ? Shader::Additive : Shader::TransparentColored,
                                          texture);
  }
  return material;
}

}  // namespace tobrin::engine
