#include "ui/text/ui_font.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "ui/sprites/ui_atlas.h"
#include "ui/text/ui_label.h"
#include "ui/widgets/mesh_data.h"

namespace tobrin::ui {
namespace {

constexpr int kMaxFittingTries = 10;
constexpr float kSnugFit = 0.95f;
// How much larger a wrapped text must read than on its own lines for the extra line to be worth it.
constexpr float kWorthAWrap = 1.15f;
// But a text whose box has room for its lines at its full size takes them, unless it would read hardly smaller on its
// own: a paragraph given two lines keeps its size.
constexpr float kHardlySmaller = 0.95f;

bool IsControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character < 0xA0); }

// How many times the printed size is that of the area, in whole units.
Vec2 Overflow(Vec2 printed, Rect area) {
  const auto ratio = [](float used, float room) {
    if (std::floor(used) <= 0) return 0.f;
    return room > 0 ? std::floor(used) / std::ceil(room) : std::numeric_limits<float>::infinity();
  };
  return {ratio(printed.x, area.width), ratio(printed.y, area.height)};
}

float Shrunk(float size, Vec2 overflow) { return size / std::max({overflow.x, overflow.y, 1.f}); }

// How far each character of a text has faded in.
class Typewriter {
 public:
  Typewriter(std::string_view text, const PrintOptions& options) {
    if (options.typeWriterProgress >= 1) return;
    const auto length = static_cast<float>(CountCodePoints(text));
    lookAhead = std::max(options.typeWriterLookahead, 0);
    lastWhole = Lerp(-options.typeWriterLookahead / length, 1.f, options.typeWriterProgress) * length - 1;
    isStepped = options.typeWriterLookahead < 0;
  }

  float Visibility(int index) const {
    if (index <= lastWhole) return 1;
    return isStepped ? 0 : Clamp01(1 - (index - lastWhole) / (lookAhead + 1));
  }

 private:
  float lastWhole = std::numeric_limits<float>::infinity();
  int lookAhead = 0;
  bool isStepped = false;
};

// One print in progress.
class PrintState {
 public:
  PrintState(UIFont& font, float size, const PrintOptions& options, MeshData* mesh)
      : font(font),
        options(options),
        mesh(mesh),
        size(size),
        ascent(font.GetAscentFromFontSize(size)),
        firstVertex(mesh ? mesh->VertexCount() : 0),
        lineVertex(firstVertex) {}

  void PrintGlyph(char32_t character, float visibility) {
    const auto glyph = font.TryGetGlyphInfo(character, {.fontSize = size, .calcOnly = !mesh});
    if (!glyph) return;
    if (glyph->box.width > 0) {
      lineWidth = cursor.x + glyph->box.XMax();
      width = std::max(width, lineWidth);
      if (mesh && visibility > 0) Draw(character, *glyph, visibility);
    }
    cursor.x += glyph->advance;
  }

  void NewLine() {
    AlignLine();
    cursor = {0, cursor.y - size * (1 + font.lineSpacingModifier)};
    lineWidth = 0;
  }

  Vec2 Finish() {
    AlignLine();
    const float height = size - cursor.y;
    Move(firstVertex, {0, (height - options.rect.height) * static_cast<int>(options.vAlignment) / 2});
    return {width, height};
  }

 private:
  void Draw(char32_t character, const GlyphInfo& glyph, float visibility) {
    if (options.stroke <= 0) return AddQuad(glyph, visibility);
    if (glyph.subMesh != 0) return;
    const auto outline = font.TryGetGlyphInfo(character, {.fontSize = size, .stroke = options.stroke});
    AddQuad(outline.value_or(glyph), visibility);
  }

