/*
 * Adds the session configuration to the registry it is given.
 */
#include "platform/session/types.h"

#include "platform/session/game_session_manager.h"

namespace tobrin::platform {

void RegisterSessionTypes(TypeRegistry& types) { types.Add<GameSessionConfig>(); }

}  // namespace tobrin::platform
