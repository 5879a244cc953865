/*
 * Rasterises characters on demand and packs them into rows, called shelves, of one texture. A
 * request looks in the cache first; a miss tries the faces in order, then the symbol face, and
 * pastes the glyph on a shelf with room. When there is no room, the texture grows, or is emptied
 * once it has its largest size, and the rebuild count goes up. The cache keeps places in pixels,
 * which become texture coordinates only as they are handed out, so callers must ask again after a
 * rebuild.
 */
#include "engine/text/font.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/player_text.h"
#include "base/text.h"
#include "base/type_builder.h"
#include "engine/render/texture.h"
#include "engine/text/font_face.h"

namespace tobrin::engine {
namespace {

constexpr PixelSize kFirstTextureSize{512, 256};
constexpr int kLargestTextureSide = 2048;
constexpr int kLargestPixelSize = 256;
constexpr int kGap = 3;  // keeps neighbours apart in the mipmaps too
constexpr int kShelfStep = 8;

}  // namespace

void Font::Describe(TypeBuilder<Font>& type) {
  type.Base<Asset>()
      .Field("face", &Font::face)
      .Field("fallbackFace", &Font::fallbackFace)
      .Field("fontSize", &Font::fontSize);
}

Font::Font(std::string face) : face(std::move(face)), texture(std::make_shared<AlphaTexture>(kFirstTextureSize)) {
  texture->mipmaps = true;
}

Font::~Font() = default;

std::shared_ptr<Texture> Font::MainTexture() const { return texture; }

void Font::RequestCharacters(std::string_view text, int pixelSize, float stroke) {
  const auto request = [&] {
    const int before = rebuilds;
    for (std::string_view rest = text; !rest.empty();) GetCharacterInfo(TakeCodePoint(rest), pixelSize, stroke);
    // False when the texture grew or was emptied on the way, which makes information handed out
    // earlier in this pass stale.
    return rebuilds == before;
  };
  // Making room may have thrown out the start of the text.
  if (!request()) request();
}

std::optional<CharacterInfo> Font::GetCharacterInfo(char32_t character, int pixelSize, float stroke) {
  pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
  const int quarterPixels = RoundToInt(Clamp01(stroke) * pixelSize * 4);
  // Stroke and size share the upper 32 bits and the character has the lower ones. Size 64 with a
  // stroke of 0.1 gives 25.6, rounded to 26 quarter pixels, so the upper half is 26 << 16 | 64.
  // The clamps above keep the size within its 16 bits.
  const uint64_t key = static_cast<uint64_t>(quarterPixels << 16 | pixelSize) << 32 | character;
  auto known = characters.find(key);
  if (known == characters.end()) {
    const int before = rebuilds;
    const std::optional<CharacterInfo> rasterized = Rasterize(character, pixelSize, quarterPixels / 4.f);
    // Stored only now, because rasterising may empty the map. A character that no face has is
    // stored too, as nothing, and is not searched for again.
    known = characters.emplace(key, rasterized).first;
    if (rebuilds != before) {
      TextureRebuilt.RaiseGuarded(*this);
      // Listeners may have asked this font for characters and changed the map, so the entry is
      // looked up anew.
      return GetCharacterInfo(character, pixelSize, stroke);
    }
  }

  std::optional<CharacterInfo> info = known->second;
  if (info) {
    const float width = texture->Width(), height = texture->Height();
    const Rect pixels = info->uv;
    // Pixels count from the top and texture coordinates from the bottom. In a texture 256 high, a
    // glyph in rows 0 to 64 gets y = 1 - 64 / 256 = 0.75 and a height of 0.25.
    info->uv = {pixels.x / width, 1 - pixels.YMax() / height, pixels.width / width, pixels.height / height};
  }
  return info;
}

float Font::LineHeight() { return Faces().front()->LineHeight() * fontSize; }
float Font::Ascent() { return Faces().front()->Ascent() * fontSize; }

// The faces are opened once, so a later change of the face names has no effect on this font.
const std::vector<std::shared_ptr<FontFace>>& Font::Faces() {
  if (!faces.empty()) return faces;
  const auto file = FindInstalledFont(face);
  if (!file) throw WithPlayerText<IoError>({{PlayerTextSource("The font {0} is not installed."), {face}}});
  faces.push_back(FontFace::Open(*file));
  if (const auto fallback = FindInstalledFont(fallbackFace)) faces.push_back(FontFace::Open(*fallback));
  // Does not wait: the function keeps its own copy of the future that is dropped here.
  FindInstalledFontAhead(kSymbolFace);
  return faces;
}

std::optional<CharacterInfo> Font::Rasterize(char32_t character, int pixelSize, float strokePixels) {
  std::optional<FontFace::Glyph> glyph;
  for (const auto& candidate : Faces()) {
    if ((glyph = candidate->Render(character, pixelSize, strokePixels))) break;
  }
  if (!glyph) {
    if (!symbolFace) {
      const auto file = FindInstalledFontAhead(kSymbolFace).get();
      symbolFace = file ? FontFace::Open(*file) : nullptr;
    }
    if (*symbolFace) glyph = (*symbolFace)->Render(character, pixelSize, strokePixels);
  }
  if (!glyph) return std::nullopt;
  // A space has no image, so it takes no room in the texture but still keeps its advance.
  const Rect stored = glyph->image.Width() > 0 ? Store(glyph->image) : Rect{};
  return CharacterInfo{.size = pixelSize,
                       .advance = glyph->advance,
                       .box = {glyph->bottomLeft.x, glyph->bottomLeft.y, stored.width, stored.height},
                       .uv = stored};
}

Rect Font::Store(const Image& glyph) {
  const int width = glyph.Width() + kGap;
  // Rounded up to a multiple of 8, so that glyphs of similar height share a shelf: those 14 to 21
  // pixels high all need 24 with the gap.
  const int height = (glyph.Height() + kGap + kShelfStep - 1) / kShelfStep * kShelfStep;
  Shelf* shelf = nullptr;
  while (!(shelf = FindShelf(width, height))) MakeRoom();

  const int left = std::exchange(shelf->usedWidth, shelf->usedWidth + width);
  texture->Paste(glyph, left, shelf->top);
  return Rect::FromMinMax(Vec2(left, shelf->top), Vec2(left + glyph.Width(), shelf->top + glyph.Height()));
}

Font::Shelf* Font::FindShelf(int width, int height) {
  for (Shelf& shelf : shelves) {
    if (shelf.height == height && shelf.usedWidth + width <= texture->Width()) return &shelf;
  }
  // Shelves are stacked without holes, so a new one starts where the last one ends.
  const int top = shelves.empty() ? 0 : shelves.back().top + shelves.back().height;
  if (top + height > texture->Height() || width > texture->Width()) return nullptr;
  return &shelves.emplace_back(Shelf{.top = top, .height = height});
}

void Font::MakeRoom() {
  ++rebuilds;
  PixelSize size = texture->Size();
  // The smaller side doubles, and the width when both are equal: 512x256, 512x512, 1024x512 and so
  // on. The height is therefore the last to reach the limit.
  if (size.height == kLargestTextureSide) {
    // The texture is already empty at its largest size, so the glyph can never fit; without the
    // throw, the loop in Store would not end.
    if (shelves.empty()) throw OverflowError("A glyph is larger than the largest font texture.");
    // Start afresh: the texts that are still shown ask for their characters again.
    characters.clear();
    shelves.clear();
    texture->Clear();
    return;
  }
  (size.height < size.width ? size.height : size.width) *= 2;
  texture->Resize(size);
}

}  // namespace tobrin::engine
