/*
 * Turns a sprite of an atlas into the quads of a widget. The record is looked up by name on first
 * use and kept until a new name, a new atlas or a refresh drops it; the UV, size and material
 * methods all work from it. A fill first follows the record's page, then scales the borders from
 * texture to widget units and cuts each axis into slices on its own. Rows are crossed with
 * columns, and the pairs whose part is switched on become quads. SetSpriteName and SetAtlas build
 * no geometry: they drop the record and mark the widget.
 */
#include "ui/sprites/ui_sprite.h"

#include <array>

#include <fmt/format.h>

#include "engine/render/texture.h"
#include "ui/common/ui_utility.h"

namespace tobrin::ui {
namespace {

enum class Stage { First, Center, Last };

// A stretch of one axis, in widget units from its start, and the part of the texture that it shows.
struct Slice {
  float from, to;
  float tcFrom, tcTo;
  Stage stage;

  // The texture ends swap along with the positions, so the picture itself flips: in a length of
  // 100, the slice 0 to 20 lands on 80 to 100 with its texture running backwards.
  Slice Mirrored(float length) const { return {length - to, length - from, tcTo, tcFrom, stage}; }
};

struct SliceSource {
  Rect outer, inner;  // in texture coordinates
  Vec2 textureScale;  // the whole texture in widget units
  Vec2 halfTexel;
  Rect area;  // what is drawn, from the widget's bottom-left corner
};

// Cuts one axis into its borders and its middle. A half sprite runs to the middle and back.
class Slices {
 public:
  Slices(const SliceSource& source, int axis, bool half) : pos(source.area.Min()[axis]), tc(source.outer.Min()[axis]) {
    const float outerMin = tc, outerMax = source.outer.Max()[axis];
    const float innerMin = source.inner.Min()[axis], innerMax = source.inner.Max()[axis];
    const float start = pos, length = source.area.Size()[axis];
    // From texture coordinates to widget units: a border of 0.05 on a texture 400 units wide takes
    // 20.
    const float first = (innerMin - outerMin) * source.textureScale[axis];
    const float last = half ? first : (outerMax - innerMax) * source.textureScale[axis];
    // Borders shrink only when the widget is smaller than both together.
    const float factor = first + last > 0 ? std::min(length / (first + last), 1.f) : 1;

    // Each cut starts where the one before ended, so their order matters. A length of 100 with
    // borders of 20 and 30 gives 0 to 20, 20 to 70 and 70 to 100. A length of 25 halves the
    // borders and leaves the middle empty: 0 to 10, 10 to 10, 10 to 25.
    if (first != 0) CutAt(start + first * factor, innerMin, Stage::First);
    // The turning point stays half a texel inside the outer edge, so that filtering does not blend
    // in the texel beyond it.
    if (half) CutAt(start + length / 2, outerMax - source.halfTexel[axis], Stage::Center);
    if (last != 0) CutAt(start + length - last * factor, half ? innerMin : innerMax, Stage::Center);
    // Without a last border this cut closes the middle, and must count as such for IsDrawn to pick
    // the right part.
    CutAt(start + length, half ? outerMin : outerMax, last != 0 ? Stage::Last : Stage::Center);
  }

  const Slice* begin() const { return slices.data(); }
  const Slice* end() const { return slices.data() + count; }

 private:
  void CutAt(float nextPos, float nextTc, Stage stage) {
    slices[count++] = {std::exchange(pos, nextPos), nextPos, std::exchange(tc, nextTc), nextTc, stage};
  }

