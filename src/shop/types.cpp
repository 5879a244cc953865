#include "shop/types.h"

#include "shop/freebooster/types.h"
#include "shop/lives/life_button.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/lives/unlimited_lives_view.h"
#include "shop/overlay/types.h"
#include "shop/placements/types.h"

namespace tobrin::shop {

void RegisterShopTypes(TypeRegistry& types) {
  types.Add<LivesConfig, LivesManager, LifeButton, NoMoreLivesView, UnlimitedLivesView>();
  FreeBooster::RegisterFreeBoosterTypes(types);
  Placements::RegisterPlacementsTypes(types);
  RegisterOverlayTypes(types);
}

}  // namespace tobrin::shop
