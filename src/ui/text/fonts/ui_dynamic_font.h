#pragma once

#include "ui/text/ui_font.h"

namespace tobrin::engine {
class Font;
}

namespace tobrin::ui {

// Prints with a vector font that the engine rasterises on demand, at a few sizes only, and scales the glyphs from
// there.
class UIDynamicFont : public UIFont {
 public:
  // The pixel size of the glyphs that wrapping and fitting look at.
  static constexpr int kMeasureSize = 20;

  static void Describe(TypeBuilder<UIDynamicFont>& type);

  bool IsValid() override { return engineFont != nullptr; }
  std::shared_ptr<Material> GetMaterial() override;
  float GetAscentFromFontSize(float fontSize) override;
  float GetLineHeightFromFontSize(float fontSize) override;
  Vec2 Print(std::string_view text, float wantedSize, const PrintOptions& options, MeshData* meshData) override;

  // The smallest render size that is large enough, or else the largest.
  int RequestSize(float wantedSize) const;

  std::shared_ptr<Font> engineFont;
  float baselineAdjust = 0;      // upwards, as a fraction of the size
  float sizeModifier = 0;        // the glyphs' scale, less 1
  std::vector<int> renderSizes;  // in pixels, ascending

 protected:
  std::optional<GlyphInfo> GetGlyphInfo(char32_t character, GlyphRequest request) override;

 private:
  std::shared_ptr<Material> customMaterial;
};

}  // namespace tobrin::ui
