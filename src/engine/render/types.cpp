/*
 * Adds the render types to a registry in a single call; the includes supply the definitions of the
 * classes listed there.
 */
#include "engine/render/types.h"

#include "engine/render/cached_drawing.h"
#include "engine/render/camera.h"
#include "engine/render/clip_rect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace tobrin::engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Add<CachedDrawing, Camera, ClipRect, Material, MeshRenderer, SpriteRenderer, Texture>();
}

}  // namespace tobrin::engine
