#include "engine/assets/atlas.h"

#include <optional>

#include "base/content_node.h"
#include "engine/assets/asset_library.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

// x, y, width, height, the left, top, right and bottom borders, the pixels per unit, the origin, and whether the
// middle is opaque (which older atlases leave out).
std::shared_ptr<Sprite> ReadSprite(const ContentNode& record, Vec2 textureSize) {
  std::array<float, 12> n{};
  if (record.Items().size() != n.size() && record.Items().size() != n.size() - 1)
    record.Fail("the sprite's record is damaged");
  std::ranges::transform(record.Items(), n.begin(), [](const ContentNode& number) { return number.Float(); });

  auto sprite = std::make_shared<Sprite>();
  const Rect outer = sprite->outer = {n[0], n[1], n[2], n[3]};
  sprite->inner = Rect::FromMinMax(outer.Min() + Vec2(n[4], n[5]), outer.Max() - Vec2(n[6], n[7]));
  sprite->uv = {outer.x / textureSize.x, 1 - outer.YMax() / textureSize.y, outer.width / textureSize.x,
                outer.height / textureSize.y};
  sprite->pixelsPerUnit = n[8];
  sprite->origin = {n[9], n[10]};
  sprite->opaqueMiddle = n[11] == 1;
  return sprite;
}

// The middle of an opaque sprite in texture coordinates, less the texels that filtering at a small size blends with
// the border around it.
std::optional<Rect> OpaqueMiddle(const Sprite& sprite, Vec2 textureSize) {
  constexpr float kBlurredTexels = 4;
  const Rect inner = sprite.inner;
  const Vec2 low = inner.Min() + kBlurredTexels, high = inner.Max() - kBlurredTexels;
  if (!sprite.opaqueMiddle || low.x >= high.x || low.y >= high.y) return std::nullopt;
  return Rect::FromMinMax({low.x / textureSize.x, 1 - high.y / textureSize.y},
                          {high.x / textureSize.x, 1 - low.y / textureSize.y});
}

}  // namespace

void Sprite::Describe(TypeBuilder<Sprite>& type) { type.Base<Asset>(); }

void Atlas::Describe(TypeBuilder<Atlas>& type) { type.Base<Asset>().Mark(AssetFormat{".atlas", &Atlas::Load}); }

std::shared_ptr<Sprite> Atlas::Find(std::string_view spriteName) const {
  const auto found = byName.find(spriteName);
  return found == byName.end() ? nullptr : found->second;
}

std::shared_ptr<Asset> Atlas::Load(const AssetFile& file) {
  const ContentNode records = ContentNode::Decode(file.bytes);
  auto atlas = std::make_shared<Atlas>();
  atlas->texture = file.library.Load<Texture>(file.path);
  if (!atlas->texture) throw FormatError("The atlas '" + file.path + "' has no texture.");
  atlas->material = std::make_shared<Material>(Shader::TransparentColored, atlas->texture);
  atlas->material->name = atlas->texture->name;
  atlas->texture->opaqueAreas.clear();
  for (const auto& [key, record] : records.Entries()) {
    const auto sprite = ReadSprite(record, Vec2(atlas->texture->Width(), atlas->texture->Height()));
    sprite->name = key.Text();
    sprite->material = atlas->material;
    atlas->sprites.push_back(sprite);
    atlas->byName.emplace(sprite->name, sprite);
    if (const auto middle = OpaqueMiddle(*sprite, Vec2(atlas->texture->Width(), atlas->texture->Height())))
      atlas->texture->opaqueAreas.push_back(*middle);
  }
  return atlas;
}

}  // namespace tobrin::engine
