#include "engine/render/draw_list.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

template <class T>
T* Extend(std::vector<T>& buffer, size_t& used, size_t count) {
  if (used + count > buffer.size()) buffer.resize(2 * (used + count));
  return buffer.data() + std::exchange(used, used + count);
}

// The hottest loop of a frame, spelled out in scalars so that it is bearable in unoptimised builds too.
void Project(std::span<const Vertex> source, const Mat4& toPixels, const Material& material,
             DrawList::Vertex::Style style, DrawList::Vertex* out) {
  const Vec4 x = toPixels[0], y = toPixels[1], z = toPixels[2], origin = toPixels[3];
  const Vec2 scale = material.mainTextureScale, offset = material.mainTextureOffset;
  for (const Vertex* in = source.data(), *end = in + source.size(); in != end; ++in, ++out) {
    const Vec3& p = in->position;
    *out = {.x = x.x * p.x + y.x * p.y + z.x * p.z + origin.x,
            .y = x.y * p.x + y.y * p.y + z.y * p.z + origin.y,
            .u = in->uv.x * scale.x + offset.x,
            .v = in->uv.y * scale.y + offset.y,
            .color = in->color,
            .style = style};
  }
}

double TwiceTheArea(std::span<const Vec2> corners) {
  double sum = 0;
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    sum += static_cast<double>(corners[j].x) * corners[i].y - static_cast<double>(corners[i].x) * corners[j].y;
  }
  return std::abs(sum);
}

// Cuts a convex polygon with one side of the scissor, keeping where `inside` holds; `cross` finds where an edge
// crosses that side.
template <class Inside, class Cross>
int CutPolygon(const Vec2* in, int count, Vec2* out, Inside inside, Cross cross) {
  int kept = 0;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const bool now = inside(in[i]), before = inside(in[j]);
    if (now != before) out[kept++] = cross(in[j], in[i]);
    if (now) out[kept++] = in[i];
  }
  return kept;
}

// The pixels of a triangle inside the scissor. Most lie inside whole, which is quick; the rest are cut to it.
double PixelsInside(Vec2 a, Vec2 b, Vec2 c, PixelRect scissor) {
  const float left = static_cast<float>(scissor.left), right = static_cast<float>(scissor.right);
  const float bottom = static_cast<float>(scissor.bottom), top = static_cast<float>(scissor.top);
  const std::array<Vec2, 3> corners{a, b, c};
  const float lowX = std::min({a.x, b.x, c.x}), highX = std::max({a.x, b.x, c.x});
  const float lowY = std::min({a.y, b.y, c.y}), highY = std::max({a.y, b.y, c.y});
  if (lowX >= left && highX <= right && lowY >= bottom && highY <= top) return TwiceTheArea(corners) / 2;
  if (!(highX > left && lowX < right && highY > bottom && lowY < top)) return 0;  // a position that is no number too

  // Each side of the scissor adds a corner at most.
  std::array<Vec2, 8> polygon{a, b, c}, spare;
  int count = 3;
  const auto atX = [](float x) {
    return [x](Vec2 p, Vec2 q) { return Vec2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)); };
  };
  const auto atY = [](float y) {
    return [y](Vec2 p, Vec2 q) { return Vec2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y); };
  };
  count = CutPolygon(polygon.data(), count, spare.data(), [&](Vec2 p) { return p.x >= left; }, atX(left));
  count = CutPolygon(spare.data(), count, polygon.data(), [&](Vec2 p) { return p.x <= right; }, atX(right));
  count = CutPolygon(polygon.data(), count, spare.data(), [&](Vec2 p) { return p.y >= bottom; }, atY(bottom));
  count = CutPolygon(spare.data(), count, polygon.data(), [&](Vec2 p) { return p.y <= top; }, atY(top));
  return count < 3 ? 0 : TwiceTheArea(std::span(polygon.data(), count)) / 2;
}

// Whether a shader draws nothing where the vertex colours are transparent: all but those that ignore the colour.
bool FadesWithTheColour(Shader shader) {
  return shader != Shader::Opaque && shader != Shader::MaskOverlay && shader != Shader::MaskBlobUncolored;
}

// The pixels whose middles lie inside [low, high]: those that a triangle there may cover.
std::pair<int, int> PixelsTouched(float low, float high) {
  return {CeilToInt(low - 0.5f), FloorToInt(high - 0.5f) + 1};
}

