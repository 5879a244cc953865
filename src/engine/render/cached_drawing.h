#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

class RenderTexture;

// Draws its object and everything below it once into a texture, and then shows that texture in their place, for as
// long as their meshes, materials and places on the screen stay as they were: for a large picture of many layers that
// never changes, such as a board's frame. The group is drawn as one piece, at the depth of its middle, so nothing else
// may stand between its parts. A group that draws with a shader that a picture cannot hold (added light, masks), or
// in more than one material queue, is drawn as it is. A plain draw list always draws the parts themselves.
class CachedDrawing : public Component {
 public:
  static void Describe(TypeBuilder<CachedDrawing>& type);

  // How often the picture was drawn anew, for tests.
  int Redraws() const { return redraws; }

  // Rectangles of its object's space where its picture is surely opaque while its parts' vertex colours are, as they
  // are unless the group fades: they are shown without blending, and hide what is behind them. Without any, the group
  // takes those that its opaque rectangles make, as a lean draw list finds them.
  std::vector<Rect> opaqueAreas;

 private:
  friend class SceneRenderer;

  std::shared_ptr<RenderTexture> texture;
  // What the picture was drawn from.
  uint64_t fingerprint = 0;
  PixelRect area;
  float depth = 0;  // in the camera
  // The texture on the screen, in pixels: the opaque areas' quads first, then those of the rest.
  Mesh quad;
  int opaqueQuads = 0;
  std::shared_ptr<Material> material = std::make_shared<Material>();
  std::shared_ptr<Material> opaqueMaterial = std::make_shared<Material>(Shader::Opaque);
  int redraws = 0;
};

}  // namespace tobrin::engine
