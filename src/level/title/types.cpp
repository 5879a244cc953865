/*
 * Adds the title screen's view to the given registry.
 */
#include "level/title/types.h"

#include "level/title/intro_view.h"

namespace tobrin::level {

void RegisterTitleTypes(TypeRegistry& types) { types.Add<IntroView>(); }

}  // namespace tobrin::level