  // A character that is fading in also shrinks from twice its size.
  void AddQuad(const GlyphInfo& glyph, float visibility) {
    const Vec2 center = cursor + Vec2(0, -ascent) + glyph.box.Center();
    const Vec2 extent = glyph.box.Size() * (2 - visibility);
    for (const Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
      const Color tint = corner.y > 0 ? options.colorTop : options.colorBottom;
      const Color color = glyph.ignoreColor ? Color::White() : tint;
      mesh->AddVertex(center + (corner - 0.5f) * extent, glyph.uv.Min() + corner * glyph.uv.Size(),
                      color.WithAlpha(color.a * visibility));
    }
    mesh->AddTrianglesForQuad(glyph.subMesh);
    mesh->numSubmeshes = std::max(mesh->numSubmeshes, glyph.subMesh + 1);
  }

  void AlignLine() {
    Move(lineVertex, {(options.rect.width - lineWidth) * static_cast<int>(options.alignment) / 2, 0});
    if (mesh) lineVertex = mesh->VertexCount();
  }

  void Move(int fromVertex, Vec2 offset) {
    if (!mesh) return;
    for (Vec3& vertex : std::span(mesh->verts).subspan(fromVertex)) vertex += Vec3(offset, 0);
  }

  UIFont& font;
  const PrintOptions& options;
  MeshData* mesh;
  const float size, ascent;
  const int firstVertex;
  int lineVertex;
  Vec2 cursor;
  float lineWidth = 0, width = 0;  // to the right edge of the ink
};

}  // namespace

void UIFont::EmbeddedSprite::Describe(TypeBuilder<EmbeddedSprite>& type) {
  type.Field("spriteName", &EmbeddedSprite::spriteName)
      .Field("encoding", &EmbeddedSprite::encoding)
      .Field("scaleModifier", &EmbeddedSprite::scaleModifier);
}

GlyphInfo UIFont::EmbeddedSprite::GetEmbeddedSpriteInfo(float fontSize, UIFont& font) const {
  const std::shared_ptr<UIAtlas> atlas = UIAtlas::Default();
  const auto sprite = atlas ? atlas->GetSprite(spriteName) : nullptr;
  const Rect pixels = sprite ? atlas->ToPixels(sprite->outer, sprite->page) : Rect{};
  const float aspect = pixels.height > 0 ? pixels.width / pixels.height : 1;

  const float size = (scaleModifier + 1) * fontSize;
  const float bottom = size - font.GetLineHeightFromFontSize(size);
  const float height = font.GetAscentFromFontSize(size) - bottom;
  return {.advance = aspect * height,
          .box = {0, bottom, aspect * height, height},
          .uv = sprite ? atlas->ToTexCoords(sprite->outer, sprite->page) : Rect{},
          .subMesh = 1,
          .ignoreColor = true};
}

void UIFont::Describe(TypeBuilder<UIFont>& type) {
  type.Base<Asset>()
      .Field("embeddedSprites", &UIFont::embeddedSprites)
      .Field("lineSpacingModifier", &UIFont::lineSpacingModifier);
}

std::shared_ptr<Material> UIFont::GetMaterials(int index) {
  if (index == 0) return GetMaterial();
  const std::shared_ptr<UIAtlas> atlas = index == 1 && !embeddedSprites.empty() ? UIAtlas::Default() : nullptr;
  // Every embedded sprite lies on the page of the first, which the content check holds them to.
  return atlas ? atlas->MaterialOf(atlas->GetSprite(embeddedSprites.front().spriteName).get()) : nullptr;
}

void UIFont::CheckContent() const {
  const std::shared_ptr<UIAtlas> atlas = UIAtlas::Default();
  if (!atlas) return;
  std::optional<int> page;
  for (const EmbeddedSprite& embedded : embeddedSprites) {
    const auto sprite = atlas->GetSprite(embedded.spriteName);
    if (!sprite) throw KeyError(fmt::format("the atlas '{}' has no sprite '{}'", atlas->name, embedded.spriteName));
    if (page.value_or(sprite->page) != sprite->page) {
      throw FormatError(fmt::format("the embedded sprite '{}' lies on another page than '{}'", embedded.spriteName,
                                    embeddedSprites.front().spriteName));
    }
    page = sprite->page;
  }
}

