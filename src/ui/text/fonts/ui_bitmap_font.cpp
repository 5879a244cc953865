/*
 * Supplies glyph boxes and texture coordinates from a glyph table and a region of a texture. Most
 * getters go through Effective, which follows the replacements to the last font. With an atlas,
 * the region comes from a sprite that is looked up lazily and dropped when a related atlas
 * changes. Taking the region may also trim the glyph table for good, so it is done once per sprite
 * record, and before any glyph is read.
 */
#include "ui/text/fonts/ui_bitmap_font.h"

#include "base/type_builder.h"
#include "engine/render/texture.h"
#include "ui/common/ui_math.h"

namespace tobrin::ui {

void UIBitmapFont::Adjustments::Describe(TypeBuilder<Adjustments>& type) {
  type.Field("horizontalSpacing", &Adjustments::horizontalSpacing)
      .Field("verticalSpacing", &Adjustments::verticalSpacing)
      .Field("horizontalStretching", &Adjustments::horizontalStretching)
      .Field("verticalStretching", &Adjustments::verticalStretching)
      .Field("italicFactor", &Adjustments::italicFactor)
      .Field("upperCaseOnly", &Adjustments::upperCaseOnly)
      .Field("baselineAdjust", &Adjustments::baselineAdjust);
}

void UIBitmapFont::Describe(TypeBuilder<UIBitmapFont>& type) {
  type.Base<UIFont>()
      .Field("material", &UIBitmapFont::material, MayBeEmpty())
      .Field("uvRect", &UIBitmapFont::uvRect)
      .Field("bmFont", &UIBitmapFont::table)
      .Field("adjustments", &UIBitmapFont::adjustments)
      .Field("atlas", &UIBitmapFont::atlas, MayBeEmpty())
      .Field("replacement", &UIBitmapFont::replacement, MayBeEmpty())
      .Field("defaultSize", &UIBitmapFont::defaultSize);
}

std::shared_ptr<Material> UIBitmapFont::GetMaterial() {
  const UIBitmapFont& font = Effective();
  return font.atlas ? font.atlas->SpriteMaterial() : font.material;
}

void UIBitmapFont::SetMaterial(std::shared_ptr<Material> newMaterial) {
  // A font with an atlas prints with the atlas's material, so one set here would have no effect.
  if (!GetAtlas()) Change(Effective().material, std::move(newMaterial));
}

std::shared_ptr<Texture> UIBitmapFont::GetTexture() {
  const std::shared_ptr<Material> current = GetMaterial();
  return current ? current->mainTexture : nullptr;
}

float UIBitmapFont::GetAscentFromFontSize(float fontSize) {
  // With a baseline at 26 for glyphs drawn at 32, a font size of 16 gives 13.
  return Table().charSize > 0 ? Table().baseOffset * fontSize / Table().charSize : 0;
}

float UIBitmapFont::Size() { return Effective().defaultSize > 0 ? Effective().defaultSize : Table().charSize; }

std::shared_ptr<const UIAtlas::Sprite> UIBitmapFont::GetSprite() {
  if (replacement) return replacement->GetSprite();
  if (sprite || !atlas || table.spriteName.empty()) return sprite;
  sprite = atlas->GetSprite(table.spriteName);
  if (!sprite) sprite = atlas->GetSprite(name);
  // Clearing the name makes the check above return at once, so the failed search is not repeated.
  if (!sprite) table.spriteName.clear();

  atlasChanges = UIAtlas::Dirtied().Subscribe([this](const UIAtlas& changed) {
    if (!UIAtlas::CheckIfRelated(&changed, atlas.get())) return;
    // The next GetSprite looks the record up again, and a different record makes
    // TakeRegionFromSprite renew the region.
    sprite = nullptr;
    MarkAsDirty();
  });
  return sprite;
}

Rect UIBitmapFont::UvRect() {
  Effective().TakeRegionFromSprite();
  return Effective().uvRect;
}

void UIBitmapFont::SetReplacement(std::shared_ptr<UIBitmapFont> font) {
  if (font.get() == this) font = nullptr;
  if (font == replacement) return;
  // Breaks a chain that leads back here, since Effective would follow a ring for ever. If A is
  // replaced by B and B is now to be replaced by A, A first loses its replacement.
  for (UIBitmapFont* link = font.get(); link; link = link->replacement.get()) {
    if (link->replacement.get() == this) link->SetReplacement(nullptr);
  }
  replacement = std::move(font);
  MarkAsDirty();
}

std::optional<GlyphInfo> UIBitmapFont::GetGlyphInfo(char32_t character, GlyphRequest request) {
  // Comes before the glyph is read, as it may trim the table.
  const Rect region = UvRect();
  BMFont& glyphs = Table();
  const BMGlyph* glyph = glyphs.GetGlyph(static_cast<int>(character));
  if (!glyph || glyphs.charSize <= 0) return std::nullopt;

  const float scale = request.fontSize / glyphs.charSize;
  const Vec2 size(glyph->width, glyph->height);
  // The lower left corner, measured up from the baseline: with a base offset of 26, an offset of 6
  // and a height of 20 it is 0, so the glyph stands on the baseline.
  const Vec2 corner(glyph->offsetX, glyphs.baseOffset - glyph->offsetY - glyph->height);
  const Vec2 texel = region.Size() / Vec2(glyphs.texWidth, glyphs.texHeight);
  // Glyphs count down from the top of the picture and texture coordinates count up. In a full
  // region 256 pixels high, a glyph at y 0 with height 64 starts at 1 - 0.25 = 0.75.
  const Vec2 uv = Vec2(region.x, region.YMax()) + texel * Vec2(glyph->x, -glyph->y - glyph->height);
  return GlyphInfo{.advance = scale * glyph->advance,
                   .box = Rect::FromMinMax(scale * corner, scale * (corner + size)),
                   .uv = Rect::FromMinMax(uv, uv + texel * size)};
}

bool UIBitmapFont::DependsOn(const UIFont& font) const {
  return &font == this || (replacement && replacement->DependsOn(font));
}

void UIBitmapFont::TakeRegionFromSprite() {
  if (!GetSprite() || sprite == regionSource || !atlas->GetTexture()) return;
  // Remembered so that the same record does not trim the table again.
  regionSource = sprite;
  uvRect = atlas->ToTexCoords(sprite->outer);
  if (!sprite->HasPadding()) return;
  // Grows the region back to the picture as it was before its empty edges were cut, which the
  // glyph positions refer to. Paddings are fractions: 0.25 on a width of 0.2 moves the left edge
  // by 0.05.
  uvRect = Rect::FromMinMax(uvRect.Min() - Vec2(sprite->paddingLeft, sprite->paddingBottom) * uvRect.Size(),
                            uvRect.Max() + Vec2(sprite->paddingRight, sprite->paddingTop) * uvRect.Size());
  Trim();
}

void UIBitmapFont::Trim() {
  const std::shared_ptr<Texture> texture = atlas->GetTexture();
  // Works on the padded `uvRect`, so that has to be set first. The difference to the kept
  // rectangle is in the picture's own pixels: kept from 110 to 160 with the origin at 100 means 10
  // to 60.
  const Vec2 origin = UIMath::ConvertToPixels(uvRect, texture->Width(), texture->Height(), true).Min();
  const Rect kept = atlas->ToPixels(sprite->outer);
  const Vec2 min = kept.Min() - origin, max = kept.Max() - origin;
  table.Trim(RoundToInt(min.x), RoundToInt(min.y), RoundToInt(max.x), RoundToInt(max.y));
}

}  // namespace tobrin::ui
