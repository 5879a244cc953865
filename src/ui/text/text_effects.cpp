/*
 * Draws a shadow and an outline by repeating a text's vertices underneath it. The effect is first
 * turned into a list of layers, back to front; printing makes a block of vertices for each, shifts
 * and tints it, and leaves the text itself as the last block. Recolouring relies on that same
 * order and on blocks of equal size, so a change to the layers or the block order has to suit
 * both.
 */
#include "ui/text/text_effects.h"

#include "ui/widgets/mesh_data.h"

namespace tobrin::ui {
namespace {

struct Layer {
  Vec2 offset;  // as a fraction of the text's size
  Color ink;
};

// Back to front, and valid until the next call.
std::span<const Layer> LayersOf(const TextEffects& effects) {
  using enum TextEffect;
  static std::vector<Layer> layers;
  layers.clear();
  if (effects.effect == Shadow || effects.effect == ShadowAndOutline) {
    // Positive sizes go right and down: 5 by 5 gives an offset of 0.05 and -0.05, which is 2 units
    // each way at size 40.
    layers.push_back({effects.shadowSize * Vec2(1, -1) / 100.f, effects.shadowColor});
  }
  if (effects.effect != Outline && effects.effect != ShadowAndOutline) return layers;
  if (effects.roundStroke) {
    layers.push_back({{}, effects.strokeColor});
    return layers;
  }
  for (const Vec2 way : {Vec2(1, -1), {-1, -1}, {1, 1}, {-1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
    layers.push_back({way * effects.strokeSize / 100.f, effects.strokeColor});
  }
  return layers;
}

// The ink's alpha counts twice, because its layers overlap.
Color Inked(Color text, Color ink) { return ink.WithAlpha(text.a * ink.a * ink.a); }

void Paint(MeshData& data, int firstVertex, int count, const Layer& layer, float size) {
  for (int vertex = firstVertex; vertex < firstVertex + count; ++vertex) {
    data.verts[vertex] += Vec3(layer.offset * size, 0);
    data.colors[vertex] = Inked(data.colors[vertex], layer.ink);
  }
}

template <class T>
void Repeat(std::vector<T>& list, size_t copies) {
  const size_t count = list.size();
  list.resize(count * (copies + 1));
  for (size_t index = count; index < list.size(); ++index) list[index] = list[index - count];
}

// Makes so many more blocks like the one that is there. Sprites that take no effects are drawn from the last alone.
void AddCopies(MeshData& data, int copies, bool withSprites) {
  const int block = data.VertexCount();
  Repeat(data.verts, copies);
  Repeat(data.uvs, copies);
  Repeat(data.colors, copies);
  for (int subMesh = 0; subMesh < data.numSubmeshes; ++subMesh) {
    std::vector<int>& indices = data.GetIndices(subMesh);
    const int count = static_cast<int>(indices.size());
    const bool isRepeated = subMesh == 0 || withSprites;
    if (isRepeated) Repeat(indices, copies);
    // Indices move on by one block per copy: with 4 vertices and 2 copies, index 1 becomes 1, 5
    // and 9. In a list that is not repeated it becomes 9 alone, in the last block.
    for (int at = 0; at < std::ssize(indices); ++at) indices[at] += block * (isRepeated ? at / count : copies);
  }
}

}  // namespace

void TextEffects::Print(UIFont& font, std::string_view text, float size, const PrintOptions& options,
                        MeshData& data) const {
  const std::span<const Layer> layers = LayersOf(*this);
  // The comparison depends on the order of the enumerators in `TextEffect`.
  const bool widens = roundStroke && strokeSize.x > 0 && effect >= TextEffect::Outline;
  PrintOptions first = options;
  if (widens) first.stroke = strokeSize.x / 100;
  font.Print(text, size, first, &data);

  const int block = data.VertexCount();
  // A widened print cannot serve as the text, so it makes up the layers alone and the text is
  // printed again on top. A shadow with a round outline thus takes one copy and a second print;
  // with a plain outline its nine layers take nine copies, and the last block is the text.
  AddCopies(data, static_cast<int>(layers.size()) - (widens ? 1 : 0), applyToSprites);
  for (int index = 0; const Layer& layer : layers) Paint(data, block * index++, block, layer, size);
  if (widens) font.Print(text, size, options, &data);
}

void TextEffects::Recolor(int vertexCount, const PrintOptions& options, std::vector<Color>& colors) const {
  const std::span<const Layer> layers = LayersOf(*this);
  // The text counts as one more block: 24 vertices with two layers make blocks of 8, and vertices
  // 16 to 23 are the text's.
  const size_t block = vertexCount / (layers.size() + 1);
  colors.resize(vertexCount);
  for (size_t vertex = 0; vertex < colors.size(); ++vertex) {
    // Quads start at the bottom left and go up first, so their second and third vertices are the
    // top ones.
    const bool isTop = vertex % 4 == 1 || vertex % 4 == 2;
    const Color plain = isTop ? options.colorTop : options.colorBottom;
    colors[vertex] = vertex < block * layers.size() ? Inked(plain, layers[vertex / block].ink) : plain;
  }
}

}  // namespace tobrin::ui
