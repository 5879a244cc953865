/*
 * Adds the pause menu's view to the registry passed in.
 */
#include "level/pause/types.h"

#include "level/pause/pause_menu_view.h"

namespace tobrin::level {

void RegisterPauseTypes(TypeRegistry& types) { types.Add<PauseMenuView>(); }

}  // namespace tobrin::level