// The pixels whose middles lie strictly inside (low, high): those that a rectangle there surely covers.
std::pair<int, int> PixelsCovered(float low, float high) {
  return {FloorToInt(low - 0.5f) + 1, CeilToInt(high - 0.5f)};
}

// The rectangle that four vertices make when they are the corners of one on the screen, and its two triangles cover it.
std::optional<Edges> RectangleOf(std::span<const DrawList::Vertex> corners, std::span<const uint32_t> triangles,
                                 uint32_t first) {
  if (corners.size() != 4 || triangles.size() != 6) return std::nullopt;
  float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
  for (const DrawList::Vertex& corner : corners) {
    left = std::min(left, corner.x), right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
  }
  // Each corner by its place: 1 for the right, 2 for the top.
  std::array<int, 4> place{};
  int seen = 0;
  for (size_t i = 0; i < 4; ++i) {
    const DrawList::Vertex& corner = corners[i];
    if ((corner.x != left && corner.x != right) || (corner.y != bottom && corner.y != top)) return std::nullopt;
    place[i] = (corner.x == right) + 2 * (corner.y == top);
    seen |= 1 << place[i];
  }
  if (seen != 15 || !(right > left && top > bottom)) return std::nullopt;
  // Two triangles cover it when each leaves out another corner, and those two are opposite.
  std::array<int, 2> leftOut{};
  for (size_t i = 0; i < 2; ++i) {
    unsigned used = 0;
    for (size_t j = 0; j < 3; ++j) used |= 1u << place[triangles[3 * i + j] - first];
    if (std::popcount(used) != 3) return std::nullopt;
    leftOut[i] = std::countr_zero(~used & 15u);
  }
  if ((leftOut[0] ^ leftOut[1]) != 3) return std::nullopt;
  return Edges{left, bottom, right, top};
}

// Whether the picture and the colour are spread over the rectangle in a way that a smaller one can repeat: the same
// colour at every corner, and texture coordinates that change evenly, so that the two triangles agree.
bool IsEvenlySpread(std::span<const DrawList::Vertex> corners, Edges edges) {
  // Each corner stands exactly on its sides, as `RectangleOf` found.
  std::array<const DrawList::Vertex*, 4> at{};
  for (const DrawList::Vertex& corner : corners)
    at[(corner.x != edges.left) + 2 * (corner.y != edges.bottom)] = &corner;
  if (!std::ranges::all_of(at, [](const DrawList::Vertex* corner) { return corner != nullptr; })) return false;
  const DrawList::Vertex &a = *at[0], &b = *at[1], &c = *at[2], &d = *at[3];
  if (!std::ranges::all_of(corners, [&](const DrawList::Vertex& corner) { return corner.color == a.color; }))
    return false;
  const float tolerance = 1e-6f * (1 + std::abs(a.u) + std::abs(a.v) + std::abs(d.u) + std::abs(d.v));
  return std::abs(a.u + d.u - b.u - c.u) <= tolerance && std::abs(a.v + d.v - b.v - c.v) <= tolerance;
}

// Whether every pixel that it draws is opaque: the texture alone, or an opaque texture in opaque colours. What stands
// in for the texture while it comes has to be opaque too.
template <class Corner>
bool DrawsOpaquely(const Material& material, const Texture& texture, std::span<const Corner> corners) {
  if (material.shader == Shader::Opaque) return true;
  if (material.shader != Shader::TransparentColored || !texture.IsOpaque()) return false;
  if (texture.standIn && !texture.standIn->IsOpaque()) return false;
  return std::ranges::all_of(corners, [](const Corner& corner) { return corner.color.a == 255; });
}

