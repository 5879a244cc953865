/*
 * Builds the meshes of the filled, tiled and tapered sprites. A filled sprite is cut in fractions
 * of its area, either as one bar or as up to four sectors that a turning hand uncovers, and the
 * same fractions give positions and texture coordinates, so the picture is cropped and not
 * squeezed. A tiled one lays copies from the top left, and a tapered one reshapes the mesh of its
 * base class.
 */
#include "ui/sprites/sprite_variants.h"

#include <array>

#include "ui/widgets/modifiers.h"

namespace tobrin::ui {
namespace {

// Corners in fractions of the sprite, from its bottom left.
using Quad = std::array<Vec2, 4>;

// A rectangle that a hand sweeps in a quarter turn around `hub`, from the side `start` to the side `end`.
struct Sector {
  // `start` and `end` are relative to `hub` and as long as the sides, so the far corner is hub +
  // start + end.
  Vec2 hub, start, end;
};

// In the order they fill when not inverted.
const std::array<Sector, 1> kQuarterTurn{{{{0, 0}, {1, 0}, {0, 1}}}};
const std::array<Sector, 2> kHalfTurn{{{{0, 0.5f}, {0, -0.5f}, {1, 0}}, {{0, 0.5f}, {1, 0}, {0, 0.5f}}}};
// From the top centre over the left side, counter-clockwise.
const std::array<Sector, 4> kFullTurn{{{{0.5f, 0.5f}, {0, 0.5f}, {-0.5f, 0}},
                                       {{0.5f, 0.5f}, {-0.5f, 0}, {0, -0.5f}},
                                       {{0.5f, 0.5f}, {0, -0.5f}, {0.5f, 0}},
                                       {{0.5f, 0.5f}, {0.5f, 0}, {0, 0.5f}}}};

Quad Sweep(Sector sector, float fill, bool backwards) {
  if (backwards) std::swap(sector.start, sector.end);
  const float angle = fill * glm::radians(90.f);
  const Vec2 direction(std::cos(angle), std::sin(angle));
  // Dividing by the larger part puts the tip on the rectangle's edge. Two thirds of a quarter turn
  // is 60 degrees, direction (0.5, 0.87), tip (0.58, 1). Up to 45 degrees the first and last
  // corners coincide and leave a triangle. A full sector gets its exact tip, as the cosine of 90
  // degrees is not quite 0 in floats.
  const Vec2 tip = fill > 0.999f ? Vec2(0, 1) : direction / std::max(direction.x, direction.y);
  const auto at = [&](float along, float across) { return sector.hub + sector.start * along + sector.end * across; };
  const Quad quad{at(1, tip.y), at(1, 0), sector.hub, at(tip.x, tip.y)};
  // Swapping the sides mirrors the shape, so the corners are reordered to keep the winding.
  return backwards ? Quad{quad[0], quad[3], quad[2], quad[1]} : quad;
}

Quad CornersOf(Vec2 min, Vec2 max) { return {max, Vec2(max.x, min.y), min, Vec2(min.x, max.y)}; }

}  // namespace

void Describe(TypeBuilder<UIFilledSprite::FillDirection>& type) {
  using enum UIFilledSprite::FillDirection;
  type.Values({{"Horizontal", Horizontal},
               {"Vertical", Vertical},
               {"Radial90", Radial90},
               {"Radial180", Radial180},
               {"Radial360", Radial360}});
}

void UIFilledSprite::Describe(TypeBuilder<UIFilledSprite>& type) {
  type.Base<UISprite>()
      .Field("fillDirection", &UIFilledSprite::fillDirection)
      .Field("fillAmount", &UIFilledSprite::fillAmount)
      .Field("invert", &UIFilledSprite::invert);
}

void UIFilledSprite::OnFill(MeshData& data) {
  if (!GetSprite()) return;
  FollowPage();
  const Vec2 size = Size();
  const Rect uv = OuterUV();
  const auto add = [&](const Quad& quad) {
    // Vertices hang from the widget's top left, with y from -size.y to 0, while `point` counts
    // from the bottom left.
    for (const Vec2 point : quad) data.AddVertex((point - Vec2(0, 1)) * size, uv.Min() + point * uv.Size(), color);
  };
  // With 0.3 horizontally, this shows x from 0 to 0.3, or from 0.7 to 1 when inverted.
  const auto addBar = [&](Vec2 shown) { add(invert ? CornersOf(1.f - shown, {1, 1}) : CornersOf({}, shown)); };
  const auto addTurn = [&](std::span<const Sector> sectors) {
    for (size_t i = 0; i < sectors.size(); ++i) {
      // Each sector takes its share in turn: 0.6 of a full turn gives 2.4, 1.4, 0.4 and -0.6, so
      // two whole sectors, 0.4 of the third and none of the last. Inverting reverses both the
      // order and the sweep.
      const float fill = fillAmount * sectors.size() - i;
      if (fill >= 0.001f) add(Sweep(sectors[invert ? sectors.size() - 1 - i : i], std::min(fill, 1.f), invert));
    }
  };
  switch (fillDirection) {
    case FillDirection::Horizontal: return addBar({fillAmount, 1});
    case FillDirection::Vertical: return addBar({1, fillAmount});
    case FillDirection::Radial90: return addTurn(kQuarterTurn);
    case FillDirection::Radial180: return addTurn(kHalfTurn);
    case FillDirection::Radial360: return addTurn(kFullTurn);
  }
}

void UITiledSprite::OnFill(MeshData& data) {
  const Vec2 size = Size();
  FollowPage();
  if (!MainTexture() || !GetSprite() || size.x == 0 || size.y == 0) return;
  const Rect uv = InnerUV();
  const Vec2 tilePixels = GetAtlas()->ToPixels(GetSprite()->inner, GetSprite()->page).Size();
  // One tile as a fraction of the widget: 32 pixels of 0.5 units are 16 units, or 0.4 of a width
  // of 40. That makes 2.5 tiles, so three columns, the last half shown. The small subtraction
  // below keeps rounding from adding a sliver when tiles fit exactly.
  const Vec2 tile = glm::max(glm::abs(tilePixels * GetAtlas()->PixelSize() * PixelSizeFactor() / size), 0.01f);
  const glm::ivec2 count = glm::ceil(1.f / tile - 0.001f);
  for (int row = 0; row < count.y; ++row) {
    for (int column = 0; column < count.x; ++column) {
      // In fractions of the widget, from its top left. The last row and column are cut short.
      const Vec2 from = Vec2(column, row) * tile, to = glm::min(Vec2(column + 1, row + 1) * tile, 1.f);
      const Vec2 shown = (to - from) / tile * uv.Size();
      // A cut tile keeps its left and top part, hence the texture rectangle measured down from
      // YMax.
      data.AddCorners(Rect::FromMinMax(Vec2(from.x, -to.y) * size, Vec2(to.x, -from.y) * size),
                      {uv.x, uv.YMax() - shown.y, shown.x, shown.y}, color);
    }
  }
}

void UITaperedSprite::Describe(TypeBuilder<UITaperedSprite>& type) {
  type.Base<UISprite>().Field("taperAmount", &UITaperedSprite::taperAmount);
}

void UITaperedSprite::OnFill(MeshData& data) {
  // The mesh must exist before its vertices can be tapered.
  UISprite::OnFill(data);
  Taper(data.verts, taperAmount);
}

}  // namespace tobrin::ui
