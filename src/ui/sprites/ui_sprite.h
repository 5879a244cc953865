#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/sprites/ui_atlas.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::ui {

// Marks a described text field that holds the name of a sprite.
struct UISpriteNameAttribute {};

// A sprite as a record stores it.
struct UISpriteAssetReference {
  static void Describe(TypeBuilder<UISpriteAssetReference>& type);

  std::string uiAtlasGuid;  // the atlas's resource path
  std::string spriteName;
};

// A sprite of an atlas, stretched over the widget while its borders keep their size. Without an atlas it takes the
// project's default, and without a size the sprite's own. A name that the atlas lacks draws nothing.
class UISprite : public UIWidget, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<UISprite>& type);

  const std::string& SpriteName() const { return spriteName; }
  void SetSpriteName(std::string_view name);
  const std::shared_ptr<UIAtlas>& GetAtlas() const { return atlas; }
  // A sprite without a name takes the atlas's first.
  void SetAtlas(std::shared_ptr<UIAtlas> newAtlas);
  // Null when the atlas has no such name.
  const std::shared_ptr<const UIAtlas::Sprite>& GetSprite() const;
  void SetSprite(std::shared_ptr<const UIAtlas::Sprite> record) { Change(sprite, std::move(record)); }
  // Looks the sprite and its material up anew.
  void RefreshFromAtlas();

  Rect OuterUV() const;
  Rect InnerUV() const;

  bool Mirrored() const { return mirrored; }
  bool MirroredVertically() const { return mirroredVertically; }
  // Only for a sprite without borders.
  bool KeepAspect() const { return keepAspect; }
  void SetKeepAspect(bool value) { Change(keepAspect, value); }
  // Scales the borders.
  float PixelSizeFactor() const { return pixelSize; }
  int MaterialIndex() const { return materialIndex; }

  // Which of the nine parts are drawn. Corners go with the top and the bottom; left and right count without `sides`.
  struct Parts {
    bool operator==(const Parts&) const = default;

    bool center = true, bottom = true, top = true, sides = true, left = false, right = false;
  };

  std::shared_ptr<Material> GetMaterial() const override;
  Vec2 PivotOffset() const override;
  void CorrectAspect(AspectCorrection correction = AspectCorrection::Fit) override;
  void CheckContent() const override;

 protected:
  void Initialize() override;
  void OnFill(MeshData& data) override;
  bool UpdateGeometryColorsOnly(Mesh& mesh, std::vector<Color>& buffer) override;
  Vec2 NaturalSize() const override;
  // A sprite whose name or record changes to one on another page of its atlas draws with that page's material: each
  // fill calls this first.
  void FollowPage();

 private:
  float UnitsPerPixel() const;

  std::shared_ptr<UIAtlas> atlas;
  std::string spriteName;
  mutable std::shared_ptr<const UIAtlas::Sprite> sprite;
  Parts parts;
  bool mirrored = false, mirroredVertically = false, keepAspect = false;
  float pixelSize = 1;
  int materialIndex = 0;
  int drawnPage = 0;  // the atlas page of the renderer's material
};

}  // namespace tobrin::ui
