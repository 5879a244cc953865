/*
 * Registers the clip, source and listener types with the given registry.
 */
#include "engine/audio/types.h"

#include "engine/audio/audio_source.h"

namespace tobrin::engine {

void RegisterAudioTypes(TypeRegistry& registry) { registry.Add<AudioClip, AudioSource, AudioListener>(); }

}  // namespace tobrin::engine
