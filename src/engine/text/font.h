#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/event.h"
#include "base/math.h"
#include "base/type.h"
#include "engine/scene/asset.h"

namespace tobrin::engine {

class AlphaTexture;
class FontFace;
class Image;
class Texture;

// One character at one size. Lengths are pixels from the pen on the baseline, with y growing upwards.
struct CharacterInfo {
  int size = 0;
  float advance = 0;
  Rect box;  // empty for a space; its x is the bearing
  Rect uv;
};

// An installed vector font, rasterised on demand into a texture of white glyphs that grows as it fills. The glyphs
// differ only in their alpha, which is all that the texture keeps of them.
class Font : public Asset {
 public:
  static constexpr std::string_view kDefaultFace = "Mplus2-ExtraBold.otf";
  static constexpr std::string_view kFallbackFace = "DejaVuSans-Bold.ttf";

  static void Describe(TypeBuilder<Font>& type);

  explicit Font(std::string face = std::string(kDefaultFace));
  ~Font() override;

  // Rasterises the characters of a UTF-8 text that are not in the texture yet. Call it before reading their
  // information, because making room for one character moves the others.
  // A `stroke` widens each glyph by that fraction of its size on all sides, and leaves its advance as it is.
  void RequestCharacters(std::string_view text, int pixelSize, float stroke = 0);
  // Nothing when neither face has the character.
  std::optional<CharacterInfo> GetCharacterInfo(char32_t character, int pixelSize, float stroke = 0);

  // In pixels at `fontSize`.
  float LineHeight();
  float Ascent();
  // The same object for the life of the font.
  std::shared_ptr<Texture> MainTexture() const;

  // Every texture coordinate that this font has handed out is stale.
  static inline Event<Font&> TextureRebuilt;

  // File names of installed fonts. They are opened at first use, when a missing `face` throws IoError.
  std::string face;
  std::string fallbackFace = std::string(kFallbackFace);
  // For the symbols and emoji that neither face has, such as the star and the present of a notification's text. Its
  // file is looked for and read ahead once a font opens its faces, and the face is opened when such a character is
  // first asked for.
  static constexpr std::string_view kSymbolFace = "Symbola_hint.ttf";
  int fontSize = 64;

 private:
  // A row of glyphs of about one height.
  struct Shelf {
    int top = 0, height = 0, usedWidth = 0;
  };

  const std::vector<std::shared_ptr<FontFace>>& Faces();
  std::optional<CharacterInfo> Rasterize(char32_t character, int pixelSize, float strokePixels);
  Rect Store(const Image& glyph);
  Shelf* FindShelf(int width, int height);
  void MakeRoom();

  std::vector<std::shared_ptr<FontFace>> faces;
  std::optional<std::shared_ptr<FontFace>> symbolFace;  // empty until asked for; null when it is not installed
  std::shared_ptr<AlphaTexture> texture;
  std::vector<Shelf> shelves;
  // By stroke, size and character. Here `uv` is in pixels from the texture's top, so that it stays true as that grows.
  std::unordered_map<uint64_t, std::optional<CharacterInfo>> characters;
  int rebuilds = 0;
};

}  // namespace tobrin::engine
