/*
 * Prints with glyphs that an engine font renders on demand. Glyphs are rendered at one of a few
 * sizes and scaled to the wanted one, while measures use a fixed size. When there is a mesh to
 * fill, Print requests the whole text before the base class lays it out. Without a valid engine
 * font, the metrics are 0 and there are no glyphs.
 */
#include "ui/text/fonts/ui_dynamic_font.h"

#include "base/type_builder.h"
#include "engine/render/material.h"
#include "engine/text/font.h"

namespace tobrin::ui {

void UIDynamicFont::Describe(TypeBuilder<UIDynamicFont>& type) {
  type.Base<UIFont>()
      .Field("engineFont", &UIDynamicFont::engineFont)
      .Field("baselineAdjust", &UIDynamicFont::baselineAdjust)
      .Field("sizeModifier", &UIDynamicFont::sizeModifier)
      .Field("renderSizes", &UIDynamicFont::renderSizes);
}

std::shared_ptr<Material> UIDynamicFont::GetMaterial() {
  if (!IsValid()) return nullptr;
  if (!customMaterial) customMaterial = std::make_shared<Material>(Shader::Font);
  // Set on each call, so that the material follows the engine font's current texture.
  customMaterial->mainTexture = engineFont->MainTexture();
  return customMaterial;
}

float UIDynamicFont::GetAscentFromFontSize(float fontSize) {
  // An ascent of 15 in a line of 20 with an adjustment of 0.05 gives 0.7, which is 28 at size 40.
  return IsValid() ? (engineFont->Ascent() / engineFont->LineHeight() - baselineAdjust) * fontSize : 0;
}

float UIDynamicFont::GetLineHeightFromFontSize(float fontSize) {
  return IsValid() ? fontSize / engineFont->fontSize * engineFont->LineHeight() : 0;
}

Vec2 UIDynamicFont::Print(std::string_view text, float wantedSize, const PrintOptions& options, MeshData* meshData) {
  // Making room for one glyph moves the others, so all are made before the first quad. Measures do not move.
  if (IsValid() && meshData) engineFont->RequestCharacters(text, RequestSize(wantedSize), options.stroke);
  return UIFont::Print(text, wantedSize, options, meshData);
}

int UIDynamicFont::RequestSize(float wantedSize) const {
  if (renderSizes.empty()) return kMeasureSize;
  // Takes the first size that is large enough, so the list should ascend. From 16, 32 and 64, a
  // wanted 20 gets 32, and 100 gets 64 and is scaled up.
  const auto enough = std::ranges::find_if(renderSizes, [=](int size) { return size >= wantedSize; });
  return enough != renderSizes.end() ? *enough : renderSizes.back();
}

std::optional<GlyphInfo> UIDynamicFont::GetGlyphInfo(char32_t character, GlyphRequest request) {
  if (!IsValid()) return std::nullopt;
  // Drawing has to pick its size as Print does, or the glyphs requested there would not be the
  // ones used here.
  const int pixelSize = request.calcOnly ? kMeasureSize : RequestSize(request.fontSize);
  const std::optional<CharacterInfo> info = engineFont->GetCharacterInfo(character, pixelSize, request.stroke);
  if (!info) return std::nullopt;
  // A glyph rendered at 32 for a font size of 20 is scaled by 0.625, so an advance of 16 becomes
  // 10 when the modifier is 0.
  const float scale = request.fontSize / info->size * (1 + sizeModifier);
  return GlyphInfo{.advance = scale * info->advance,
                   .box = Rect::FromMinMax(scale * info->box.Min(), scale * info->box.Max()),
                   .uv = info->uv};
}

}  // namespace tobrin::ui