float UIFont::GetWidth(char32_t glyph, float fontSize) {
  const auto info = TryGetGlyphInfo(glyph, {.fontSize = fontSize, .calcOnly = true});
  return info ? info->advance : 0;
}

std::optional<GlyphInfo> UIFont::TryGetGlyphInfo(char32_t character, GlyphRequest request) {
  if (IsControl(character)) return std::nullopt;
  if (character < kPrivateUnicodeStart || character >= kPrivateUnicodeEnd) return GetGlyphInfo(character, request);
  const size_t slot = character - kPrivateUnicodeStart;
  if (slot >= embeddedSprites.size()) return GetGlyphInfo('?', request);
  return embeddedSprites[slot].GetEmbeddedSpriteInfo(request.fontSize, *this);
}

Vec2 UIFont::Print(std::string_view text, float wantedSize, const PrintOptions& options, MeshData* meshData) {
  if (!IsValid() || text.empty()) return {};
  const Typewriter typewriter(text, options);
  PrintState state(*this, wantedSize, options, meshData);
  for (int index = 0; !text.empty(); ++index) {
    const char32_t character = TakeCodePoint(text);
    character == '\n' ? state.NewLine() : state.PrintGlyph(character, typewriter.Visibility(index));
  }
  return state.Finish();
}

float UIFont::FitText(std::string_view text, const PrintOptions& options, float maxSize, bool wordWrap,
                      std::string& finalText, float leastShare) {
  static std::string unwrapped;
  unwrapped = text;
  if (options.useEmbeddedSprites) ConvertSpriteEncodingToUnicode(unwrapped);
  if (maxSize <= 0) maxSize = kMaxFontSize;
  if (wordWrap) return FitWrapped(unwrapped, options, maxSize, finalText);

  finalText = unwrapped;
  const float size = std::clamp(options.rect.height, 0.f, maxSize);
  const float shrunk = Shrunk(size, Overflow(Print(finalText, size, options, nullptr), options.rect));
  const float smallest = size * leastShare;
  if (shrunk >= smallest) return shrunk;
  return CutToFit(unwrapped, options, smallest, finalText);
}

