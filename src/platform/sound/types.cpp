/*
 * Registers the component and asset types of the sound code with the type registry.
 */
#include "platform/sound/types.h"

#include "platform/sound/sound_database.h"

namespace tobrin::platform {

void RegisterSoundTypes(TypeRegistry& types) { types.Add<Sound, MultiTrack, SoundBundleContainer, SoundDatabase>(); }

}  // namespace tobrin::platform