// The largest rectangle of pixels that one of the quads of a piece makes opaque by showing only an opaque area of its
// texture, in opaque colours. A quad is four vertices in a row with its two triangles, as widgets make them.
std::optional<PixelRect> OpaquePartOf(std::span<const DrawList::Vertex> projected, std::span<const uint32_t> triangles,
                                      uint32_t first, const Material& material, const Texture& texture) {
  if (texture.opaqueAreas.empty() || material.shader != Shader::TransparentColored) return std::nullopt;
  std::optional<PixelRect> best;
  const auto area = [](PixelRect rect) { return static_cast<long>(rect.right - rect.left) * (rect.top - rect.bottom); };
  for (size_t at = 0; at + 6 <= triangles.size(); at += 6) {
    const std::span<const uint32_t> two = triangles.subspan(at, 6);
    const uint32_t base = std::ranges::min(two);
    if (base < first || base - first + 4 > projected.size()) continue;
    const std::span<const DrawList::Vertex> quad = projected.subspan(base - first, 4);
    const std::optional<Edges> edges = RectangleOf(quad, two, base);
    if (!edges || !IsEvenlySpread(quad, *edges) || quad.front().color.a != 255) continue;
    // The texture coordinates at the bottom-left and top-right corners, which must follow x and y alone.
    std::array<const DrawList::Vertex*, 4> corner{};
    for (const DrawList::Vertex& vertex : quad)
      corner[(vertex.x != edges->left) + 2 * (vertex.y != edges->bottom)] = &vertex;
    if (corner[0]->v != corner[1]->v || corner[0]->u != corner[2]->u) continue;
    const float u0 = corner[0]->u, u1 = corner[3]->u, v0 = corner[0]->v, v1 = corner[3]->v;
    if (u0 == u1 || v0 == v1) continue;
    for (const Rect& opaque : texture.opaqueAreas) {
      const float fromU = std::max(std::min(u0, u1), opaque.x), toU = std::min(std::max(u0, u1), opaque.XMax());
      const float fromV = std::max(std::min(v0, v1), opaque.y), toV = std::min(std::max(v0, v1), opaque.YMax());
      if (fromU >= toU || fromV >= toV) continue;
      const auto x = [&](float u) { return edges->left + (u - u0) / (u1 - u0) * (edges->right - edges->left); };
      const auto y = [&](float v) { return edges->bottom + (v - v0) / (v1 - v0) * (edges->top - edges->bottom); };
      const auto [coverFromX, coverToX] = PixelsCovered(std::min(x(fromU), x(toU)), std::max(x(fromU), x(toU)));
      const auto [coverFromY, coverToY] = PixelsCovered(std::min(y(fromV), y(toV)), std::max(y(fromV), y(toV)));
      const PixelRect covered{coverFromX, coverFromY, coverToX, coverToY};
      if (!covered.IsEmpty() && (!best || area(covered) > area(*best))) best = covered;
    }
  }
  return best;
}

}  // namespace

PixelRect PixelRect::Rounded(Rect rect) {
  return {RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.XMax()), RoundToInt(rect.YMax())};
}

PixelRect PixelRect::Around(Rect rect) {
  return {FloorToInt(rect.x), FloorToInt(rect.y), CeilToInt(rect.XMax()), CeilToInt(rect.YMax())};
}

PixelRect PixelRect::Intersection(PixelRect other) const {
  return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
          std::min(top, other.top)};
}

bool DrawList::WaitsForAWorker() const {
  for (const Batch& batch : batches) {
    for (int slot = 0; slot < batch.textureCount; ++slot) {
      if (batch.textures[slot]->WouldHoldAWindowBack()) return true;
    }
  }
  return false;
}

DrawList::MeshPart DrawList::MeshPart::Of(const Mesh& mesh, int subMesh) {
  const std::span<const int> triangles = mesh.Triangles(subMesh);
  if (mesh.SubMeshCount() == 1 || triangles.empty()) return {mesh.Vertices(), 0, triangles};
  const auto [first, last] = std::ranges::minmax(triangles);
  return {mesh.Vertices().subspan(first, last + 1 - first), first, triangles};
}

void DrawList::Reset(PixelSize newSize) {
  size = newSize;
  vertexRoom.Note(std::exchange(vertexCount, 0));
  indexRoom.Note(std::exchange(indexCount, 0));
  batchRoom.Note(batches.size());
  batches.clear();
  shadedPixels = shadedElsewhere = 0;
  pieceRoom.Note(pieces.size());
  pieces.clear();
  extraIndexRoom.Note(extraIndices.size());
  extraIndices.clear();
  vertexRoom.Fit(vertices);
  indexRoom.Fit(indices);
  batchRoom.Fit(batches);
  pieceRoom.Fit(pieces);
  extraIndexRoom.Fit(extraIndices);
}

void DrawList::Clear(PixelRect area, Color color) {
  if (!area.IsEmpty()) StartBatch(area).clearFirst = color;
}

void DrawList::Add(const Mesh& mesh, int subMesh, const Mat4& toPixels, const Material& material, PixelRect scissor) {
  Add(MeshPart::Of(mesh, subMesh), toPixels, material, scissor);
}

