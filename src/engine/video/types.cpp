/*
 * Puts VideoPlayer, the video type registered here, into the given registry.
 */
#include "engine/video/types.h"

#include "engine/video/video_player.h"

namespace tobrin::engine {

void RegisterVideoTypes(TypeRegistry& registry) { registry.Add<VideoPlayer>(); }

}  // namespace tobrin::engine
