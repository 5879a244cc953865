/*
 * Registers `CachedDrawing` as a component, with no fields of its own.
 */
#include "engine/render/cached_drawing.h"

#include "engine/render/texture.h"

namespace tobrin::engine {

void CachedDrawing::Describe(TypeBuilder<CachedDrawing>& type) { type.Base<Component>(); }

}  // namespace tobrin::engine