void DrawList::Add(const MeshPart& part, const Mat4& toPixels, const Material& material, PixelRect scissor) {
  if (part.triangles.empty() || scissor.IsEmpty()) return;
  if (!IsPlain() && FadesWithTheColour(material.shader) &&
      std::ranges::all_of(part.vertices, [](const engine::Vertex& vertex) { return vertex.color.a == 0; })) {
    return;
  }

  const std::shared_ptr<Texture>& texture = material.mainTexture ? material.mainTexture : Texture::White();
  const Vertex::Style style{.textureSlot = static_cast<uint8_t>(BatchFor(material, texture, scissor)),
                            .shader = static_cast<uint8_t>(material.shader),
                            .mirrorsOnce = texture->wrapMode == TextureWrapMode::MirrorOnce,
                            .covers = !IsPlain() && DrawsOpaquely(material, *texture, part.vertices)};
  const uint32_t shift = static_cast<uint32_t>(vertexCount) - part.firstVertex;
  Project(part.vertices, toPixels, material, style, Extend(vertices, vertexCount, part.vertices.size()));

  uint32_t* const first = Extend(indices, indexCount, part.triangles.size());
  uint32_t* out = first;
  for (const int* in = part.triangles.data(), *last = in + part.triangles.size(); in != last; ++in)
    *out++ = *in + shift;
  batches.back().indexCount += part.triangles.size();

  const auto at = [&](uint32_t index) { return Vec2(vertices[index].x, vertices[index].y); };
  double pixels = 0;
  for (const uint32_t* corner = first; corner + 2 < out; corner += 3) {
    pixels += PixelsInside(at(corner[0]), at(corner[1]), at(corner[2]), scissor);
  }
  shadedPixels += pixels;
  if (IsPlain()) return;

  const std::span<const Vertex> projected(vertices.data() + (vertexCount - part.vertices.size()), part.vertices.size());
  float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  for (const Vertex& vertex : projected) {
    left = std::min(left, vertex.x), right = std::max(right, vertex.x);
    bottom = std::min(bottom, vertex.y), top = std::max(top, vertex.y);
  }
  // A position that is no number leaves the piece as it is, and makes it hide nothing.
  if (!(left <= right && bottom <= top)) return;
  const auto [fromX, toX] = PixelsTouched(left, right);
  const auto [fromY, toY] = PixelsTouched(bottom, top);
  Piece& piece = pieces.emplace_back(Piece{.firstIndex = static_cast<size_t>(first - indices.data()),
                                           .indexCount = part.triangles.size(),
                                           .batch = batches.size() - 1,
                                           .touched = PixelRect{fromX, fromY, toX, toY}.Intersection(scissor),
                                           .pixels = pixels});
  const std::optional<Edges> rectangle =
      RectangleOf(projected, {first, part.triangles.size()}, static_cast<uint32_t>(vertexCount - projected.size()));
  if (rectangle && style.covers) {
    const auto [coverFromX, coverToX] = PixelsCovered(rectangle->left, rectangle->right);
    const auto [coverFromY, coverToY] = PixelsCovered(rectangle->bottom, rectangle->top);
    const PixelRect hides = PixelRect{coverFromX, coverFromY, coverToX, coverToY}.Intersection(scissor);
    if (!hides.IsEmpty()) piece.hides = hides;
  } else if (const auto opaque =
                 OpaquePartOf(projected, {first, part.triangles.size()},
                              static_cast<uint32_t>(vertexCount - projected.size()), material, *texture)) {
    if (const PixelRect hides = opaque->Intersection(scissor); !hides.IsEmpty()) piece.hides = hides;
  }
  if (rectangle && IsEvenlySpread(projected, *rectangle)) {
    piece.cuttable = rectangle;
    piece.firstVertex = vertexCount - projected.size();
  }
}

