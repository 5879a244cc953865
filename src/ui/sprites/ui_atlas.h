#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "engine/assets/atlas.h"
#include "engine/render/material.h"
#include "engine/scene/asset.h"

namespace tobrin::ui {

// The sprites of one texture, as widgets and bitmap fonts draw them. Its resource path is that of a folder of
// content/art/. An atlas that has a replacement answers with that one's content.
class UIAtlas : public Asset {
 public:
  // Pixels count from the texture's top-left corner, texture coordinates from its bottom-left.
  enum class Coordinates { Pixels, TexCoords };

  struct Sprite {
    bool HasPadding() const { return paddingLeft != 0 || paddingRight != 0 || paddingTop != 0 || paddingBottom != 0; }

    std::string name;
    Rect outer{0, 0, 1, 1};
    Rect inner{0, 0, 1, 1};  // the part that stretches; all of `outer` without a border
    float pixelSizeFactor = 1;
    // Only the left or the bottom half is stored, and mirrored for the other.
    bool halfSpriteX = false, halfSpriteY = false;
    // Transparent margins that were trimmed away, as fractions of the size.
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // The page of a baked atlas that its rectangles lie on; the first is that of the atlas's own materials.
    int page = 0;
  };

  static void Describe(TypeBuilder<UIAtlas>& type);

  // Raised by MarkAsDirty once the sprites have been refreshed, for the fonts and labels that use a related atlas.
  static Event<const UIAtlas&>& Dirtied();
  // Whether one is the other, or is replaced by it. False when either is null.
  static bool CheckIfRelated(const UIAtlas* a, const UIAtlas* b);

  // The atlas of every sprite and embedded sprite that names none: the toolkit's settings, which lie above the sprites
  // and fonts, fill this in when their type is registered. Null without them.
  static inline std::function<std::shared_ptr<UIAtlas>()> findDefault;
  static std::shared_ptr<UIAtlas> Default() { return findDefault ? findDefault() : nullptr; }

  // Null for a name that no sprite has exactly.
  std::shared_ptr<const Sprite> GetSprite(std::string_view spriteName) const;
  const std::vector<std::shared_ptr<Sprite>>& SpriteList() const { return Effective().sprites; }
  void SetSpriteList(std::vector<Sprite> list);
  // Ignoring case: the name that equals `match`, or else those that contain all its words.
  std::vector<std::string> GetListOfSprites(std::string_view match = "") const;

  // Null when there is none.
  std::shared_ptr<Material> SpriteMaterial(int index = 0) const;
  // What a sprite draws with: the material of that index, on a later page of a baked atlas with that page's texture,
  // which that loads when it has gone and keeps while the material is held. Null when there is none.
  std::shared_ptr<Material> MaterialOf(const Sprite* sprite, int index = 0) const;
  void SetSpriteMaterial(std::shared_ptr<Material> material);
  std::shared_ptr<Texture> GetTexture() const;
  bool PremultipliedAlpha() const;

  Coordinates GetCoordinates() const { return Effective().coordinates; }
  // Converts the sprites' rectangles, which takes a texture.
  void SetCoordinates(Coordinates unit);
  // A rectangle of a sprite of that page in texture coordinates, and in whole pixels.
  Rect ToTexCoords(Rect rect, int page = 0) const;
  Rect ToPixels(Rect rect, int page = 0) const;
  // The size of a page's texture; none without one.
  std::optional<engine::PixelSize> PageSize(int page) const;

  // The size of a pixel in widget units, from 0.25 to 4.
  float PixelSize() const { return Effective().pixelSize; }

  const std::shared_ptr<UIAtlas>& Replacement() const { return replacement; }
  void SetReplacement(std::shared_ptr<UIAtlas> atlas);
  bool References(const UIAtlas* atlas) const;

  // Refreshes everything that draws from it. It looks through the whole scene.
  void MarkAsDirty();

  std::vector<std::shared_ptr<Material>> materials;  // its own; a sprite picks one by index

 private:
  static std::shared_ptr<Asset> Load(const AssetFile& file);

  const UIAtlas& Effective() const { return replacement ? replacement->Effective() : *this; }
  UIAtlas& Effective() { return replacement ? replacement->Effective() : *this; }

  std::vector<std::shared_ptr<Sprite>> sprites;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> spritesByName;
  std::vector<std::shared_ptr<engine::AtlasPage>> pages;  // of the baked atlas, the first being the materials' own
  // A later page's copies of the materials after the first, made when a sprite asks for one, so that the sprites of
  // one page and index share it.
  struct PageMaterial {
    std::weak_ptr<Material> from, made;
  };
  mutable std::map<std::pair<int, int>, PageMaterial> pageMaterials;  // by page and index
  Coordinates coordinates = Coordinates::TexCoords;
  float pixelSize = 1;
  std::shared_ptr<UIAtlas> replacement;
};

}  // namespace tobrin::ui
