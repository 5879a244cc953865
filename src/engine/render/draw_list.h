#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/math.h"
#include "engine/render/image.h"
#include "engine/render/list_room.h"
#include "engine/render/mesh.h"

namespace tobrin::engine {

class Material;
class Texture;

// The sides of a rectangle on the screen, as they stand in its corners.
struct Edges {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// Whole pixels, with y growing upwards.
struct PixelRect {
  int left = 0, bottom = 0, right = 0, top = 0;

  static PixelRect Rounded(Rect rect);
  // Every pixel that the rectangle touches.
  static PixelRect Around(Rect rect);
  PixelRect Intersection(PixelRect other) const;
  bool IsEmpty() const { return right <= left || top <= bottom; }

  friend bool operator==(PixelRect, PixelRect) = default;
};

// Takes `hole` out of every rectangle of `parts`, which stay apart from one another; `spare` is the list to build the
// rest in, kept only so that a reused pair stops allocating.
void TakeOut(PixelRect hole, std::vector<PixelRect>& parts, std::vector<PixelRect>& spare);

// One picture as triangles in pixels, ready for the graphics card but made without it. Neighbours share a draw call
// whatever their shaders, until the scissor changes or the textures run out. A list that is reused stops allocating,
// and gives back the room of a busy moment once the pictures have needed far less for a while (`ListRoom`).
class DrawList {
 public:
  static constexpr int kTexturesPerBatch = 8;

  // A lean list leaves out what cannot be seen and spares the card what it can; a plain one draws every piece whole,
  // blended, far to near. Both must give the same picture, which is how the lean one is checked.
  enum class Drawing { Lean, Plain };

  explicit DrawList(Drawing drawing = Drawing::Lean) : drawing(drawing) {}

  struct Vertex {
    float x, y, u, v;
    Color32 color;
    struct Style {
      // `covers`: every pixel that it draws is opaque, so a lean list lets the card draw it without blending.
      uint8_t textureSlot, shader, mirrorsOnce, covers;

      friend bool operator==(Style, Style) = default;
    } style;
  };

  struct Batch {
    PixelRect scissor;
    std::optional<Color> clearFirst;
    std::array<std::shared_ptr<Texture>, kTexturesPerBatch> textures;
    int textureCount = 0;
    std::optional<float> timer;
    size_t firstIndex = 0, indexCount = 0;
  };

  // What a submesh draws: the run of vertices that it uses, and its triangles, which count from the mesh's first
  // vertex.
  struct MeshPart {
    std::span<const engine::Vertex> vertices;
    int firstVertex = 0;
    std::span<const int> triangles;

    static MeshPart Of(const Mesh& mesh, int subMesh);
  };

  void Reset(PixelSize size);
  void Clear(PixelRect area, Color color);
  // `toPixels` takes the mesh's vertices to the picture's pixels; what it makes of z is ignored.
  void Add(const Mesh& mesh, int subMesh, const Mat4& toPixels, const Material& material, PixelRect scissor);
  void Add(const MeshPart& part, const Mat4& toPixels, const Material& material, PixelRect scissor);
  // A scissor that cuts `covered` as `wanted` does: the present one where that will do, which spares a draw call.
  PixelRect CheapestScissor(PixelRect covered, PixelRect wanted) const;
  // Once everything is added: a lean list drops the pieces that opaque ones in front of them, or a clear after them,
  // hide whole. Adding starts again only after a `Reset`.
  void Finish();

  bool IsPlain() const { return drawing == Drawing::Plain; }
  PixelSize Size() const { return size; }
  PixelRect Area() const { return {0, 0, size.width, size.height}; }
  std::span<const Vertex> Vertices() const { return {vertices.data(), vertexCount}; }
  std::span<const uint32_t> Indices() const { return {indices.data(), indexCount}; }
  std::span<const Batch> Batches() const { return batches; }
  // Whether a texture that it draws is still being unpacked on a worker, with nothing to draw in its place: a window
  // that showed it now would wait for that worker.
  bool WaitsForAWorker() const;
  int DrawCalls() const;
  // The pixels that its triangles cover inside their scissors, each as often as it is drawn over: what the graphics
  // card shades. In screens' worth, so that a picture drawn once over is 1.
  // Pixels drawn this frame into the textures that it shows, a cached group drawn anew or a camera's own target, count
  // too: the card shades them as well.
  double ShadedPixels() const { return shadedPixels + shadedElsewhere; }
  double ScreensShaded() const;
  void CountShadedElsewhere(double pixels) { shadedElsewhere += pixels; }
  // Once finished: the rectangles, which may overlap, that a lean list's opaque pieces make opaque and nothing after
  // them makes see-through again. A plain list knows none.
  void OpaqueRectangles(std::vector<PixelRect>& out) const;

 private:
  // The slot of the material's texture in the last batch, which is a new one when the old one can't take it.
  // What one `Add` put in, for `Finish` to keep or drop.
  struct Piece {
    size_t firstIndex, indexCount;
    size_t batch;
    PixelRect touched;               // every pixel whose middle it might cover, inside its scissor
    std::optional<PixelRect> hides;  // the pixels that it makes opaque, when it is an opaque rectangle
    double pixels;
    // Of a rectangle in one colour whose picture is stretched evenly across it, which can be cut to what is seen.
    std::optional<Edges> cuttable;
    size_t firstVertex = 0;
    // The triangles of the other parts that a cut split it into, in `extraIndices`.
    size_t firstExtraIndex = 0, extraIndexCount = 0;
  };

  int BatchFor(const Material& material, const std::shared_ptr<Texture>& texture, PixelRect scissor);
  Batch& StartBatch(PixelRect scissor);
  // Whether the union of `hidden` holds every pixel of `area`. If not, `unseen` holds the rest.
  bool IsHidden(PixelRect area);
  // Cuts a rectangle to the part of it that `unseen` leaves: to the bounds of that, or, where that spares many pixels,
  // to each of its parts.
  void CutToWhatIsSeen(Piece& piece);

  Drawing drawing;
  PixelSize size;
  // Kept at their largest size so far, which spares initialising what is about to be overwritten.
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  size_t vertexCount = 0, indexCount = 0;
  std::vector<Batch> batches;
  double shadedPixels = 0, shadedElsewhere = 0;
  std::vector<Piece> pieces;
  // For `Finish`, kept for their memory.
  std::vector<PixelRect> hidden, unseen, spare;
  std::vector<uint32_t> extraIndices, spareIndices;
  ListRoom vertexRoom, indexRoom, batchRoom, pieceRoom, extraIndexRoom;
};

}  // namespace tobrin::engine
