/*
 * Counts the depth of a tree while it is written, throwing once kMaxJsonDepth is reached, and
 * supplies the default ways to empty a value or to make one and drop it if nothing was decoded.
 */
#include "core/json/encoder.h"

#include "core/json/json_serializer.h"

namespace tobrin::core {

Position Position::Property() const {
  if (depth >= kMaxJsonDepth) throw JsonException("The records are nested too deeply, or hold each other.");
  return {.depth = depth + 1};
}

Position Position::Element() const { return {.depth = Property().depth, .inContainer = true}; }

void IEncoder::Reset(void* value) const {
  if (type.clear) type.clear(value);
}

Instance IEncoder::DecodeNew(const JsonValue& tree) const {
  const Instance made = type.Create();
  return Decode(tree, made.object.get()) ? made : Instance();
}

}  // namespace tobrin::core
