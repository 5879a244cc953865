/*
 * Adds the story view, the map run and the guided start manager to the type registry.
 */
#include "level/story/types.h"

#include "level/story/cinematic_view.h"
#include "level/story/first_play_animation.h"
#include "level/story/first_time_user_experience.h"

namespace tobrin::level {

void RegisterStoryTypes(TypeRegistry& types) {
  types.Add<CinematicView, FirstPlayAnimation, FirstTimeUserExperienceManager>();
}

}  // namespace tobrin::level