// The most characters of the text that fit the area at that size with the ellipsis that stands for the rest.
float UIFont::CutToFit(std::string_view text, const PrintOptions& options, float size, std::string& cut) {
  const auto fits = [&](size_t characters) {
    cut = CutText(text, characters);
    return Overflow(Print(cut, size, options, nullptr), options.rect).x <= 1;
  };
  size_t low = 1, high = CountCodePoints(text);
  while (low + 1 < high) {
    const size_t middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  fits(low);
  return Shrunk(size, Overflow(Print(cut, size, options, nullptr), options.rect));
}

// A bisection, since the lines break elsewhere at each size. A size at which a word would have to be broken between
// two letters counts as too large while a smaller one keeps every word whole ("Torschlüs-sel" shrinks instead), and so,
// less badly, does one that leaves a character alone on a line of a marked text ("全画面広" over "告"), and less again
// one that breaks a word at a mark inside it ("プレゼン" over "ト"). A text that reads hardly smaller on
// its own lines keeps to them ("Neue Nachrichten" on one), and yet one that its box holds whole at its size on more
// lines shrinks on its own only by a little.
float UIFont::FitWrapped(std::string_view text, const PrintOptions& options, float maxSize, std::string& wrapped) {
  using Flaw = WordWrapCalculator::Flaw;
  Flaw flaw = Flaw::kNone;
  float wrappedAt = 0;
  const auto tryAt = [&](float size) {
    flaw = WordWrapCalculator(text, options.rect.width, size, *this).WordWrapText(wrapped);
    wrappedAt = size;
    return Overflow(Print(wrapped, size, options, nullptr), options.rect);
  };
  const float start = std::clamp(options.rect.height, 0.f, maxSize);
  float size = start;
  // The largest size that fits with each flaw.
  std::array<float, static_cast<size_t>(Flaw::kCount)> best{};
  float previous = 0, fitted = 0;
  Vec2 overflow;
  for (int tries = 0; tries < kMaxFittingTries && fitted == 0; ++tries) {
    overflow = tryAt(size);
    const bool inArea = overflow.x <= 1 && overflow.y <= 1;
    float& bestOfFlaw = best[static_cast<size_t>(flaw)];
    if (inArea) bestOfFlaw = std::max(bestOfFlaw, size);
    const bool fits = inArea && flaw == Flaw::kNone;
    if (fits && (std::min(overflow.x, overflow.y) >= kSnugFit || maxSize <= best[0])) fitted = size;
    const float step = std::abs(size - std::exchange(previous, size)) / 2;
    size += fits ? step : -step;
  }
  if (fitted == 0) {
    const auto found = std::ranges::find_if(best, [](float fitting) { return fitting > 0; });
    fitted = found != best.end() ? Shrunk(*found, tryAt(*found)) : Shrunk(size, overflow);
  }
  if (std::ranges::count(wrapped, '\n') == std::ranges::count(text, '\n')) return fitted;
  std::string unwrapped(text);
  std::erase(unwrapped, '\r');
  const float onItsLines = Shrunk(start, Overflow(Print(unwrapped, start, options, nullptr), options.rect));
  const bool keepsItsSize = fitted >= start && onItsLines < start * kHardlySmaller;
  if (onItsLines * kWorthAWrap >= fitted && !keepsItsSize) {
    wrapped = std::move(unwrapped);
    return onItsLines;
  }
  Balance(text, wrappedAt, wrapped);
  return fitted;
}

// The narrowest width that keeps as many lines, found by halving; a narrower one moves the breaks forward ("Stimme /
// nicht zu" rather than "Stimme nicht / zu"), so that no word is left alone on the last of three lines either. Lines
// that the end of a sentence or clause parts stay as they are ("あと少し！" over "もう一度やってみよう。").
void UIFont::Balance(std::string_view text, float size, std::string& wrapped) {
  constexpr int kTries = 8;
  const auto breaks = std::ranges::count(wrapped, '\n');
  if (breaks == std::ranges::count(text, '\n')) return;
  const std::string_view lines(wrapped);
  for (size_t start = 0, end = lines.find('\n'); end != lines.npos; start = end + 1, end = lines.find('\n', start)) {
    if (EndsAClause(lines.substr(start, end - start))) return;
  }
  float wide = Print(wrapped, size, {}, nullptr).x, narrow = wide / 2;
  std::string candidate;
  for (int tries = 0; tries < kTries; ++tries) {
    const float width = (wide + narrow) / 2;
    const auto flaw = WordWrapCalculator(text, width, size, *this).WordWrapText(candidate);
    if (flaw == WordWrapCalculator::Flaw::kNone && std::ranges::count(candidate, '\n') == breaks) {
      wide = width;
      wrapped = candidate;
    } else {
      narrow = width;
    }
  }
}

void UIFont::WordWrapText(std::string_view text, float areaWidth, float textSize, std::string& wrapped) {
  WordWrapCalculator(text, areaWidth, textSize, *this).WordWrapText(wrapped);
}

void UIFont::ConvertSpriteEncodingToUnicode(std::string& text) const {
  char32_t character = kPrivateUnicodeStart;
  for (const EmbeddedSprite& sprite : embeddedSprites) {
    const bool occurs = !sprite.encoding.empty() && Contains(text, sprite.encoding);
    if (occurs) text = Replace(text, sprite.encoding, ToUtf8(character));
    ++character;
  }
}

void UIFont::MarkAsDirty() const {
  UILabel::RefreshFonts([this](const UIFont& font) { return font.DependsOn(*this); });
}

}  // namespace tobrin::ui
