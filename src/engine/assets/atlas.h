#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

class Material;
class Texture;

// A picture in an atlas. Its resource path is the atlas's and its own name: "UI/Coin".
class Sprite : public Asset {
 public:
  static void Describe(TypeBuilder<Sprite>& type);

  // In layout units.
  Vec2 Size() const { return outer.Size() / pixelsPerUnit; }
  // Where it lies around the origin of its drawing, with y upwards.
  Rect Bounds() const { return {-origin.x, -origin.y, Size().x, Size().y}; }

  std::shared_ptr<Material> material;  // the atlas's
  Rect outer;                          // in pixels from the texture's top left corner
  Rect inner;                          // the part that stretches; all of `outer` without a border
  Rect uv;                             // `outer` in texture coordinates, from the bottom left corner
  float pixelsPerUnit = 2;
  Vec2 origin;                // in layout units from the bottom left corner
  bool opaqueMiddle = false;  // every pixel of `inner` is opaque
};

// The sprites of one folder of content/art/, on one texture.
class Atlas : public Asset {
 public:
  static void Describe(TypeBuilder<Atlas>& type);

  // Null when there is none.
  std::shared_ptr<Sprite> Find(std::string_view spriteName) const;
  // In the order of their files.
  std::span<const std::shared_ptr<Sprite>> Sprites() const { return sprites; }

  std::shared_ptr<Texture> texture;
  std::shared_ptr<Material> material;

 private:
  static std::shared_ptr<Asset> Load(const AssetFile& file);

  std::vector<std::shared_ptr<Sprite>> sprites;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> byName;
};

}  // namespace tobrin::engine
