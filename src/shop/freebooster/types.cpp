/*
 * Hands the registry the offer view with its result record, the give-items popup and its visuals.
 */
#include "shop/freebooster/types.h"

#include "shop/freebooster/free_goodies_view.h"

namespace tobrin::shop::FreeBooster {

void RegisterFreeBoosterTypes(TypeRegistry& types) {
  types.Add<FreeGoodiesView::FreeGoodiesInfo, FreeGoodiesView, GiveItemsView, GiveItemsVisuals>();
}

}  // namespace tobrin::shop::FreeBooster