  // Four is the most a half sprite needs: two borders and two halves of the middle.
  std::array<Slice, 4> slices{};
  size_t count = 0;
  float pos, tc;
};

// The row is asked first, which is what gives the corners to the top and the bottom.
bool IsDrawn(UISprite::Parts parts, Stage x, Stage y) {
  if (y != Stage::Center) return y == Stage::Last ? parts.top : parts.bottom;
  if (x == Stage::Center) return parts.center;
  return parts.sides || (x == Stage::First ? parts.left : parts.right);
}

Vec2 HalvesOf(const UIAtlas::Sprite& sprite) { return Vec2(sprite.halfSpriteX ? 2 : 1, sprite.halfSpriteY ? 2 : 1); }

}  // namespace

void UISpriteAssetReference::Describe(TypeBuilder<UISpriteAssetReference>& type) {
  type.Field("uiAtlasGuid", &UISpriteAssetReference::uiAtlasGuid)
      .Field("spriteName", &UISpriteAssetReference::spriteName, UISpriteNameAttribute());
}

void UISprite::Describe(TypeBuilder<UISprite>& type) {
  type.Base<UIWidget>()
      .Field("atlas", &UISprite::atlas, MayBeEmpty())
      .Field("spriteName", &UISprite::spriteName, UISpriteNameAttribute())
      .Field("mirrored", &UISprite::mirrored)
      .Field("mirroredVertically", &UISprite::mirroredVertically)
      .Field("keepAspect", &UISprite::keepAspect)
      .Field("pixelSize", &UISprite::pixelSize)
      .Field("materialIndex", &UISprite::materialIndex);
  // The parts are described as flat properties of the widget, each reading and writing its flag
  // through a member pointer.
  for (const auto& [name, part] : {std::pair{"fillCenter", &Parts::center},
                                   {"fillBottom", &Parts::bottom},
                                   {"fillTop", &Parts::top},
                                   {"fillSides", &Parts::sides},
                                   {"fillLeft", &Parts::left},
                                   {"fillRight", &Parts::right}}) {
    type.Property(
        name, [part](UISprite& self) { return self.parts.*part; },
        [part](UISprite& self, bool drawn) { self.parts.*part = drawn; });
  }
}

void UISprite::SetSpriteName(std::string_view name) {
  if (spriteName == name) return;
  spriteName = name;
  // The next GetSprite finds the new record. The material is left alone here, since FollowPage
  // marks it if the page turns out to differ.
  sprite = nullptr;
  MarkAsChanged();
}

void UISprite::SetAtlas(std::shared_ptr<UIAtlas> newAtlas) {
  if (atlas == newAtlas) return;
  atlas = std::move(newAtlas);
  if (spriteName.empty() && atlas && !atlas->SpriteList().empty()) spriteName = atlas->SpriteList().front()->name;
  RefreshFromAtlas();
}

const std::shared_ptr<const UIAtlas::Sprite>& UISprite::GetSprite() const {
  // A failed lookup stays null and is therefore repeated on the next call.
  if (!sprite && atlas) sprite = atlas->GetSprite(spriteName);
  return sprite;
}

void UISprite::RefreshFromAtlas() {
  sprite = nullptr;
  MarkMaterialsDirty();
  MarkAsChanged();
}

Rect UISprite::OuterUV() const {
  return atlas && GetSprite() ? atlas->ToTexCoords(sprite->outer, sprite->page) : Rect();
}

Rect UISprite::InnerUV() const {
  return atlas && GetSprite() ? atlas->ToTexCoords(sprite->inner, sprite->page) : Rect();
}

std::shared_ptr<Material> UISprite::GetMaterial() const {
  return atlas ? atlas->MaterialOf(GetSprite().get(), materialIndex) : nullptr;
}

Vec2 UISprite::PivotOffset() const {
  if (!GetSprite()) return {};
  // Paddings are fractions of the sprite's size, and the pivot moves between the padded corners.
  // With a left padding of 0.2 and a pivot halfway, x is the middle of 0.2 and -1, which is -0.4.
  const Vec2 topLeft(sprite->paddingLeft, -sprite->paddingTop);
  const Vec2 bottomRight(-1 - sprite->paddingRight, 1 + sprite->paddingBottom);
  return glm::mix(topLeft, bottomRight, glm::abs(UIWidget::PivotOffset()));
}

void UISprite::CorrectAspect(AspectCorrection correction) {
  if (!GetSprite() || !MainTexture()) return;
  SetSize(
      UIUtility::CorrectSizeToAspect(Size(), Aspect(atlas->ToPixels(sprite->outer, sprite->page).Size()), correction));
}

void UISprite::CheckContent() const {
  // Falls back in the same way as Initialize, so a widget that has not started yet is checked
  // against the atlas it will get.
  const std::shared_ptr<UIAtlas> used = atlas ? atlas : UIAtlas::Default();
  if (spriteName.empty() || (used && used->GetSprite(spriteName))) return;
  throw KeyError(fmt::format("the atlas '{}' has no sprite '{}'", used ? used->name : "", spriteName));
}

void UISprite::Initialize() {
  if (!atlas) atlas = UIAtlas::Default();
}

void UISprite::OnFill(MeshData& data) {
  if (!GetSprite()) return;
  FollowPage();
  const Vec2 size = Size();
  SliceSource source{.outer = OuterUV(), .inner = InnerUV(), .textureScale{1, 1}, .area = Rect::FromMinMax({}, size)};
  if (const std::shared_ptr<Texture> texture = MainTexture()) {
    const Vec2 pixels(texture->Width(), texture->Height());
    source.textureScale = pixels * UnitsPerPixel();
    source.halfTexel = 0.5f / pixels;
    // Equal rectangles mean that there are no borders.
    if (keepAspect && source.outer == source.inner) {
      source.area = Rect::FromCenter(
          size / 2.f, UIUtility::CorrectSizeToAspect(size, Aspect(NaturalSize()), AspectCorrection::Fit));
    }
  }

  const Slices columns(source, 0, sprite->halfSpriteX);
  for (const Slice& row : Slices(source, 1, sprite->halfSpriteY)) {
    const Slice y = mirroredVertically ? row.Mirrored(size.y) : row;
    for (const Slice& column : columns) {
      // Stages are those of the unmirrored sprite, so in a mirrored one the `left` part appears on
      // the right.
      if (!IsDrawn(parts, column.stage, row.stage)) continue;
      const Slice x = mirrored ? column.Mirrored(size.x) : column;
      // Slices count up from the bottom edge, but the mesh hangs down from its origin: at a height
      // of 50, 0 to 50 becomes -50 to 0.
      data.AddCorners(Rect::FromMinMax({x.from, y.from - size.y}, {x.to, y.to - size.y}),
                      Rect::FromMinMax({x.tcFrom, y.tcFrom}, {x.tcTo, y.tcTo}), color);
    }
  }
  data.AddTrisAutomatically();
}

void UISprite::FollowPage() {
  // The exchange stores the new page and yields the old one, so the materials are marked once per
  // change of page.
  if (GetSprite() && std::exchange(drawnPage, sprite->page) != sprite->page) MarkMaterialsDirty();
}

bool UISprite::UpdateGeometryColorsOnly(Mesh& mesh, std::vector<Color>& buffer) {
  // Enough for a change of colour, because OnFill gives all corners the same one.
  buffer.assign(mesh.VertexCount(), color);
  mesh.SetColors(buffer);
  return true;
}

Vec2 UISprite::NaturalSize() const {
  if (!atlas || !GetSprite()) return {};
  // A half sprite counts twice along its axis: 32 by 16 pixels, halved in x, makes 64 by 16 at one
  // unit per pixel.
  return atlas->ToPixels(sprite->outer, sprite->page).Size() * HalvesOf(*sprite) * UnitsPerPixel();
}

// Needs both the atlas and the record to be there.
float UISprite::UnitsPerPixel() const { return pixelSize * atlas->PixelSize() * sprite->pixelSizeFactor; }

}  // namespace tobrin::ui
