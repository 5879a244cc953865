/*
 * Adds the club manager, gift popup and gift view to the given registry.
 */
#include "map/gift/types.h"

#include "map/gift/xperia_gift.h"

namespace tobrin::map {

void RegisterGiftTypes(TypeRegistry& types) {
  types.Add<XperiaGamesClubManager, XperiaGiftPopupManager, XperiaGiftView>();
}

}  // namespace tobrin::map