void DrawList::Finish() {
  if (IsPlain() || pieces.empty()) return;
  // From the nearest back: a piece is dropped when what was drawn after it hides it whole.
  constexpr size_t kMostHiders = 24;  // past that, looking costs more than it saves
  hidden.clear();
  bool dropped = false;
  size_t next = pieces.size();
  for (size_t batch = batches.size(); batch-- > 0;) {
    for (; next > 0 && pieces[next - 1].batch == batch; --next) {
      Piece& piece = pieces[next - 1];
      if (IsHidden(piece.touched)) {
        piece.indexCount = 0;
        shadedPixels -= piece.pixels;
        dropped = true;
        continue;
      }
      if (piece.cuttable && !hidden.empty()) CutToWhatIsSeen(piece);
      if (piece.hides && hidden.size() < kMostHiders) hidden.push_back(*piece.hides);
    }
    if (batches[batch].clearFirst && hidden.size() < kMostHiders) hidden.push_back(batches[batch].scissor);
  }
  if (!dropped && extraIndices.empty()) return;

  // The triangles that are left close up, with those of the parts that cut pieces were split into after their own,
  // and each batch's run with them.
  const size_t most = indexCount + extraIndices.size();
  if (spareIndices.size() < most) spareIndices.resize(2 * most);
  size_t written = 0;
  auto piece = pieces.begin();
  for (size_t batch = 0; batch < batches.size(); ++batch) {
    batches[batch].firstIndex = written;
    for (; piece != pieces.end() && piece->batch == batch; ++piece) {
      std::copy_n(indices.begin() + static_cast<ptrdiff_t>(piece->firstIndex), piece->indexCount,
                  spareIndices.begin() + static_cast<ptrdiff_t>(written));
      std::copy_n(extraIndices.begin() + static_cast<ptrdiff_t>(piece->firstExtraIndex), piece->extraIndexCount,
                  spareIndices.begin() + static_cast<ptrdiff_t>(written + piece->indexCount));
      piece->firstIndex = written;
      piece->indexCount += std::exchange(piece->extraIndexCount, 0);
      written += piece->indexCount;
    }
    batches[batch].indexCount = written - batches[batch].firstIndex;
  }
  indices.swap(spareIndices);
  indexCount = written;
}

