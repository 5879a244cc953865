#include "level/story/types.h"

#include "level/story/cinematic_view.h"

namespace tobrin::level {

void RegisterStoryTypes(TypeRegistry& types) { types.Add<CinematicView>(); }

}  // namespace tobrin::level
