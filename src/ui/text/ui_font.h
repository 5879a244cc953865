#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"
#include "base/type.h"
#include "engine/scene/asset.h"
#include "ui/common/ui_pivot.h"
#include "ui/text/word_wrap.h"

namespace tobrin::engine {
class Material;
}

namespace tobrin::ui {

class MeshData;

// One character at one size.
struct GlyphInfo {
  float advance = 0;
  Rect box;  // from the pen on the baseline, y up; without a width there is no ink
  Rect uv;
  int subMesh = 0;  // 1 for an embedded sprite
  bool ignoreColor = false;
};

struct GlyphRequest {
  float fontSize = 0;
  bool calcOnly = false;  // it will be measured, not drawn
  float stroke = 0;       // see PrintOptions
};

struct PrintOptions {
  Rect rect;  // only its size counts
  Color colorTop = Color::White();
  Color colorBottom = Color::White();
  Alignment alignment = Alignment::Left;
  VAlignment vAlignment = VAlignment::Top;
  int typeWriterLookahead = 1;  // how many characters fade in at once
  float typeWriterProgress = 1;
  bool useEmbeddedSprites = false;
  // Above 0 it prints the text's outline: in the same places, glyphs widened by this fraction of the size where the
  // font can do that, and no sprites.
  float stroke = 0;
};

// Lays text out as quads, wherever its glyphs come from. The first line's top-left corner is the origin, and y points
// up.
class UIFont : public Asset, public IGlyphAdvanceProvider, public ICheckedContent {
 public:
  // A sprite of the default atlas that stands in a text like a character.
  struct EmbeddedSprite {
    static void Describe(TypeBuilder<EmbeddedSprite>& type);

    GlyphInfo GetEmbeddedSpriteInfo(float fontSize, UIFont& font) const;

    std::string spriteName;
    std::string encoding;     // what stands for it in texts
    float scaleModifier = 0;  // its size relative to the text, less 1
  };

  // The characters of the embedded sprites, in their order.
  static constexpr char32_t kPrivateUnicodeStart = 0xE000;
  static constexpr char32_t kPrivateUnicodeEnd = 0xF8FF;
  static constexpr float kMaxFontSize = 1000;

  static void Describe(TypeBuilder<UIFont>& type);

  virtual bool IsValid() = 0;
  virtual std::shared_ptr<Material> GetMaterial() = 0;
  // The glyphs', the embedded sprites', and then null.
  std::shared_ptr<Material> GetMaterials(int index);
  // The embedded sprites are in the default atlas, all on one page, since a text draws them with one material.
  void CheckContent() const override;

  // From the top of a line to its baseline.
  virtual float GetAscentFromFontSize(float fontSize) = 0;
  virtual float GetLineHeightFromFontSize(float fontSize) = 0;
  float GetWidth(char32_t glyph, float fontSize) final;
  // Also knows the embedded sprites. Control characters have no glyph.
  std::optional<GlyphInfo> TryGetGlyphInfo(char32_t character, GlyphRequest request);

  // Adds to `meshData`, or only measures without it. The result is the size of the ink's extent and of all lines.
  virtual Vec2 Print(std::string_view text, float wantedSize, const PrintOptions& options, MeshData* meshData);
  // The largest size, up to `maxSize`, at which the text fits the options' area. `finalText` gets what to print: one
  // line that would have to shrink below `leastShare` of its size is cut there, at a character, with an ellipsis.
  float FitText(std::string_view text, const PrintOptions& options, float maxSize, bool wordWrap,
                std::string& finalText, float leastShare = 0);
  void WordWrapText(std::string_view text, float areaWidth, float textSize, std::string& wrapped);
  void ConvertSpriteEncodingToUnicode(std::string& text) const;

  // Refills the labels that use it.
  void MarkAsDirty() const;

  std::vector<EmbeddedSprite> embeddedSprites;
  float lineSpacingModifier = 0;  // the room between lines, as a fraction of the size

 protected:
  virtual std::optional<GlyphInfo> GetGlyphInfo(char32_t character, GlyphRequest request) = 0;
  virtual bool DependsOn(const UIFont& font) const { return &font == this; }

 private:
  float FitWrapped(std::string_view text, const PrintOptions& options, float maxSize, std::string& wrapped);
  float CutToFit(std::string_view text, const PrintOptions& options, float size, std::string& cut);
  // Moves the breaks of a text wrapped at `size` as far forward as its last line lets them, on as many lines.
  void Balance(std::string_view text, float size, std::string& wrapped);
};

}  // namespace tobrin::ui