void DrawList::CutToWhatIsSeen(Piece& piece) {
  // Past that many parts, the draw calls grow more than the pixels shrink.
  constexpr size_t kMostParts = 16;
  PixelRect seen{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  double partsArea = 0;
  for (const PixelRect& part : unseen) {
    seen = {std::min(seen.left, part.left), std::min(seen.bottom, part.bottom), std::max(seen.right, part.right),
            std::max(seen.top, part.top)};
    partsArea += static_cast<double>(part.right - part.left) * (part.top - part.bottom);
  }
  const double seenArea = static_cast<double>(seen.right - seen.left) * (seen.top - seen.bottom);
  // What a hider in the middle leaves is a ring, which its parts draw in much less than its bounds.
  const bool inParts = unseen.size() > 1 && unseen.size() <= kMostParts && partsArea < 0.75 * seenArea;
  if (!inParts && seen == piece.touched) return;

  // The edges go between pixels, so the same pixels of what is left are drawn, with the same colours.
  const Edges whole = *piece.cuttable;
  std::array<Vertex, 4> at{};
  for (const Vertex& corner : std::span(vertices.data() + piece.firstVertex, 4))
    at[(corner.x != whole.left) + 2 * (corner.y != whole.bottom)] = corner;
  const float width = whole.right - whole.left, height = whole.top - whole.bottom;
  // Writes the corners of the rectangle's part inside `part`, where its old corners stood, and gives its pixels.
  const auto cut = [&](PixelRect part, Vertex* corners) {
    const float left = std::max(whole.left, static_cast<float>(part.left));
    const float right = std::min(whole.right, static_cast<float>(part.right));
    const float bottom = std::max(whole.bottom, static_cast<float>(part.bottom));
    const float top = std::min(whole.top, static_cast<float>(part.top));
    const Vertex &origin = at[0], &across = at[1], &up = at[2];
    for (Vertex* corner = corners; corner != corners + 4; ++corner) {
      corner->x = corner->x == whole.left ? left : right;
      corner->y = corner->y == whole.bottom ? bottom : top;
      const float s = (corner->x - whole.left) / width, t = (corner->y - whole.bottom) / height;
      corner->u = origin.u + s * (across.u - origin.u) + t * (up.u - origin.u);
      corner->v = origin.v + s * (across.v - origin.v) + t * (up.v - origin.v);
    }
    return (static_cast<double>(right) - left) * (static_cast<double>(top) - bottom);
  };

  double pixels = 0;
  if (!inParts) {
    pixels = cut(seen, vertices.data() + piece.firstVertex);
  } else {
    // The first part keeps the piece's own corners and triangles; the others get copies of both.
    const std::array<uint32_t, 6> triangles = [&] {
      std::array<uint32_t, 6> own{};
      std::copy_n(indices.begin() + static_cast<ptrdiff_t>(piece.firstIndex), 6, own.begin());
      return own;
    }();
    piece.firstExtraIndex = extraIndices.size();
    for (size_t part = 1; part < unseen.size(); ++part) {
      const auto first = static_cast<uint32_t>(vertexCount);
      Vertex* corners = Extend(vertices, vertexCount, 4);
      // The piece's own corners are cut last, so they are still whole.
      std::copy_n(vertices.data() + piece.firstVertex, 4, corners);
      pixels += cut(unseen[part], corners);
      for (const uint32_t index : triangles) extraIndices.push_back(index - piece.firstVertex + first);
    }
    piece.extraIndexCount = extraIndices.size() - piece.firstExtraIndex;
    pixels += cut(unseen.front(), vertices.data() + piece.firstVertex);
  }
  shadedPixels += pixels - piece.pixels;
  piece.pixels = pixels;
  piece.touched = seen;
  piece.cuttable.reset();
}

void TakeOut(PixelRect hole, std::vector<PixelRect>& parts, std::vector<PixelRect>& spare) {
  spare.clear();
  for (const PixelRect& rest : parts) {
    const PixelRect overlap = rest.Intersection(hole);
    if (overlap.IsEmpty()) {
      spare.push_back(rest);
      continue;
    }
    if (rest.bottom < overlap.bottom) spare.push_back({rest.left, rest.bottom, rest.right, overlap.bottom});
    if (overlap.top < rest.top) spare.push_back({rest.left, overlap.top, rest.right, rest.top});
    if (rest.left < overlap.left) spare.push_back({rest.left, overlap.bottom, overlap.left, overlap.top});
    if (overlap.right < rest.right) spare.push_back({overlap.right, overlap.bottom, rest.right, overlap.top});
  }
  parts.swap(spare);
}

bool DrawList::IsHidden(PixelRect area) {
  constexpr size_t kMostPiecesSeen = 64;  // of an area that many hiders cut up: it is taken as seen
  if (area.IsEmpty()) return true;
  if (hidden.empty()) return false;
  // What is still seen of the area: each hider takes its part out of every piece of it.
  unseen.assign(1, area);
  for (const PixelRect& hider : hidden) {
    TakeOut(hider, unseen, spare);
    if (unseen.empty()) return true;
    if (unseen.size() > kMostPiecesSeen) return false;
  }
  return false;
}

PixelRect DrawList::CheapestScissor(PixelRect covered, PixelRect wanted) const {
  if (batches.empty()) return wanted;
  const PixelRect present = batches.back().scissor;
  return covered.Intersection(present) == covered.Intersection(wanted) ? present : wanted;
}

void DrawList::OpaqueRectangles(std::vector<PixelRect>& out) const {
  out.clear();
  // A clear makes its pixels what it clears them to; every shader that a lean list draws leaves an opaque pixel
  // opaque, since blending over it keeps its alpha whole.
  size_t sinceClear = 0;
  for (size_t batch = 0; batch < batches.size(); ++batch) {
    if (batches[batch].clearFirst) sinceClear = batch;
  }
  for (const Piece& piece : pieces) {
    if (piece.hides && piece.indexCount > 0 && piece.batch >= sinceClear) out.push_back(*piece.hides);
  }
}

int DrawList::DrawCalls() const {
  return static_cast<int>(std::ranges::count_if(batches, [](const Batch& batch) { return batch.indexCount > 0; }));
}

double DrawList::ScreensShaded() const {
  const double screen = static_cast<double>(size.width) * size.height;
  return screen > 0 ? ShadedPixels() / screen : 0;
}

int DrawList::BatchFor(const Material& material, const std::shared_ptr<Texture>& texture, PixelRect scissor) {
  const bool timed = material.shader == Shader::Water;
  Batch* batch = batches.empty() ? nullptr : &batches.back();
  if (!batch || batch->scissor != scissor || (timed && batch->timer.value_or(material.timer) != material.timer)) {
    batch = &StartBatch(scissor);
  }

  int slot = 0;
  while (slot < batch->textureCount && batch->textures[slot] != texture) ++slot;
  if (slot == kTexturesPerBatch) {
    batch = &StartBatch(scissor);
    slot = 0;
  }
  if (slot == batch->textureCount) batch->textures[batch->textureCount++] = texture;
  if (timed) batch->timer = material.timer;
  return slot;
}

DrawList::Batch& DrawList::StartBatch(PixelRect scissor) {
  return batches.emplace_back(Batch{.scissor = scissor, .firstIndex = indexCount});
}

}  // namespace tobrin::engine
