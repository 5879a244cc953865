/*
 * Registers the shop's types with the one registry it is given: those of the lives directly, in a
 * single Add, and the rest through the register functions of the neighbouring folders, which
 * receive the same registry. A new type of the lives joins that Add, while one elsewhere joins its
 * own folder's function.
 */
#include "shop/types.h"

#include "shop/freebooster/types.h"
#include "shop/lives/ask_friends_views.h"
#include "shop/lives/life_button.h"
#include "shop/lives/life_offers.h"
#include "shop/lives/lives_manager.h"
#include "shop/lives/no_more_lives_view.h"
#include "shop/lives/unlimited_lives_view.h"
#include "shop/overlay/types.h"
#include "shop/placements/types.h"
#include "shop/purchase/purchase_views.h"
#include "shop/rewards/reward_view.h"
#include "shop/shop/shop_view.h"

namespace tobrin::shop {

void RegisterShopTypes(TypeRegistry& types) {
  types.Add<LivesConfig, LivesManager, LifeButton, NoMoreLivesView, UnlimitedLivesView, WatchVideoEarnLifeManager,
            SendLivesAtStartManager, GetMoreLivesView, AskFriendsForLifeView>();
  FreeBooster::RegisterFreeBoosterTypes(types);
  Placements::RegisterPlacementsTypes(types);
  RegisterOverlayTypes(types);
  Shop::RegisterShopViewTypes(types);
  Purchase::RegisterPurchaseTypes(types);
  Rewards::RegisterRewardTypes(types);
}

}  // namespace tobrin::shop
