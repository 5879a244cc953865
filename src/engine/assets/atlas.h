#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "base/type.h"
#include "engine/render/image.h"
#include "engine/scene/asset.h"
#include "engine/scene/time.h"

namespace tobrin::engine {

class AssetLibrary;
class Material;
class Texture;

// One picture of an atlas. The first page of an atlas is loaded with it and lasts as long; another page's texture is
// made when something first asks for its material, and goes a while after nothing else holds that material, so that
// only the pages that something draws take memory.
class AtlasPage : public std::enable_shared_from_this<AtlasPage> {
 public:
  AtlasPage(std::weak_ptr<AssetLibrary> library, std::string path, PixelSize size);

  // Lets go of the pages that nothing else has held for two seconds. Once a frame.
  static void LetGoOfUnused();

  const std::string& Path() const { return path; }
  PixelSize Size() const { return size; }
  // Loads its texture when it has none. Null when its file is gone.
  std::shared_ptr<Material> GetMaterial();
  // Whether it holds its texture now.
  bool IsLoaded() const;

  // The middles of its sprites where every pixel is opaque, in texture coordinates.
  std::vector<Rect> opaqueAreas;

 private:
  friend class Atlas;

  void Hold(std::shared_ptr<Material> loaded, bool always);

  std::weak_ptr<AssetLibrary> library;
  std::string path;
  PixelSize size;
  mutable std::mutex lock;  // assets load on a worker while the window opens
  std::shared_ptr<Material> material;
  std::weak_ptr<Texture> texture;  // which may outlive the material, where a rig holds it
  bool always = false;
  UnusedFor unused;  // by anything but itself
};

// A picture in an atlas. Its resource path is the atlas's and its own name: "UI/Coin".
class Sprite : public Asset {
 public:
  static void Describe(TypeBuilder<Sprite>& type);

  // In layout units.
  Vec2 Size() const { return outer.Size() / pixelsPerUnit; }
  // Where it lies around the origin of its drawing, with y upwards.
  Rect Bounds() const { return {-origin.x, -origin.y, Size().x, Size().y}; }

  // Its page's, which it loads when that has gone: hold it while drawing.
  std::shared_ptr<Material> GetMaterial() const;

  std::shared_ptr<AtlasPage> page;
  Rect outer;  // in pixels from its page's top left corner
  Rect inner;  // the part that stretches; all of `outer` without a border
  Rect uv;     // `outer` in texture coordinates, from the bottom left corner
  float pixelsPerUnit = 2;
  Vec2 origin;                // in layout units from the bottom left corner
  bool opaqueMiddle = false;  // every pixel of `inner` is opaque
};

// The sprites of one folder of content/art/, on one texture or on several pages.
class Atlas : public Asset {
 public:
  static void Describe(TypeBuilder<Atlas>& type);

  // Null when there is none.
  std::shared_ptr<Sprite> Find(std::string_view spriteName) const;
  // In the order of their files.
  std::span<const std::shared_ptr<Sprite>> Sprites() const { return sprites; }
  // The first is the atlas's own texture.
  std::span<const std::shared_ptr<AtlasPage>> Pages() const { return pages; }

  std::shared_ptr<Texture> texture;    // of the first page
  std::shared_ptr<Material> material;  // of the first page

 private:
  static std::shared_ptr<Asset> Load(const AssetFile& file);

  std::vector<std::shared_ptr<AtlasPage>> pages;
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> byName;
};

}  // namespace tobrin::engine
