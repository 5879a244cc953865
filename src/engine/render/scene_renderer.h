#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace tobrin::engine {

class CachedDrawing;
class ClipRect;
class MeshRenderer;

// Turns the scene into a draw list, camera by camera. It keeps its memory, so a steady frame allocates nothing, and
// gives back the room of a busy moment once the frames have needed far less for a while.
class SceneRenderer {
 public:
  void Draw(DrawList& screen);

 private:
  static constexpr int kUnclipped = -1, kUncached = -1;

  enum class Role { None, Renderer, Clip, Cache };

  struct Clip {
    const ClipRect* component;
    int outer;
    PixelRect pixels;  // in the camera that is drawing
  };

  struct Drawable {
    const MeshRenderer* renderer;
    const SceneObject* object;
    int clip;
    int cache = kUncached;
  };

  // A group that is drawn into a texture of its own: its drawables are a run of `drawables`.
  struct Cache {
    CachedDrawing* component;
    size_t first, end;
    bool shown = false;  // by its picture, in the camera that is drawing
  };

  // A drawable that the camera sees.
  struct Visible {
    Mat4 toPixels;
    PixelRect covered, scissor;
    float depth;  // of the middle of its mesh
  };

  // A submesh of a visible drawable, with all that drawing it reads, so that the drawing in depth order, which jumps
  // about the memory, needs no look into the renderers.
  struct Piece {
    int visible;
    const Material* material;
    DrawList::MeshPart part;
  };

  // A piece's place in the order of drawing.
  struct Turn {
    uint64_t rank;
    int piece;
  };

  void SortCameras();
  void DrawCamera(Camera& camera, DrawList& list, bool covered);
  void FollowHierarchy();
  void Collect(const SceneObject& object, int clip, int cache);
  Role RoleOf(const Component& component);
  void Cull(const Camera& camera, const Mat4& worldToPixels, PixelRect area, DrawList& list);
  // The visible pieces of those drawables, with their turns.
  void Gather(std::span<const Drawable> group, const Camera& camera, const Mat4& worldToPixels, PixelRect area,
              bool leaveOutCached);
  // Shows a group through its texture, which is drawn anew when what it shows has changed. False when the group
  // cannot be shown so, or there is nothing of it to see.
  bool ShowCached(const Cache& cache, const Camera& camera, const Mat4& worldToPixels, PixelRect area, DrawList& list);
  void ShowPicture(const CachedDrawing& group, PixelRect area);
  void SortTurns();
  void DrawVisible(DrawList& list);

  std::vector<Ref<Camera>> cameras;

  // The active part of the scene, depth first. These pointers hold for as long as the hierarchy's version does.
  std::optional<uint64_t> hierarchyVersion;
  std::vector<Drawable> drawables;
  std::vector<Clip> clips;
  std::vector<Cache> caches;
  std::unordered_map<const Type*, Role> roles;

  std::vector<Visible> visible;
  std::vector<Piece> pieces;
  std::vector<Turn> turns, spareTurns;
  ListRoom visibleRoom, pieceRoom, turnRoom, spareTurnRoom;
  // A cached group's own, while it is looked at.
  std::vector<Visible> groupVisible;
  std::vector<Piece> groupPieces;
  std::vector<Turn> groupTurns;
  std::vector<PixelRect> opaqueParts, translucentParts, spareParts, madeOpaque;
};

}  // namespace tobrin::engine
