#pragma once

#include "ui/sprites/ui_atlas.h"
#include "ui/text/fonts/bm_font.h"
#include "ui/text/ui_font.h"

namespace tobrin::ui {

// Prints with glyphs cut out of one sprite of an atlas, or out of a material's texture. A font that has a replacement
// reads and changes that one instead.
class UIBitmapFont : public UIFont {
 public:
  // Kept with the font for its users; printing does not look at them.
  struct Adjustments {
    static void Describe(TypeBuilder<Adjustments>& type);
    friend bool operator==(const Adjustments&, const Adjustments&) = default;

    int horizontalSpacing = 0, verticalSpacing = 0;
    int horizontalStretching = 0, verticalStretching = 0;
    float italicFactor = 0.1f;
    bool upperCaseOnly = false;
    float baselineAdjust = 0;
  };

  static void Describe(TypeBuilder<UIBitmapFont>& type);

  bool IsValid() override { return Table().charSize > 0 && GetMaterial(); }
  std::shared_ptr<Material> GetMaterial() override;
  // Only for a font without an atlas.
  void SetMaterial(std::shared_ptr<Material> newMaterial);
  std::shared_ptr<Texture> GetTexture();

  float GetAscentFromFontSize(float fontSize) override;
  float GetLineHeightFromFontSize(float fontSize) override { return fontSize; }
  float DefaultSize() const { return defaultSize; }
  float Size();
  float NativeSize() { return replacement ? replacement->Size() : table.charSize; }
  BMFont& Table() { return Effective().table; }

  const std::shared_ptr<UIAtlas>& GetAtlas() { return Effective().atlas; }
  // By the table's sprite name, or else the font's own name. Null when there is none.
  std::shared_ptr<const UIAtlas::Sprite> GetSprite();
  // The glyphs' region of the texture. Only a font without a sprite can be given one.
  Rect UvRect();

  const std::shared_ptr<UIBitmapFont>& Replacement() const { return replacement; }
  void SetReplacement(std::shared_ptr<UIBitmapFont> font);

 protected:
  std::optional<GlyphInfo> GetGlyphInfo(char32_t character, GlyphRequest request) override;
  bool DependsOn(const UIFont& font) const override;

 private:
  UIBitmapFont& Effective() { return replacement ? replacement->Effective() : *this; }
  void TakeRegionFromSprite();
  // Cuts the glyphs to what the atlas kept of the picture.
  void Trim();

  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Effective().MarkAsDirty();
  }

  std::shared_ptr<Material> material;
  Rect uvRect{0, 0, 1, 1};
  BMFont table;
  Adjustments adjustments;
  std::shared_ptr<UIAtlas> atlas;
  std::shared_ptr<UIBitmapFont> replacement;
  float defaultSize = 0;

  std::shared_ptr<const UIAtlas::Sprite> sprite;
  std::shared_ptr<const UIAtlas::Sprite> regionSource;  // the sprite that `uvRect` was taken from
  Subscription atlasChanges;
};

}  // namespace tobrin::ui
