/*
 * Adds the economy's types to the registry it is given, in groups that roughly follow the folders
 * included above: saved state, inventory, purchasing, shop and rewards.
 */
#include "economy/types.h"

#include "economy/inventory/inventory_item.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/inventory_state.h"
#include "economy/inventory/user_care_manager.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/purchasing/in_app_purchase_system.h"
#include "economy/purchasing/purchase_flow.h"
#include "economy/purchasing/store.h"
#include "economy/rewards/item_database.h"
#include "economy/shop/shop_config.h"
#include "economy/shop/shop_manager.h"
#include "economy/shop_items/game_items.h"
#include "economy/shop_items/shop_purchasing.h"

namespace tobrin::economy {

// The function keeps nothing itself; all it does is fill `types`. Nothing is discovered
// automatically here, so a new type has to be named in one of these lists.
void RegisterEconomyTypes(TypeRegistry& types) {
  types.Add<PersistableState, InAppPurchasePersistableState>();
  types.Add<InventoryItemMetaData, UnlimitedItemMetaData, InventoryItemsDefinitions, InventoryManager,
            UserCareManager>();
  types.Add<IAPConfig, Store, ProgressView, StandInStoreCommandHandler>();
  types.Add<ShopConfig, ShopItemMetaData, IconicPrefabDatabase, ShopManager, ShopManagerHelper, ShopManagerInterface>();
  types.Add<ItemDatabase, ItemDatabaseItem>();
  types.Add<TournamentRank>();
}

}  // namespace tobrin::economy
