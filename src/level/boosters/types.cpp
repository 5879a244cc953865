/*
 * Hands the booster types that have a Describe function to the registry in one call; a new one
 * must join the list.
 */
#include "level/boosters/types.h"

#include "level/boosters/boost_manager.h"
#include "level/boosters/booster_database.h"
#include "level/boosters/start_booster_button.h"

namespace tobrin::level {

void RegisterBoosterTypes(TypeRegistry& types) {
  types.Add<BoosterDatabase::BoosterInfo, BoosterDatabase, BoostManager, BoostManagerSessionStartPopup,
            StartBoosterButton>();
}

}  // namespace tobrin::level
